#include "core/Progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/ProgressReports.h"
#include "core/Vars.h"
#include "platform/null/HeadlessRuntime.h"

namespace {

struct StageReports : ProgressReports {
  std::vector<int> sent;
  void sendStage(int stage) override { sent.push_back(stage); }
};

struct ProgressTest : ::testing::Test {
  ProgressTest() {
    Vars::resetToInitial();
    Vars::loadVars();
  }
  ~ProgressTest() override {
    Progress::setReports(nullptr);
    Vars::resetToInitial();
  }
  sf::HeadlessRuntime rt;
  sf::Prefs& prefs = rt.prefs();
};

// Gold and counters stop at the limit: a wrapped value would store a negative amount of gold.
TEST_F(ProgressTest, GoldAndCountersStopAtTheIntLimit) {
  Vars::goldCount = INT_MAX - 10;
  Progress::addGold(30);
  EXPECT_EQ(Vars::goldCount, INT_MAX);
  EXPECT_EQ(prefs.getInt("gold"), INT_MAX);

  Vars::multiPoint = INT_MAX - 2;
  Vars::multiWin = INT_MAX;
  Progress::recordBattleWin();
  EXPECT_EQ(prefs.getInt("multiPoint"), INT_MAX);
  EXPECT_EQ(prefs.getInt("multiWin"), INT_MAX);
  Vars::playTime = INT_MAX;
  Progress::countStageStart();
  EXPECT_EQ(prefs.getInt("playTime"), INT_MAX);
  EXPECT_EQ(Progress::saturatingAdd(INT_MIN + 1, -5), INT_MIN);
}

TEST_F(ProgressTest, ASkinIsBoughtOnlyWithEnoughGoldAndBothHalvesAreStored) {
  Progress::addGold(100);
  EXPECT_FALSE(Progress::buySkin(3, 150));
  EXPECT_EQ(prefs.getInt("gold"), 100);
  EXPECT_EQ(prefs.getString("buyBlock"), "1,0,0,0,0,0,0,0,0,0,0,0,0,");
  EXPECT_FALSE(Progress::spendGold(-5)) << "spending a negative price would mint gold";

  EXPECT_TRUE(Progress::buySkin(3, 80));
  EXPECT_EQ(prefs.getInt("gold"), 20);
  EXPECT_EQ(prefs.getString("buyBlock"), "1,0,0,1,0,0,0,0,0,0,0,0,0,");
}

TEST_F(ProgressTest, ARestoreWritesTheFourteenValuesAndLeavesTheStyle) {
  Progress::setOption(Progress::Option::Mode, 2);
  Progress::addGold(500);
  SavedProgress saved = Progress::saved();
  saved.goldCount = 0;
  saved.classicBestScore = 4200;
  saved.clearLevel = "1,1,";
  Progress::restore(saved);
  EXPECT_EQ(prefs.getInt("gold"), 0);
  EXPECT_FALSE(prefs.hasKey("goldCount"));
  EXPECT_EQ(Vars::classicBestScore, 4200);
  EXPECT_EQ(prefs.getString("clearLevel"), "1,1,");
  EXPECT_EQ(prefs.getInt("mode"), 2);
  EXPECT_EQ(Progress::saved().buyBlock, "1,0,0,0,0,0,0,0,0,0,0,0,0,");
}

TEST_F(ProgressTest, OnlyANewHighestStageIsReported) {
  StageReports reports;
  Progress::setReports(&reports);
  Progress::clearStage(3);
  Progress::clearStage(2);
  Progress::clearStage(5);
  EXPECT_EQ(reports.sent, (std::vector<int>{3, 5}));
}

}  // namespace
