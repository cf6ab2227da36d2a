/*
 * Plays the arcade scene frame by frame on the headless runtime and checks what a player would
 * see, what is stored, and what is reported to the game services. Level files and the stored best
 * must be in place before load(), which starts the scene on round one and sets the game pointer
 * the other helpers use. From there a test waits with untilPlay(), parks a piece, and follows the
 * round to its clear or its loss. Some places set the score, the board or the piece directly, to
 * reach a state without long play.
 */
#include "ArcadeScene.h"

#include <numeric>

#include "platform/ui/TextureView.h"

namespace {

using ArcadeTest = ArcadeScene;

TEST_F(ArcadeTest, ANewRunStartsOnRoundOneWithLevelOneScoreZeroAndTheStoredBest) {
  // Replaces the fixture's empty temporary folder, so it has to come before load() reads level 1.
  sf::Assets::setRoot(std::string(STACKFALL_SOURCE_DIR) + "/tests/fixtures/levels");
  rt.prefs().setInt("arcadeBestScore", 4321);
  load();
  EXPECT_EQ(levelsRead(), std::vector<int>{1});
  EXPECT_EQ(text("stageTxt"), "1") << "the round shows as a plain number";
  EXPECT_EQ(text("scoreTxt"), "0");
  EXPECT_EQ(text("bestScoreTxt"), "4321");
  // The bottom row of the hand-made level 10001 is 1112.4.5522.
  const int bottom[] = {1, 1, 1, 2, 0, 4, 0, 5, 5, 2, 2};
  for (int col = 0; col < 11; ++col) {
    EXPECT_EQ(game->board().value(0, col) != 0, bottom[col] != 0) << col;
    if (bottom[col] != 0) {
      EXPECT_EQ(game->board().cell(0, col).image, bottom[col]) << col;
    }
  }
  EXPECT_EQ(game->mManager->missionNum_1, 2);
  EXPECT_EQ(game->mManager->missionCount_1, 4);
  // The wait is measured from the end of load(), one frame after the scene starts; the tolerance
  // of 0.02 s leaves room for that frame.
  EXPECT_NEAR(untilPlay(), 0.3, 0.02) << "a short ready wait, no mission preview";
  EXPECT_NEAR(game->clock().downTime, 0.8f, 1e-6f);
  EXPECT_EQ(slot1()->shows, 0);
}

TEST_F(ArcadeTest, EveryThirdClearStopsOnARoundResultWhoseNextShowsAnAdAndLoadsTheNextRound) {
  writeQuickLevels(1, 4);
  load();
  // Marks the ad as ready; without this the next button would have no ad to show and the count of
  // shows below would stay 0.
  slot1()->finishLoad(true);
  for (int round = 1; round <= 2; ++round) {
    clearRound();
    EXPECT_FALSE(shown("gameOverPanel")) << round;
    EXPECT_EQ(text("stageTxt"), std::to_string(round + 1));
  }
  const int scoreBefore = game->score;
  clearRound();
  ASSERT_TRUE(shown("gameOverPanel"));
  EXPECT_EQ(text("title"), "LEVEL 3");
  EXPECT_EQ(picture("resultImg"), "text_clear");
  EXPECT_TRUE(shown("nextBtn"));
  EXPECT_FALSE(rt.pressButton("replayBtn")) << "the round result offers next only";
  // A lookup from the runtime returns null for something hidden, so the button is reached through
  // its shown parent to tell that it is there but switched off.
  EXPECT_FALSE(rt.find("gameOverPanel")->findChild("homeBtn")->activeSelf());
  EXPECT_GT(game->score, scoreBefore) << "the score runs on through the rounds";

  ASSERT_TRUE(rt.pressButton("nextBtn"));
  EXPECT_EQ(slot1()->shows, 1);
  // This second tap falls inside the ad break. If it counted, level 5 would be asked for or level
  // 4 read twice, which the list of levels below would reveal.
  EXPECT_TRUE(rt.pressButton("nextBtn")) << "the panel stays while the ad breaks";
  rt.advance(0.2f);
  EXPECT_EQ(levelsRead().size(), 3u) << "the next round waits for the ad break";
  // Together with the 0.2 s above this makes 0.35 s since the first tap, so the round change must
  // fall between those two moments.
  rt.advance(0.15f);
  EXPECT_EQ(levelsRead(), (std::vector<int>{1, 2, 3, 4})) << "a second tap skips no round";
  EXPECT_EQ(text("stageTxt"), "4");
  EXPECT_FALSE(shown("gameOverPanel"));
  EXPECT_EQ(Vars::bgmNum, 2) << "the next round plays the next track";
  EXPECT_GT(untilPlay(), 0.0);
}

TEST_F(ArcadeTest, AfterRoundThirtyTheRoundsReplayLevelsTwentyToTwentyNineAndFallFaster) {
  // The late levels say 0.5 s, which rounds after 30 do not use.
  writeQuickLevels(1, 30, R"({"startSpeed":"50","lineUp":"0","makeBlock":"0"})");
  load();
  struct Late {
    int round;
    float downTime;
  };
  const Late late[] = {{31, 0.09f}, {32, 0.08f}, {33, 0.07f}};
  std::vector<float> fall;
  // Reaching round 34 takes 33 clears and 11 presses of next, one after each third clear: 44
  // steps. The cap of 60 ends the loop if a round gets stuck.
  for (int steps = 0; steps < 60 && text("stageTxt") != "34"; ++steps) {
    if (shown("gameOverPanel")) {
      ASSERT_TRUE(rt.pressButton("nextBtn"));
      rt.advance(0.35f);
      continue;
    }
    ASSERT_GT(untilPlay(), 0.0) << text("stageTxt");
    // Read while the round plays and before clearRound() moves on to another. Round 34 ends the
    // loop before it is sampled, which leaves three values.
    if (std::stoi(text("stageTxt")) > 30) fall.push_back(game->clock().downTime);
    clearRound();
  }
  std::vector<int> expected(30);
  std::iota(expected.begin(), expected.end(), 1);
  // Rounds 31 to 34 read levels 21 to 24, ten below the level a round of the first thirty would
  // read next. Level 24 is in the list because round 34 is loaded before the loop sees its number.
  expected.insert(expected.end(), {21, 22, 23, 24});
  EXPECT_EQ(levelsRead(), expected);
  ASSERT_EQ(fall.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(fall[i], late[i].downTime, 1e-6f) << late[i].round;
}

TEST_F(ArcadeTest, AGameOverReportsTheHighestScoreAchievementOnly) {
  // Fifty rows to clear is far more than these few pieces can do, so a park never ends the round
  // and the stack can reach the top.
  writeLevel(1, "2_50", "0_0");
  load();
  const std::pair<int, const std::string*> cases[] = {
      {2999, nullptr},
      {12000, &ServiceIds::achievement_score_10000arcade_mode},
      {50000, &ServiceIds::achievement_score_50000arcade_mode},
  };
  // The three cases share one run: each ends in a game over, and the continue at the bottom brings
  // play back for the next. With 50000 points the 10000 achievement is passed too, yet exactly one
  // report may arrive.
  for (const auto& [points, award] : cases) {
    SCOPED_TRACE(points);
    ASSERT_GT(untilPlay(), 0.0);
    // The park that ends the game adds its 8 points.
    game->score = points - 8;
    forceGameOver();
    ASSERT_EQ(game->score, points);
    if (award) {
      ASSERT_EQ(platform.progress.size(), 1u);
      EXPECT_EQ(platform.progress[0].first, *award);
    } else {
      EXPECT_TRUE(platform.progress.empty());
    }
    platform.progress.clear();
    ASSERT_TRUE(rt.pressButton("continueBtn_ad")) << "no ad ready: the game goes on at once";
    rt.advance(2.1f);
  }
}

TEST_F(ArcadeTest, AContinueRestartsTheRoundAndKeepsTheScoreWhileThePriceRisesIntoTheNextRound) {
  writeQuickLevels(1, 4);
  // Two rows to clear, each but for the four middle columns a flat piece fills.
  const std::string gap = "1111....111";
  writeLevel(5, "2_2", "0_0", {gap, gap});
  writeLevel(6, "2_50", "0_0");
  load();
  for (int round = 1; round <= 4; ++round) {
    clearRound();
    if (shown("gameOverPanel")) {
      ASSERT_TRUE(rt.pressButton("nextBtn"));
      rt.advance(0.35f);
    }
  }
  ASSERT_EQ(text("stageTxt"), "5");
  ASSERT_GT(untilPlay(), 0.0);
  // Swaps the falling piece for a flat one and places it over columns 4 to 7, so it falls through
  // the gap and completes the bottom row. The second after the park lets the row clear before the
  // mission count is read.
  auto dropFlatInTheGap = [&] {
    game->moveBlock->makeMoveBlock(1, 0);
    game->moveBlock->gameObject().localPosition = Board::placePosition(12, 5);
    dropPiece();
    rt.advance(1.0f);
  };
  dropFlatInTheGap();
  ASSERT_EQ(game->mManager->missionCount_1, 1);
  // A stray block that is not in the level file; the continue has to remove it, which the cell by
  // cell check below covers at row 3, column 3.
  game->board().setFromValue(3, 3, 40);
  forceGameOver();
  ASSERT_TRUE(shown("continuePanel")) << game->continueCountLeft() << " " << Vars::goldCount;
  EXPECT_EQ(text("cuntinueResultTxt"), "LEVEL 5");
  EXPECT_EQ(game->continuePrice(), 30);
  EXPECT_EQ(text("continueCountTxt"), "3/3") << "too little gold: the ad is offered";
  const int score = game->score;
  ASSERT_TRUE(rt.pressButton("continueBtn_ad"));
  // Waits 2.02 s: twenty steps of 0.05 s, one second more and a small margin. The board is
  // compared after that, before the next piece can park on it.
  rt.advance(20 * 0.05f + 1.0f + 0.02f);
  EXPECT_EQ(game->mManager->missionCount_1, 2) << "fresh missions";
  for (int row = 0; row < 20; ++row) {
    for (int col = 0; col < 11; ++col) {
      const bool held = row < 2 && (col < 4 || col > 7);
      ASSERT_EQ(game->board().value(row, col) != 0, held) << row << "," << col;
    }
  }
  EXPECT_EQ(game->score, score);
  EXPECT_EQ(text("stageTxt"), "5");
  ASSERT_GT(untilPlay(), 0.0) << "the round's ready wait, then play";
  // The mission began again at two rows, so it takes both drops to clear the round. This is the
  // fifth clear, not a third one, so round 6 follows without a result panel.
  dropFlatInTheGap();
  dropFlatInTheGap();
  for (int frames = 0; frames < 1200 && !playing(); ++frames) rt.step(1);
  ASSERT_EQ(text("stageTxt"), "6");
  forceGameOver();
  // One continue by ad was taken since the price was 30, so an ad continue raises the gold price
  // as well.
  EXPECT_EQ(game->continuePrice(), 40) << "the price keeps rising through the run";
  EXPECT_EQ(text("continueCountTxt"), "3/3") << "the ad continues are new in every round";
}

TEST_F(ArcadeTest, AnEndBonusAboveTheBestIsStoredAndReportedRowByRowDuringTheCount) {
  // The piece lands on row 5: fourteen empty rows, 1050 bonus points after the park's 8.
  const std::string held = "1111111111.";
  writeLevel(1, "0_0", "0_0", {held, held, held, held, held});
  rt.prefs().setInt("arcadeBestScore", 300);
  load();
  ASSERT_GT(untilPlay(), 0.0);
  game->moveBlock->makeMoveBlock(1, 0);
  // Column 4 puts the flat piece on top of the filled columns, away from the open column 10, so no
  // row is completed and the park alone gives the 8 points.
  game->moveBlock->gameObject().localPosition = Board::placePosition(12, 4);
  dropPiece();
  while (game->score < 8 + 1050 && rt.engine().time() < 30.0) rt.step(1);
  EXPECT_EQ(game->score, 1058);
  EXPECT_EQ(text("bestScoreTxt"), "1058") << "shown as the count ends";
  EXPECT_EQ(rt.prefs().getInt("arcadeBestScore"), 1058);
  // Every bonus row from the eighth lifts the score above the best.
  std::vector<long long> rowByRow;
  // The k-th empty row adds 10k points, so after k rows the score is 8 + 5k(k+1): 288 at k = 7,
  // still under the stored 300, then 368 at k = 8 and 1058 at k = 14. That makes seven reports,
  // compared in order.
  for (int k = 8; k <= 14; ++k) rowByRow.push_back(8 + 5 * k * (k + 1));
  EXPECT_EQ(arcadeReports(), rowByRow);
}

TEST_F(ArcadeTest, ABestMadeDuringPlayReachesTheLeaderboardOnceWhenTheRunEndsOrGoesHome) {
  writeLevel(1, "2_50", "0_0");
  // Both ways out of a run are tried from the same start, since each has to send the best that was
  // held back during play.
  for (const bool home : {false, true}) {
    SCOPED_TRACE(home ? "home" : "final loss");
    // A fresh start of the game, with no best stored.
    Vars::resetToInitial();
    rt.prefs().setInt("arcadeBestScore", 0);
    platform.scores.clear();
    load();
    ASSERT_GT(untilPlay(), 0.0);
    dropPiece();
    rt.advance(0.5f);
    ASSERT_EQ(rt.prefs().getInt("arcadeBestScore"), 8) << "the best is stored as the pass ends";
    EXPECT_TRUE(arcadeReports().empty()) << "but not reported during play";
    if (home) {
      ASSERT_TRUE(rt.pressButton("pauseBtn"));
      ASSERT_TRUE(rt.pressButton("homeBtn"));
      rt.advance(0.35f);
      EXPECT_EQ(rt.engine().scenes().activeName(), "TITLE");
      EXPECT_EQ(arcadeReports(), std::vector<long long>{8});
    } else {
      forceGameOver();
      ASSERT_TRUE(rt.pressButton("continueCloseBtn"));
      EXPECT_EQ(picture("resultImg"), "text_fail");
      EXPECT_FALSE(shown("nextBtn"));
      // The stack built for the loss parks another piece, so the score has moved past the 8 stored
      // above; the single report must carry the final score.
      const std::vector<long long> once{game->score};
      EXPECT_EQ(arcadeReports(), once);
      ASSERT_TRUE(rt.pressButton("homeBtn"));
      rt.advance(0.35f);
      EXPECT_EQ(arcadeReports(), once) << "leaving after the loss reports nothing again";
    }
  }
}

TEST_F(ArcadeTest, ReplayStartsANewRunAfterAnAdAndKeepsTheClearsTowardsTheRoundResult) {
  writeQuickLevels(1, 2);
  writeLevel(3, "2_50", "0_0");
  load();
  slot1()->finishLoad(true);
  clearRound();
  clearRound();
  ASSERT_EQ(text("stageTxt"), "3");
  forceGameOver();
  ASSERT_TRUE(rt.pressButton("continueCloseBtn"));
  ASSERT_TRUE(shown("gameOverPanel"));
  EXPECT_EQ(text("title"), "LEVEL 3");
  EXPECT_EQ(rt.find("gameOverPanel")->findChild("homeBtn")->localPosition, (sf::Vec3{-90, -135, 0}));
  ASSERT_TRUE(rt.pressButton("replayBtn"));
  rt.advance(0.05f);
  EXPECT_EQ(slot1()->shows, 0) << "the ad comes a tenth of a second later";
  rt.advance(0.1f);
  EXPECT_EQ(slot1()->shows, 1);
  // The ad comes 0.1 s after the press and the round 0.3 s after the ad. Of those 0.4 s, 0.15 have
  // passed, which leaves 0.25 s and then the usual ready wait of 0.3 s.
  EXPECT_NEAR(untilPlay(), 0.25 + 0.3, 0.03);
  EXPECT_EQ(text("stageTxt"), "1");
  EXPECT_EQ(game->score, 0);
  clearRound();
  ASSERT_TRUE(shown("gameOverPanel")) << "two clears of the lost run and this one make three";
  EXPECT_EQ(text("title"), "LEVEL 1");
  EXPECT_EQ(picture("resultImg"), "text_clear");
}

TEST_F(ArcadeTest, TheBackgroundButtonTurnsThroughTheThreePictures) {
  writeLevel(1, "2_5", "0_0");
  load();
  auto* background = rt.find("bg")->getComponent<sf::TextureView>();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->spriteName, "bg_1");
  std::vector<std::string> seen;
  for (int press = 0; press < 3; ++press) {
    ASSERT_TRUE(rt.pressButton("bgBtn"));
    seen.push_back(background->spriteName);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"bg_2", "bg_3", "bg_1"}));
}

