#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "modes/missionManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiKit.h"

namespace {

// The two mission displays and preview items with the children the missions look for.
struct MissionScene : LevelFixture {
  MissionScene() {
    sf::GameObject& root = rt.engine().createObject("missions");
    missions = &root.addComponent<missionManager>();
    missions->mission_1 = &display(root, "mission_1");
    missions->mission_2 = &display(root, "mission_2");
    missions->missionPreview_1 = &display(root, "missionPreview_1");
    missions->missionPreview_2 = &display(root, "missionPreview_2");
    for (sf::GameObject* item : {missions->missionPreview_1, missions->missionPreview_2})
      uikit::sprite(*item, "scriptImg", "", 0, 0, 0);
  }

  static sf::GameObject& display(sf::GameObject& root, const char* name) {
    sf::GameObject& obj = uikit::node(root, name, 0, 0);
    uikit::sprite(obj, "img", "", 0, 0, 0);
    uikit::sprite(obj, "img2", "", 0, 0, 0);
    uikit::label(obj, "countTxt", "", 0, 0, 20, 0);
    uikit::sprite(obj, "clearObj", "clear_mark", 0, 0, 0);
    return obj;
  }

  // Sets the missions up from a mission line, with totalDia as a load would have left it.
  void setUp(const std::string& mission1, const std::string& mission2, int totalDia = 0) {
    const std::string text = R"({"startSpeed":"1","increaseSpeed":"0","lineUp":"0","makeBlock":"0"})"
                             "\n{\"mission1\":\"" +
                             mission1 + "\",\"mission2\":\"" + mission2 + "\"}\n";
    ASSERT_TRUE(levels->parse(text, "missions"));
    levels->totalDia = totalDia;
    missions->setMission();
  }
  std::string count(sf::GameObject* display) { return display->findChild("countTxt")->getComponent<sf::Label>()->text; }
  bool marked(sf::GameObject* display) { return display->findChild("clearObj")->activeSelf(); }

