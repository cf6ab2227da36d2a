/*
 * Checks how singleton components are found, created and kept across scene changes, and how button
 * presses are delivered by name after a short delay. The tests step a headless runtime by hand, so
 * scene loads and delays fall on known frames.
 */
#include <gtest/gtest.h>

#include "core/BtnUtil.h"
#include "core/Singleton.h"
#include "platform/null/HeadlessRuntime.h"

namespace {

class Keeper : public Singleton<Keeper> {
 public:
  // The name given to the object that is created when no instance exists yet.
  static constexpr const char* objectName = "Keeper";
};

TEST(SingletonTest, FirstUseCreatesOneSurvivingObjectNamedAfterTheType) {
  sf::HeadlessRuntime rt;
  rt.engine().scenes().add("A", 0, [](sf::GameObject&) {});
  rt.engine().scenes().add("B", 1, [](sf::GameObject&) {});
  rt.loadScene("A");
  Keeper* first = Keeper::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name, "Keeper");
  EXPECT_EQ(Keeper::Instance(), first);
  rt.engine().scenes().load("B");
  // The step lets the requested scene change take place before the instance is looked up again.
  rt.step(1);
  EXPECT_EQ(Keeper::Instance(), first);
  EXPECT_EQ(rt.engine().findObjectsOfType<Keeper>().size(), 1u);
}

TEST(SingletonTest, AnInstanceInTheSceneIsUsedAndItsDestructionEndsTheAccessor) {
  sf::HeadlessRuntime rt;
  // The object is named "Mine" on purpose: getting that name back proves the placed component was
  // found and no second one was created.
  rt.engine().scenes().add("Placed", 0, [](sf::GameObject& root) { root.addChild("Mine").addComponent<Keeper>(); });
  rt.engine().scenes().add("Empty", 1, [](sf::GameObject&) {});
  rt.loadScene("Placed");
  Keeper* placed = Keeper::Instance();
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->gameObject().name, "Mine");
  rt.engine().scenes().load("Empty");
  rt.step(1);
  // Once the placed instance has gone with its scene, the accessor returns null instead of
  // creating a replacement, so callers have to expect null.
  EXPECT_EQ(Keeper::Instance(), nullptr);
}

class Receiver : public sf::Component {
 public:
  std::vector<long> frames;
  // Registers the method under the text that the press passes, which is how the click finds it.
  void awake() override { op("hit", &Receiver::hit); }
  void hit() { frames.push_back(sf::Engine::current().frameCount()); }
};

// The first press, at frame 0, would arrive at frame 3, but the second replaces it before then.
TEST(BtnUtilTest, ABurstDeliversOnlyTheLastPress) {
  sf::HeadlessRuntime rt(0.01f);
  auto& object = rt.engine().createObject("Target");
  auto& receiver = object.addComponent<Receiver>();
  BtnUtil::Instance()->BtnClick("hit", &object);
  rt.step(1);
  BtnUtil::Instance()->BtnClick("hit", &object);  // 0.01 s later
  rt.step(10);
  // The second press came at frame 1 and arrives 0.03 s after it.
  EXPECT_EQ(receiver.frames, std::vector<long>{4});
}

TEST(BtnUtilTest, PressesFarEnoughApartAreBothDelivered) {
  sf::HeadlessRuntime rt(0.01f);
  auto& object = rt.engine().createObject("Target");
  auto& receiver = object.addComponent<Receiver>();
  BtnUtil::Instance()->BtnClick("hit", &object);
  rt.step(5);
  BtnUtil::Instance()->BtnClick("hit", &object);
  rt.step(10);
  // With 0.01 s a frame, the press at frame 0 arrives at 3. The one at frame 5 finds nothing
  // waiting and arrives at 8.
  EXPECT_EQ(receiver.frames, (std::vector<long>{3, 8}));
}

TEST(BtnUtilTest, ATargetGoneBeforeDeliveryIsSkipped) {
  sf::HeadlessRuntime rt(0.01f);
  auto& object = rt.engine().createObject("Target");
  object.addComponent<Receiver>();
  BtnUtil::Instance()->BtnClick("hit", &object);
  object.destroy();
  rt.step(10);
  // The entry for the destroyed target must also leave the queue, not wait there forever.
  EXPECT_FALSE(BtnUtil::Instance()->pending());
}

}  // namespace
