/*
 * Checks how a piece takes its shape from the GRID tables, turns it and places its cells around
 * the pivot. makeMoveBlock sets the shape with a number of turns already made, prepareRot works
 * out the next turn into rotGrid and the preCenter fields, and rotate makes that turn the current
 * shape. The two steps let a turn be tested before it is taken, so prepareRot has to come before
 * rotate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/GRID.h"
#include "engine/Piece.h"

namespace {

// The first row sets the width, so the list must not be empty and no later row may be shorter than
// the first.
ShapeGrid rowsOf(std::vector<std::vector<int>> lowestFirst) {
  ShapeGrid g(static_cast<int>(lowestFirst.size()), static_cast<int>(lowestFirst[0].size()));
  for (int r = 0; r < g.rows(); ++r)
    for (int c = 0; c < g.cols(); ++c) g.set(r, c, lowestFirst[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
  return g;
}

// Gives the distinct x or y values of the filled cells in rising order. Sorting has to come first,
// because std::unique drops only equal neighbours.
std::vector<float> cellCoordinates(const Piece& p, bool ys) {
  std::vector<float> out;
  for (int r = 0; r < p.blockGrid.rows(); ++r)
    for (int c = 0; c < p.blockGrid.cols(); ++c)
      if (p.blockGrid.at(r, c) == 1) out.push_back(ys ? p.cellPosition(r, c).y : p.cellPosition(r, c).x);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TEST(PieceTest, TheTShapeTurnsBothWaysAsThePlayerSeesIt) {
  Piece p;
  p.makeMoveBlock(7, 0, {0, 0});
  ASSERT_EQ(p.blockGrid, rowsOf({{0, 1, 0}, {1, 1, 1}}));

  // Direction 1 is clockwise: the stem that points down ends up pointing left. Direction 0 sends
  // it right, and both start from the unchanged blockGrid.
  p.prepareRot(1);
  EXPECT_EQ(p.rotGrid, rowsOf({{0, 1}, {1, 1}, {0, 1}}));
  p.prepareRot(0);
  EXPECT_EQ(p.rotGrid, rowsOf({{1, 0}, {1, 1}, {1, 0}}));
  // Preparing a turn changes nothing of the piece itself.
  EXPECT_EQ(p.blockGrid, rowsOf({{0, 1, 0}, {1, 1, 1}}));
  EXPECT_EQ(p.rotNum, 0);
}

TEST(PieceTest, FourTurnsInEitherDirectionGiveTheTableShapeBack) {
  for (int mode = 0; mode < 3; ++mode) {
    for (int rotae = 0; rotae < 2; ++rotae) {
      for (int num = 1; num <= GRID::pieceCount(mode); ++num) {
        Piece p;
        p.makeMoveBlock(num, 0, {mode, rotae});
        for (int i = 0; i < 4; ++i) {
          p.prepareRot(rotae);
          p.rotate();
          // rotNum counts up in both directions and wraps, so the fourth turn brings it back to 0.
          EXPECT_EQ(p.rotNum, (i + 1) % 4);
        }
        EXPECT_EQ(p.blockGrid, GRID::blockGrid(num, mode)) << "style " << mode << " piece " << num;
      }
    }
  }
}

TEST(PieceTest, OneClockwiseTurnEqualsThreeAnticlockwise) {
  for (int num = 1; num <= 14; ++num) {
    Piece cw;
    Piece acw;
    // One quarter turn one way equals three the other way, yet rotNum stays 1 and 3: it counts
    // turns made, not the way the piece faces.
    cw.makeMoveBlock(num, 1, {2, 1});
    acw.makeMoveBlock(num, 3, {2, 0});
    EXPECT_EQ(cw.blockGrid, acw.blockGrid) << "piece " << num;
    EXPECT_EQ(cw.rotNum, 1);
    EXPECT_EQ(acw.rotNum, 3);
  }
}

TEST(PieceTest, PivotOffsetsFollowTheShapeSizes) {
  const struct {
    int mode;
    int num;
    int rot;
    int centerX;
    int centerY;
  } cases[] = {
      {0, 1, 0, 42, 0},  // flat 1 x 4: second cell from the left
      {0, 1, 1, 0, 42},  // upright 4 x 1: second cell from the bottom
      {0, 7, 0, 42, 0},  // 2 x 3: middle of the lowest row
      {0, 7, 1, 0, 42},  // 3 x 2: left place of the middle row
      {0, 4, 0, 0, 0},   // 2 x 2 turns into itself and keeps its place
      {0, 4, 1, 0, 0},
      {2, 9, 0, 42, 0},  // pivot on an empty place
      {2, 5, 0, 42, 42},
  };
  for (const auto& c : cases) {
    Piece p;
    p.makeMoveBlock(c.num, c.rot, {c.mode, 0});
    EXPECT_EQ(p.centerX, c.centerX) << "piece " << c.num << " rot " << c.rot;
    EXPECT_EQ(p.centerY, c.centerY) << "piece " << c.num << " rot " << c.rot;
    p.prepareRot(0);
    Piece turned;
    // The prepared pivot must equal that of a piece built with one more turn; otherwise the piece
    // would jump when the turn is taken.
    turned.makeMoveBlock(c.num, c.rot + 1, {c.mode, 0});
    EXPECT_EQ(p.preCenterX, turned.centerX);
    EXPECT_EQ(p.preCenterY, turned.centerY);
  }
}

TEST(PieceTest, UprightFiveLongPieceReachesFromOneBelowToThreeAboveItsPivot) {
  Piece p;
  p.makeMoveBlock(7, 0, {1, 0});
  EXPECT_EQ(cellCoordinates(p, false), (std::vector<float>{-42, 0, 42, 84, 126}));
  p.prepareRot(0);
  p.rotate();
  EXPECT_EQ(cellCoordinates(p, true), (std::vector<float>{-42, 0, 42, 84, 126}));
  EXPECT_EQ(cellCoordinates(p, false), (std::vector<float>{0}));
}

TEST(PieceTest, PreviewCentresItsCellsOnTheObject) {
  Piece p;
  // setNext marks the piece as a preview before the shape is made. Its cells are then centred, so
  // two rows lie at -21 and 21 instead of at 0 and 42 from a pivot.
  p.setNext();
  p.makeMoveBlock(7, 0, {0, 0});
  EXPECT_EQ(cellCoordinates(p, false), (std::vector<float>{-42, 0, 42}));
  EXPECT_EQ(cellCoordinates(p, true), (std::vector<float>{-21, 21}));
  // The turn a preview would prepare still uses the falling piece's rule.
  p.prepareRot(0);
  EXPECT_EQ(p.preCenterX, 0);
  EXPECT_EQ(p.preCenterY, 42);
}

TEST(PieceTest, ImageValueCarriesTheImageInItsTensAndNoLock) {
  Piece p;
  p.makeMoveBlock(12, 0, {2, 0});
  // Style 2 draws piece 12 with image 12 - 7 = 5, giving 50, while piece 8 of style 1 keeps image
  // 8 and gives 80.
  EXPECT_EQ(p.imageValue(2), 50);
  p.makeMoveBlock(8, 0, {1, 0});
  EXPECT_EQ(p.imageValue(1), 80);
}

}  // namespace
