#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bot/BoardScore.h"
#include "bot/BotBrain.h"
#include "engine/Board.h"
#include "unit/engine/BoardPicture.h"

namespace {

BitBoard bitsOf(const std::vector<std::string>& picture, int rows = 20) {
  Board board(rows);
  BoardPicture::draw(board, picture);
  return BitBoard::of(board);
}

TEST(BotBrainTest, BoardFeaturesCountHolesWellsAndSteps) {
  const struct {
    const char* name;
    std::vector<std::string> picture;
    int holes;
    int wells;
    int bumpiness;
    int aggregateHeight;
  } cases[] = {
      {"empty", {}, 0, 0, 0, 0},
      {"flat row", {"XXXXXXXXXX."}, 0, 1, 1, 10},
      {"covered gaps", {"XXX........", "X.X......X.", ".XX......XX"}, 2, 1, 3 + 2 + 1, 9 + 3},
      {"deep well at the left wall", {".XXX.......", ".XXX.......", ".XXX......."}, 0, 6, 3 + 3, 9},
  };
  for (const auto& c : cases) {
    const BoardScore s = BoardScore::of(bitsOf(c.picture));
    EXPECT_EQ(s.holes, c.holes) << c.name;
    EXPECT_EQ(s.wells, c.wells) << c.name;
    EXPECT_EQ(s.bumpiness, c.bumpiness) << c.name;
    EXPECT_EQ(s.aggregateHeight, c.aggregateHeight) << c.name;
  }
}

const std::vector<std::string> fourRowsOpenAtTheRight = {"XXXXXXXXXX.", "XXXXXXXXXX.", "XXXXXXXXXX.", "XXXXXXXXXX."};

TEST(BotBrainTest, TheUprightBarGoesIntoTheWellAndClearsFourRows) {
  BotBrain brain({0, 1}, SearchRules{}, ScoreWeights::strong(), true);
  BotView view;
  view.board = bitsOf(fourRowsOpenAtTheRight);
  view.pieceNum = 1;
  view.piece = BotBrain::spawnState(20, 0, true);
  view.nextNum = 4;
  const BotChoice choice = brain.choose(view);
  ASSERT_TRUE(choice.found);
  EXPECT_FALSE(choice.hold);
  BitBoard after = view.board;
  EXPECT_EQ(after.place(brain.shapes(1).at(choice.target.orientation), choice.target.row, choice.target.col), 4);
  EXPECT_EQ(after.stackHeight(), 0);
}

TEST(BotBrainTest, HoldSwapsInTheBarWhenTheFallingPieceWouldCoverTheWell) {
  BotBrain brain({0, 0}, SearchRules{}, ScoreWeights::strong(), true);
  BotView view;
  view.board = bitsOf(fourRowsOpenAtTheRight);
  view.pieceNum = 4;
  view.piece = BotBrain::spawnState(20, 0, false);
  view.nextNum = 4;
  view.holdAllowed = true;
  view.heldNum = 1;
  view.heldRot = 1;
  EXPECT_TRUE(brain.choose(view).hold);
  view.holdAllowed = false;
  EXPECT_FALSE(brain.choose(view).hold);
}

// A placement after which the next piece has no room to appear ends the game: it scores below
// everything else, and a way out is taken when there is one.
TEST(BotBrainTest, APlacementThatEndsTheGameScoresAsALoss) {
  std::vector<std::string> blocked(20, "...........");
  blocked[1] = "....XXX....";  // row 18 under the spawn of the flat T
  BotBrain brain({0, 1}, SearchRules{}, ScoreWeights::strong(), true);
  BotView view;
  view.board = bitsOf(blocked);
  view.pieceNum = 4;
  view.piece = BotBrain::spawnState(20, 0, false);
  view.piece.col = 1;
  view.nextNum = 7;
  const BotChoice lost = brain.choose(view);
  ASSERT_TRUE(lost.found);
  EXPECT_LT(lost.score, -1000000000000LL);
  view.nextNum = 4;  // the square appears on columns 5 and 6 of rows 18 and 19 as well
  EXPECT_LT(brain.choose(view).score, -1000000000000LL);
  view.board = bitsOf({"....XXX...."});
  EXPECT_GT(brain.choose(view).score, -1000000000000LL);
}

// A mission for two rows at once: the bot leaves a single for later and takes the double.
TEST(BotBrainTest, AMissionForRowsAtOnceLeavesTheSingleForTheDouble) {
  BotView view;
  view.board = bitsOf({"XXXXXXXXX..", "XXXXXXXXX.X"});
  view.piece = BotBrain::spawnState(20, 1, true);
  view.nextNum = 4;
  const struct {
    int piece;
    bool mission;
    int rows;
  } cases[] = {
      {1, true, 0},   // the upright bar in column 9 would clear only the lower row: it waits
      {7, true, 2},   // the T fills both rows
      {7, false, 2},
  };
  for (const auto& c : cases) {
    const ScoreWeights weights = c.mission ? ScoreWeights::strong().wantingRowsAtOnce(2) : ScoreWeights::strong();
    BotBrain brain({0, 1}, SearchRules{}, weights, false);
    view.pieceNum = c.piece;
    const BotChoice choice = brain.choose(view);
    ASSERT_TRUE(choice.found);
    BitBoard after = view.board;
    EXPECT_EQ(after.place(brain.shapes(c.piece).at(choice.target.orientation), choice.target.row, choice.target.col), c.rows)
        << "piece " << c.piece << " mission " << c.mission;
  }
  const ScoreWeights doubles = ScoreWeights::strong().wantingRowsAtOnce(2);
  EXPECT_LT(doubles.forRows(1), 0);
  EXPECT_GT(doubles.forRows(2), 10000);
  EXPECT_EQ(ScoreWeights::strong().forRows(3), 3 * ScoreWeights::strong().rowsCleared);
}

// The brains share nothing: boards searched on several threads at once are chosen for exactly as
// one after the other, in every piece style and turn direction.
TEST(BotBrainTest, BrainsOnSeveralThreadsChooseAsOneThreadDoes) {
  std::mt19937 random(17);
  std::vector<BotView> views;
  for (int i = 0; i < 24; ++i) {
    BotView v;
    const int height = 2 + i % 9;
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < BitBoard::columns; ++c)
        if (random() % 4 != 0) v.board.set(r, c);
    v.pieceNum = 1 + i % 7;
    v.piece = BotBrain::spawnState(20, i % 4, v.pieceNum == 1);
    v.nextNum = 1 + (i + 2) % 7;
    v.holdAllowed = i % 3 == 0;
    views.push_back(v);
  }
  const auto chooseAll = [&](PieceStyle style, std::size_t from, std::size_t step, std::vector<BotChoice>& out) {
    BotBrain brain(style, SearchRules{}, ScoreWeights::strong(), true);
    for (std::size_t i = from; i < views.size(); i += step) out[i] = brain.choose(views[i]);
  };
  for (const PieceStyle style : {PieceStyle{0, 0}, PieceStyle{0, 1}, PieceStyle{2, 1}}) {
    std::vector<BotChoice> alone(views.size());
    chooseAll(style, 0, 1, alone);
    std::vector<BotChoice> together(views.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) threads.emplace_back([&, t] { chooseAll(style, t, 4, together); });
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(together[i].target, alone[i].target) << i;
      EXPECT_EQ(together[i].hold, alone[i].hold) << i;
      EXPECT_EQ(together[i].score, alone[i].score) << i;
    }
  }
}

}  // namespace
