/*
 * Checks how the static game values are loaded from stored preferences, how damaged, oversized or
 * out-of-range data is handled, and how cleared stages and bought skins are written back. Most
 * tests first put raw values into the preferences, then load and look at the fields. The last one
 * covers the text conversions, which need no runtime.
 */
#include <gtest/gtest.h>

#include "core/Vars.h"
#include "unit/core/AllocationCounter.h"
#include "platform/null/HeadlessRuntime.h"

namespace {

struct VarsTest : ::testing::Test {
  // Loading is left to each test, so that it can store its own values first.
  VarsTest() { Vars::resetToInitial(); }
  ~VarsTest() override { Vars::resetToInitial(); }
  sf::HeadlessRuntime rt;
  sf::Prefs& prefs = rt.prefs();
};

TEST_F(VarsTest, FreshInstallationLoadsTheDefaultsAndStoresTheFirstRunKeys) {
  Vars::loadVars();
  EXPECT_EQ(Vars::rotae, 1);
  EXPECT_EQ(Vars::bgm, 0);
  EXPECT_EQ(Vars::snd, 0);
  EXPECT_EQ(Vars::mode, 0);
  EXPECT_EQ(Vars::selectBlock, 0);
  EXPECT_EQ(Vars::blockArr[0], 1);
  EXPECT_EQ(Vars::goldCount, 0);
  EXPECT_EQ(Vars::curLevel, 0);
  EXPECT_EQ(Vars::levelArr.size(), 3000u);
  EXPECT_EQ(rt.engine().targetFrameRate(), 120);
  EXPECT_EQ(prefs.getInt("FIRSTPLAY"), 1);
  EXPECT_EQ(prefs.getInt("rotae"), 1);
  EXPECT_EQ(prefs.getString("buyBlock"), "1,0,0,0,0,0,0,0,0,0,0,0,0,");
}

TEST_F(VarsTest, StoredValuesAreReadBackAndASecondRunKeepsTheRotation) {
  // This key marks an installation that has run before. Without it the load would treat this as a
  // first run and store the default rotation 1 over the 0.
  prefs.setInt("FIRSTPLAY", 1);
  prefs.setInt("rotae", 0);
  prefs.setInt("gold", 740);
  prefs.setInt("classicBestScore", 12345);
  // Fifteen entries are stored, but the owned list keeps thirteen.
  prefs.setString("buyBlock", "1,0,1,0,0,0,0,0,0,0,0,0,1,1,1,");
  Vars::loadVars();
  EXPECT_EQ(Vars::rotae, 0);
  EXPECT_EQ(Vars::goldCount, 740);
  EXPECT_EQ(Vars::classicBestScore, 12345);
  EXPECT_EQ(Vars::blockArr, (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})) << "extra entries are ignored";
}

TEST_F(VarsTest, ClearedStagesWithAGapKeepTheHighest) {
  prefs.setString("clearLevel", "1,1,0,1,");
  Vars::loadVars();
  EXPECT_EQ((std::vector<int>(Vars::levelArr.begin(), Vars::levelArr.begin() + 5)), (std::vector<int>{1, 1, 0, 1, 0}));
  // Stages count from 1 and list entries from 0, so the last 1, at index 3, means stage 4 despite
  // the gap.
  EXPECT_EQ(Vars::curLevel, 4);
}

TEST_F(VarsTest, ADamagedClearedStagesTextLoadsWithoutCrashing) {
  // Covers a non-number, an empty part, a number too large for an int and a last part without a
  // closing comma. None of them counts as a cleared stage.
  prefs.setString("clearLevel", "1,x,,999999999999,1");
  Vars::loadVars();
  EXPECT_EQ(Vars::levelArr[0], 1);
  EXPECT_EQ(Vars::levelArr[1], 0);
  EXPECT_EQ(Vars::curLevel, 1) << "the part after the last comma is ignored";
}

TEST_F(VarsTest, SaveLevelRaisesButNeverLowersTheHighestStage) {
  Vars::loadVars();
  // Only the highest stage is set here, not the list, so the stored text below has zeros before
  // stage 5.
  Vars::curLevel = 3;
  Vars::saveLevel(5);
  EXPECT_EQ(Vars::curLevel, 5);
  std::string expected = "0,0,0,0,1,";
  for (int i = 5; i < 3000; ++i) expected += "0,";
  EXPECT_EQ(prefs.getString("clearLevel"), expected);
  // A lower stage is still marked as cleared at index 1, though the highest stays at 5.
  Vars::saveLevel(2);
  EXPECT_EQ(Vars::curLevel, 5);
  EXPECT_EQ(prefs.getString("clearLevel").substr(0, 10), "0,1,0,0,1,");
  // Valid stages run from 1 to 3000, so these two lie just outside either end.
  Vars::saveLevel(0);
  Vars::saveLevel(3001);
  EXPECT_EQ(Vars::curLevel, 5) << "a stage outside the list records nothing";
}