TEST_F(ArcadeTest, TheBackKeyPausesResumesDeclinesTheOfferAndLeavesTheResult) {
  writeLevel(1, "2_5", "0_0");
  load();
  // load() returns during the ready wait, so this press arrives before any piece falls.
  rt.tapKey(sf::Key::Escape);
  EXPECT_FALSE(game->isPause) << "nothing before play starts";
  ASSERT_GT(untilPlay(), 0.0);
  rt.tapKey(sf::Key::Escape);
  EXPECT_TRUE(shown("pausePanel"));
  EXPECT_FALSE(shown("countBtn")) << "no countdown in the arcade";
  rt.tapKey(sf::Key::Escape);
  EXPECT_FALSE(game->isPause);
  rt.engine().setApplicationPaused(true);
  rt.step(1);
  // The game is back in front before the check, so the panel must outlast the return and wait for
  // the resume button.
  rt.engine().setApplicationPaused(false);
  EXPECT_TRUE(shown("pausePanel")) << "sending the game away pauses it";
  ASSERT_TRUE(rt.pressButton("resumeBtn"));
  forceGameOver();
  rt.tapKey(sf::Key::Escape);
  EXPECT_FALSE(shown("continuePanel"));
  EXPECT_TRUE(shown("gameOverPanel")) << "back declines the continue";
  rt.tapKey(sf::Key::Escape);
  rt.advance(0.35f);
  EXPECT_EQ(rt.engine().scenes().activeName(), "TITLE");
}