  missionManager* missions = nullptr;
};

TEST(MissionTest, AnEmptySecondSlotIsCompleteAtOnceAndThePreviewShowsOneItem) {
  MissionScene s;
  s.setUp("2_10", "0_0");
  EXPECT_FALSE(s.missions->missionClear_1);
  EXPECT_TRUE(s.missions->missionClear_2);
  EXPECT_FALSE(s.missions->missionPreview_2->activeSelf());
  EXPECT_EQ(s.missions->missionPreview_1->localPosition, (sf::Vec3{-170, -80, 0}));
  EXPECT_EQ(s.count(s.missions->mission_1), "x10");
  EXPECT_FALSE(s.missions->mission_2->findChild("countTxt")->activeSelf()) << "an empty slot shows no count";
  for (int rows : {3, 1, 4}) s.missions->checkLine(rows);
  EXPECT_FALSE(s.missions->bothComplete()) << "8 of 10";
  s.missions->checkLine(2);
  EXPECT_TRUE(s.missions->bothComplete());
  EXPECT_TRUE(s.marked(s.missions->mission_1));
}

TEST(MissionTest, TwoMissionsPutTheFirstPreviewItemHigher) {
  MissionScene s;
  s.setUp("2_10", "13_4");
  EXPECT_TRUE(s.missions->missionPreview_2->activeSelf());
  EXPECT_EQ(s.missions->missionPreview_1->localPosition, (sf::Vec3{-170, -20, 0}));
  EXPECT_EQ(s.missions->missionPreview_2->findChild("scriptImg")->getComponent<sf::Sprite>()->spriteName, "block_");
}

TEST(MissionTest, ExactRowKindsCountOnlyPassesOfTheirSize) {
  MissionScene s;
  s.setUp("3_2", "4_1");
  s.missions->checkLine(2);
  s.missions->checkLine(4);
  EXPECT_EQ(s.missions->missionCount_1, 1) << "a four-row pass is no two-row pass";
  EXPECT_EQ(s.missions->missionCount_2, 1) << "nor a three-row pass";
  s.missions->checkLine(2);
  EXPECT_TRUE(s.missions->missionClear_1);
  EXPECT_FALSE(s.missions->missionClear_2);
  s.missions->checkLine(3);
  EXPECT_TRUE(s.missions->missionClear_2);
}

TEST(MissionTest, ARowCountStopsAtZero) {
  MissionScene s;
  s.setUp("2_3", "0_0");
  s.missions->checkLine(4);
  EXPECT_EQ(s.missions->missionCount_1, 0);
  EXPECT_EQ(s.count(s.missions->mission_1), "x0");
  EXPECT_TRUE(s.missions->missionClear_1);
  s.missions->checkLine(2);
  EXPECT_EQ(s.missions->missionCount_1, 0);
}

TEST(MissionTest, KindEightTakesTheBoardsCountOfImageEightCells) {
  MissionScene s;
  s.setUp("8_5", "0_0", 12);
  EXPECT_EQ(s.missions->missionCount_1, 12);
  EXPECT_EQ(s.count(s.missions->mission_1), "x12");
  for (int i = 0; i < 11; ++i) s.missions->checkBlock(8);
  s.missions->checkBlock(18);
  EXPECT_FALSE(s.missions->missionClear_1);
  s.missions->checkBlock(8);
  EXPECT_TRUE(s.missions->missionClear_1);
}

TEST(MissionTest, ACountedMissionWithNothingToCountIsMetFromTheStart) {
  MissionScene s;
  s.setUp("8_5", "2_0", 0);
  EXPECT_TRUE(s.missions->missionClear_1) << "no image-8 cell on the board";
  EXPECT_TRUE(s.missions->missionClear_2);
  s.setUp("2_-4", "1_0");
  EXPECT_TRUE(s.missions->missionClear_1);
  EXPECT_EQ(s.missions->missionCount_1, 0);
  EXPECT_FALSE(s.missions->missionClear_2) << "a score mission waits for a pass with rows";
}

TEST(MissionTest, AScoreMissionCompletesWhenTheScoreReachesItsTarget) {
  MissionScene s;
  s.setUp("0_0", "1_5000");
  s.missions->checkScore(4999);
  EXPECT_FALSE(s.missions->missionClear_2);
  s.missions->checkScore(5000);
  EXPECT_TRUE(s.missions->missionClear_2);
  EXPECT_EQ(s.count(s.missions->mission_2), "5000") << "a score target shows no x";
}

TEST(MissionTest, CellKindsCountTheirPieceOrImageNumber) {
  // Piece style 2 keeps piece numbers 8 to 14 in its cells: 8 counts for kind 8, 9 for kind 19.
  MissionScene s;
  s.setUp("8_0", "0_0", 1);
  EXPECT_FALSE(s.missions->mission_2->findChild("img2")->activeSelf());
  s.setUp("8_0", "19_2", 1);
  s.missions->checkBlock(9);
  EXPECT_EQ(s.missions->missionCount_2, 1);
  s.missions->checkBlock(8);
  EXPECT_TRUE(s.missions->missionClear_1);
  s.setUp("13_1", "17_1");
  EXPECT_TRUE(s.missions->mission_2->findChild("img2")->activeInHierarchy());
  EXPECT_EQ(s.missions->mission_2->findChild("img2")->getComponent<sf::Sprite>()->spriteName, "block_0_7");
  s.missions->checkBlock(7);
  s.missions->checkBlock(3);
  EXPECT_TRUE(s.missions->bothComplete());
}

TEST(MissionTest, TheMusicFollowsTheMissionKinds) {
  const std::tuple<int, int, const char*> cases[] = {
      {2, 11, "bgm_line"}, {11, 13, "bgm_color"}, {3, 8, "bgm_x"}, {19, 12, "bgm_special"},
      {1, 19, "bgm_x"},    {0, 0, "bgm_x"},
  };
  for (const auto& [a, b, track] : cases) EXPECT_EQ(missionManager::musicFor(a, b), track) << a << " " << b;
}

TEST(MissionTest, DescriptionsAndPicturesByKind) {
  EXPECT_EQ(missionManager::getScript(3), "Get rid of \n two lines at once");
  EXPECT_EQ(missionManager::getScript(19), "Get rid of the block");
  EXPECT_EQ(missionManager::getScriptImg(1), "score_");
  EXPECT_EQ(missionManager::getScriptImg(5), "line4_");
  EXPECT_EQ(missionManager::getScriptImg(8), "block_");
  EXPECT_EQ(missionManager::getScriptImg(9), "");
}

}  // namespace