TEST_F(VarsTest, SaveLevelDoesNothingInTheTestBuild) {
  Vars::loadVars();
  Vars::isTest = true;
  Vars::saveLevel(1);
  EXPECT_EQ(Vars::curLevel, 0);
  EXPECT_EQ(prefs.getString("clearLevel"), "");
}

TEST_F(VarsTest, BuyingASkinStoresTheOwnedList) {
  Vars::loadVars();
  Vars::saveBuyBlock(4);
  EXPECT_EQ(prefs.getString("buyBlock"), "1,0,0,0,1,0,0,0,0,0,0,0,0,");
}

TEST_F(VarsTest, AOneCharacterOwnedListIsReplacedAndLeavesTheDefaults) {
  // The replacement must reach the storage as well as the loaded list.
  prefs.setString("buyBlock", "7");
  Vars::loadVars();
  EXPECT_EQ(prefs.getString("buyBlock"), "1,0,0,0,0,0,0,0,0,0,0,0,0,");
  EXPECT_EQ(Vars::blockArr, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(VarsTest, StoredStylesAndSkinsOutsideTheirRangesReadAsTheDefaults) {
  prefs.setInt("selectBlock", 40);
  prefs.setInt("mode", -3);
  Vars::loadVars();
  EXPECT_EQ(Vars::selectBlock, 0);
  EXPECT_EQ(Vars::mode, 0);
  // The accepted values include 12, the last index of the thirteen skins.
  prefs.setInt("selectBlock", 12);
  prefs.setInt("mode", 2);
  Vars::loadVars();
  EXPECT_EQ(Vars::selectBlock, 12);
  EXPECT_EQ(Vars::mode, 2);
}

// A list far longer than the game's must cost no more than the text itself to load.
TEST_F(VarsTest, HugeStoredListsAreReadOnlyUpToTheirCaps) {
  std::string huge = "1,0,1,";
  while (huge.size() < 8u * 1024 * 1024) huge += "1,";
  prefs.setString("clearLevel", huge);
  prefs.setString("buyBlock", huge);
  // Taken after both texts are stored, so their own copies are not counted. The counter only
  // grows, as freed memory is not subtracted.
  const std::size_t before = AllocationCounter::bytes();
  Vars::loadVars();
  // Eight MiB of text holds about four million entries. As ints they would take 16 MiB, and
  // regrowing a vector by doubling would request about twice that in total, above this limit of 24
  // MiB.
  EXPECT_LT(AllocationCounter::bytes() - before, 3 * huge.size());
  EXPECT_EQ(Vars::levelArr.size(), 3000u);
  EXPECT_EQ(Vars::levelArr[1], 0);
  // Every entry from index 3 on is 1, so the last one kept, at index 2999, gives stage 3000.
  EXPECT_EQ(Vars::curLevel, 3000);
  EXPECT_EQ(Vars::blockArr, (std::vector<int>{1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(VarsTest, ScreenProportionOfATallPhone) {
  rt.engine().screen().width = 1080;
  rt.engine().screen().height = 2340;
  Vars::loadVars();
  // 2340 / 1080 is about 2.1667, and 1.7778 divided by that gives 0.8205.
  EXPECT_FLOAT_EQ(Vars::screenWid, 1.7777778f / (2340.0f / 1080.0f));
  EXPECT_NEAR(Vars::screenWid, 0.8205f, 1e-4f);
}

TEST(VarsTextTest, BinaryHelpers) {
  EXPECT_EQ(Vars::StringToBinary(u"AB"), "0100000101000010");
  // Codes are padded to eight digits but not cut to them: U+00E9 gives eight, while U+4E2D gives
  // fifteen without a leading zero.
  EXPECT_EQ(Vars::StringToBinary(u"\u00e9"), "11101001");
  EXPECT_EQ(Vars::StringToBinary(u"\u4e2d"), "100111000101101");
  EXPECT_EQ(Vars::BinaryToString("0100000101000010"), "AB");
  EXPECT_EQ(Vars::BinaryToString("01000001010"), "A") << "a short last group is no byte";
  // 17227 is 67 * 256 + 75, the character codes of C and K.
  EXPECT_EQ(Vars::loasIntToCountryCode("17227"), "CK");
  EXPECT_EQ(Vars::loasIntToCountryCode("not a number"), "");
}

}  // namespace