TEST_F(ArcadeTest, ARoundWhoseLevelCannotStartStartsNothing) {
  writeLevel(1, "0_0", "0_0");
  writeLevel(2, "2_5", "0_0", {}, R"({"lineUp":"0","makeBlock":"0"})");
  load();
  // Round 2 never plays and a second clear brings no result panel, so the wait inside clearRound()
  // runs to its frame limit and returns without failing.
  clearRound();
  rt.advance(3.0f);
  EXPECT_EQ(levelsRead(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(playing()) << "round 2's file has no start speed";
  rt.tapKey(sf::Key::Escape);
  rt.advance(0.35f);
  EXPECT_EQ(rt.engine().scenes().activeName(), "TITLE") << "the back key still leads home";
}

}  // namespace

namespace {

TEST_F(ArcadeTest, EveryArcadeLevelTheGameShipsStartsARound) {
  sf::Assets::setRoot(std::string(STACKFALL_SOURCE_DIR) + "/assets");
  load();
  for (int level = 1; level <= ArcadeManager::arcadeLevels; ++level) {
    SCOPED_TRACE(level);
    // Loads the level directly instead of playing up to it, so one faulty file does not keep the
    // later ones from being tried.
    game->loadLevel(level);
    EXPECT_GT(untilPlay(), 0.0);
    EXPECT_FALSE(game->mManager->bothComplete()) << "a round with nothing to do would clear at its first park";
  }
  // load() reads level 1 once for itself, then the loop reads thirty levels, level 1 among them.
  EXPECT_EQ(levelsRead().size(), 31u);
}

}  // namespace

namespace {

TEST_F(ArcadeTest, AWatchedAdContinuesTheRoundWhenTheAdControllerCallsBack) {
  writeLevel(1, "2_50", "0_0", {"1111....111"});
  load();
  // The second ad slot serves the continue offer; the first is the one shown between rounds. It
  // must be loaded, or the button would continue at once without an ad.
  FakeAdNetwork::FakeAd* continueAd = network.live.at(1);
  continueAd->finishLoad(true);
  forceGameOver();
  ASSERT_TRUE(rt.pressButton("continueBtn_ad"));
  EXPECT_EQ(continueAd->shows, 1);
  rt.advance(2.0f);
  // Row 15, column 5 belongs to the stack that ended the game and is empty in the level file, so
  // it tells whether the wipe has happened.
  EXPECT_NE(game->board().value(15, 5), 0) << "nothing is wiped while the ad runs";
  continueAd->close(true);
  // The 0.35 s leaves time for the closed ad to be reported back; the rest is the length of the
  // wipe and restart.
  rt.advance(0.35f + 20 * 0.05f + 1.0f);
  EXPECT_EQ(game->board().value(15, 5), 0);
  EXPECT_NE(game->board().value(0, 0), 0) << "the round's starting board is back";
  EXPECT_GT(untilPlay(), 0.0);
  EXPECT_EQ(text("stageTxt"), "1");
}

}  // namespace

namespace {

TEST_F(ArcadeTest, TheResultShowsTheBestAndNewBestOnlyWhenTheRunBeatTheBestItBeganWith) {
  writeLevel(1, "2_50", "0_0");
  struct Case {
    int bestBefore;
    bool newBest;
  };
  for (const Case c : {Case{5, true}, Case{900000, false}}) {
    SCOPED_TRACE(c.bestBefore);
    rt.prefs().setInt("arcadeBestScore", c.bestBefore);
    // The best is also held in a global that outlives the scene, so both are set; otherwise the
    // second case could start from the best of the first.
    Vars::arcadeBestScore = c.bestBefore;
    load();
    ASSERT_GT(untilPlay(), 0.0);
    // One park gives 8 points, which already beats a best of 5 and replaces it during play. The
    // mark must therefore compare with the best from the start of the run, not with the one stored
    // by the time of the loss.
    dropPiece();
    forceGameOver();
    ASSERT_TRUE(rt.pressButton("continueCloseBtn"));
    ASSERT_TRUE(shown("gameOverPanel"));
    EXPECT_EQ(text("resultBestTxt"), "BEST " + std::to_string(std::max(c.bestBefore, game->score)));
    EXPECT_EQ(shown("newBestMark"), c.newBest);
  }
}

}  // namespace
