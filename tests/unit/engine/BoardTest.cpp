/*
 * Checks how the board maps positions to cells and where it lets a piece move, turn, fall and
 * spawn. placePosition turns a row and column into a cell centre, and getGrid goes back from a
 * point to a cell or to nothing. The movement tests put a piece's pivot on a cell centre with
 * `at`, paint taken cells through BoardPicture::draw and then ask the board. Tests of turns call
 * prepareRot first, because enableRotate and rotationShift judge the prepared shape, not the
 * current one. Heights of 20 and 19 rows are both run where the top edge matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "BoardPicture.h"
#include "engine/Board.h"
#include "engine/RotationKick.h"

namespace {

// The plain scan of every cell with strict bounds, which getGrid must match.
std::optional<BoardPlace> scan(const Board& board, sf::Vec3 pos) {
  for (int r = 0; r < board.h(); ++r) {
    for (int c = 0; c < board.w(); ++c) {
      const sf::Vec3 p = Board::placePosition(r, c);
      // Cells are 42 units wide, so neighbours touch without overlapping and the strict bounds
      // leave a shared edge in neither. At most one cell can match, so the scan order does not
      // matter, and NaN fails the comparisons and matches none.
      if (p.x - 21 < pos.x && pos.x < p.x + 21 && p.y - 21 < pos.y && pos.y < p.y + 21) return BoardPlace{r, c};
    }
  }
  return std::nullopt;
}

// The mode comes first here but travels in the braces of makeMoveBlock, next to a turn direction
// held at 0.
Piece piece(int mode, int num, int rot) {
  Piece p;
  p.makeMoveBlock(num, rot, {mode, 0});
  return p;
}

// placePosition is static and knows no board height, so rows above the top give a position too;
// tests use that for pivots off the board.
sf::Vec3 at(int row, int col) { return Board::placePosition(row, col); }

TEST(BoardTest, PlacesStandOnTheFortyTwoUnitGrid) {
  // Cell 0,0 is the origin and each step adds 42: column 10 is at -314 + 420 = 106, row 19 at -257
  // + 798 = 541. The spawn place is column 5 of row h - 2, so 18 rows up gives 499 and 17 rows up
  // gives 457.
  EXPECT_EQ(Board::placePosition(0, 0), (sf::Vec3{-314, -257, 0}));
  EXPECT_EQ(Board::placePosition(19, 10), (sf::Vec3{106, 541, 0}));
  EXPECT_EQ(Board(20).spawnPosition(), (sf::Vec3{-104, 499, 0}));
  EXPECT_EQ(Board(19).spawnPosition(), (sf::Vec3{-104, 457, 0}));
}

TEST(BoardTest, GetGridHasStrictBoundsOfHalfACell) {
  const Board board(20);
  EXPECT_EQ(board.getGrid({-314 + 20.9f, -257, 0}), (BoardPlace{0, 0}));
  EXPECT_EQ(board.getGrid({-314 + 21.0f, -257, 0}), std::nullopt);
  EXPECT_EQ(board.getGrid({-314 - 20.9f, -257 - 20.9f, 0}), (BoardPlace{0, 0}));
  EXPECT_EQ(board.getGrid({-314 - 21.0f, -257, 0}), std::nullopt);
  EXPECT_EQ(board.getGrid({106, 541, 0}), (BoardPlace{19, 10}));
  EXPECT_EQ(board.getGrid({106, 541 + 21.0f, 0}), std::nullopt);
  EXPECT_EQ(board.getGrid({106 + 21.0f, 541, 0}), std::nullopt);
  EXPECT_EQ(board.getGrid({0, 1500, 0}), std::nullopt);
  // The same point is cell 19,10 on a board of 20 rows, but with 19 rows the last row is 18.
  EXPECT_EQ(Board(19).getGrid({106, 541, 0}), std::nullopt);
  // Converting NaN or infinity to an int is undefined in C++, so getGrid has to refuse them rather
  // than compute an index from them.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(board.getGrid({nan, 0, 0}), std::nullopt);
  EXPECT_EQ(board.getGrid({0, std::numeric_limits<float>::infinity(), 0}), std::nullopt);
}

TEST(BoardTest, GetGridAgreesWithTheFullScanEverywhere) {
  for (int rows : {20, 19}) {
    const Board board(rows);
    // The sweep starts and ends outside the outermost cells on every side, so points that belong
    // to no cell are compared as well.
    for (float x = -360.0f; x <= 150.0f; x += 3.5f) {
      for (float y = -300.0f; y <= 590.0f; y += 7.0f) {
        for (float nudge : {0.0f, 0.001f, -0.001f}) {
          const sf::Vec3 pos{x + nudge, y - nudge, 0};
          ASSERT_EQ(board.getGrid(pos), scan(board, pos)) << pos.x << "," << pos.y;
        }
      }
    }
  }
}

TEST(BoardTest, FlatFourLongPieceFitsAgainstTheRightWallOnlyWithItsPivotInColumnEight) {
  Board board(20);
  // The flat bar covers one column left of its pivot and two to the right. A pivot in column 9
  // would need columns 8 to 11 and the last one is 10, while column 8 needs 7 to 10.
  const Piece bar = piece(0, 1, 0);
  EXPECT_FALSE(board.enableMove(bar, at(5, 9)));
  EXPECT_TRUE(board.enableMove(bar, at(5, 8)));
  // The last line of a picture is row 0, so the taken cells are in row 1, columns 0 and 7. A pivot
  // at 1,8 covers column 7 and is refused; at 1,2 the bar covers columns 1 to 4 and passes between
  // them.
  BoardPicture::draw(board, {"X......X...", "..........."});
  EXPECT_FALSE(board.enableMove(bar, at(1, 8)));
  EXPECT_TRUE(board.enableMove(bar, at(0, 8)));
  EXPECT_FALSE(board.enableMove(bar, at(1, 1)));
  EXPECT_TRUE(board.enableMove(bar, at(1, 2)));
  EXPECT_FALSE(board.enableMove(bar, at(5, 0)));
  EXPECT_TRUE(board.enableMove(bar, at(5, 1)));
}

TEST(BoardTest, CellsAboveTheTopAreNeverTested) {
  Board board(20);
  const Piece upright = piece(1, 7, 1);  // five tall, pivot on its second cell from below
  std::vector<std::string> top(20, "...........");
  top[0] = "XXXXXXXXXXX";  // row 19 full
  top[1] = "XXXXX.XXXXX";  // row 18 open in column 5 only
  BoardPicture::draw(board, top);
  // Pivot above the board: no place, no fit.
  EXPECT_FALSE(board.enableMove(upright, at(20, 5)));
  // Hanging with its lowest cells in the board's top rows.
  Board open(20);
  // With the pivot on row 19 the piece covers rows 18 to 22; only rows 18 and 19 exist, and the
  // cells above them must not cause a refusal.
  EXPECT_TRUE(open.enableMove(upright, at(19, 0)));
  EXPECT_TRUE(open.enableMove(upright, at(19, 10)));
  // Now the lowest cell counts: with the pivot on row 1 it lies on row 0, where column 0 is taken
  // and column 1 is free.
  BoardPicture::draw(open, std::vector<std::string>(1, "X.........."));
  EXPECT_TRUE(open.enableMove(upright, at(1, 1)));
  EXPECT_FALSE(open.enableMove(upright, at(1, 0)));
}

// Turning is stricter than moving, which ignores cells above the top. With 20 rows, a pivot on row
// 18 reaches row 20 and is allowed, but a pivot on row 19 would reach row 21.
TEST(BoardTest, ATurnMayReachOneRowAboveTheTopButNoHigher) {
  for (int rows : {20, 19}) {
    const Board board(rows);
    Piece bar = piece(0, 1, 0);
    bar.prepareRot(0);  // upright: one below the pivot, two above
    EXPECT_TRUE(board.enableRotate(bar, at(rows - 2, 5))) << rows << " rows, top cell on row h";
    EXPECT_FALSE(board.enableRotate(bar, at(rows - 1, 5))) << rows << " rows, top cell on row h + 1";
  }
}

TEST(BoardTest, TurnsAreRefusedThroughCellsAndWallsAndBelowTheFloor) {
  Board board(20);
  Piece bar = piece(0, 1, 0);
  bar.prepareRot(0);
  // The upright bar has one cell below its pivot, so a pivot on row 0 would need row -1, and row 1
  // is the lowest that works.
  EXPECT_FALSE(board.enableRotate(bar, at(0, 5)));
  EXPECT_TRUE(board.enableRotate(bar, at(1, 5)));
  // The taken cell is in row 2, within rows 0 to 3 that the turned bar covers in column 5; column
  // 6 stays free.
  BoardPicture::draw(board, {".....X.....", "...........", "..........."});
  EXPECT_FALSE(board.enableRotate(bar, at(1, 5)));
  EXPECT_TRUE(board.enableRotate(bar, at(1, 6)));

  Piece wide = piece(1, 7, 1);  // upright five-long, turning flat
  // Flat, the piece spans one column left of the pivot to three right of it. Only pivots from
  // column 1 (columns 0 to 4) to column 7 (columns 6 to 10) keep it inside.
  wide.prepareRot(0);
  EXPECT_FALSE(board.enableRotate(wide, at(10, 0)));
  EXPECT_TRUE(board.enableRotate(wide, at(10, 1)));
  EXPECT_FALSE(board.enableRotate(wide, at(10, 8)));
  EXPECT_TRUE(board.enableRotate(wide, at(10, 7)));
}

// One run of RotationKick::shift without a board: `fitting` lists the offsets reported as fitting,
// `shift` is the expected result and `tried` the offsets expected to be asked, in order.
struct KickCase {
  const char* name;
  float x;
  int blockNum;
  std::vector<float> fitting;
  std::optional<float> shift;
  std::vector<float> tried;
};

TEST(BoardTest, KicksNudgeAwayFromTheSidesOnlyAndTwiceForPieceOneOnTheRight) {
  const float c0 = at(0, 0).x, c3 = at(0, 3).x, c4 = at(0, 4).x, c7 = at(0, 7).x, c8 = at(0, 8).x;
  const KickCase cases[] = {
      {"in place", c4, 3, {0}, 0.0f, {0}},
      {"left, one right", c0, 1, {42}, 42.0f, {0, 42}},
      {"left, never two", c3, 1, {84}, std::nullopt, {0, 42}},
      {"middle, no kick", c4, 1, {42, -42}, std::nullopt, {0}},
      {"middle right, no kick", c7, 1, {-42}, std::nullopt, {0}},
      {"right, one left", c8, 4, {-42}, -42.0f, {0, -42}},
      {"right, piece 4 only one", c8, 4, {-84}, std::nullopt, {0, -42}},
      {"right, piece 1 two", c8, 1, {-84}, -84.0f, {0, -42, -84}},
      {"right, piece 1 nowhere", c8, 1, {}, std::nullopt, {0, -42, -84}},
  };
  for (const auto& c : cases) {
    std::vector<float> tried;
    // Recording each offset shows that the place itself is asked first and that the search stops
    // at the first fit. Comparing floats exactly is fine here, as 0, 42 and 84 have exact values.
    const auto shift = RotationKick::shift(c.x, c.blockNum, [&](float dx) {
      tried.push_back(dx);
      return std::find(c.fitting.begin(), c.fitting.end(), dx) != c.fitting.end();
    });
    EXPECT_EQ(shift, c.shift) << c.name;
    EXPECT_EQ(tried, c.tried) << c.name;
  }
}

TEST(BoardTest, UprightBarAtTheRightWallTurnsTwoColumnsIn) {
  const Board board(20);
  Piece bar = piece(0, 1, 1);  // upright 4 x 1
  bar.prepareRot(0);            // flat, pivot on its second cell: needs columns 9..12 at column 10
  // One step left would still need columns 8 to 11, so the bar goes two steps, to pivot column 8.
  // At the left wall one step right is enough, giving columns 0 to 3.
  EXPECT_EQ(board.rotationShift(bar, at(10, 10)), -84.0f);
  EXPECT_EQ(board.rotationShift(bar, at(10, 0)), 42.0f);
  // After this turn the piece is two columns wide with its pivot in the left one, so at column 10
  // it needs column 11 and a single step left frees it.
  Piece ell = piece(0, 5, 1);
  ell.prepareRot(0);
  EXPECT_EQ(board.rotationShift(ell, at(10, 10)), -42.0f);
}

TEST(BoardTest, FallStepsStopOnRowZeroAndSkipTheTestAtTheTop) {
  // The second number is a height above which canFall skips its test. It lies between the top two
  // rows: 508 is between 499 and 541 for 20 rows, 468 between 457 and 499 for 19.
  for (const auto& [rows, untested] : {std::pair{20, 508.0f}, std::pair{19, 468.0f}}) {
    Board board(rows);
    const Piece bar = piece(0, 1, 0);
    EXPECT_FALSE(board.canFall(bar, at(0, 5), untested));
    EXPECT_TRUE(board.canFall(bar, at(1, 5), untested));
    std::vector<std::string> picture(static_cast<std::size_t>(rows), "...........");
    picture[1] = ".....X.....";  // row h - 2 taken under the pivot
    BoardPicture::draw(board, picture);
    EXPECT_TRUE(board.canFall(bar, at(rows - 1, 5), untested)) << "top row falls untested";
    // A limit above every row brings the test back, which proves that the fall just before was
    // allowed by the limit and not by free cells.
    EXPECT_FALSE(board.canFall(bar, at(rows - 1, 5), 10000.0f)) << "the test itself would refuse";
    // Above the top there is no place at all: still falls, untested.
    EXPECT_TRUE(board.canFall(bar, at(rows + 2, 5), untested));
  }
}

TEST(BoardTest, SpawnIsBlockedOnlyByCellsUnderThePiece) {
  for (int rows : {20, 19}) {
    Board board(rows);
    const Piece tee = piece(0, 7, 0);  // column 5 of row h - 2 and columns 4 to 6 of row h - 1
    EXPECT_FALSE(board.blocksSpawn(tee));
    std::vector<std::string> picture(static_cast<std::size_t>(rows), "...........");
    // These two rows are full except for exactly the four cells of the piece, so a check that
    // looked at any neighbouring cell would report a block.
    picture[1] = "XXXXX.XXXXX";
    picture[0] = "XXXX...XXXX";
    BoardPicture::draw(board, picture);
    EXPECT_FALSE(board.blocksSpawn(tee)) << rows;
    picture[1] = ".....X.....";
    BoardPicture::draw(board, picture);
    EXPECT_TRUE(board.blocksSpawn(tee)) << rows;

    const Piece upright = piece(1, 7, 1);  // rows h - 3 to h + 1: the two above are not tested
    Board low(rows);
    EXPECT_FALSE(low.blocksSpawn(upright));
    std::vector<std::string> under(static_cast<std::size_t>(rows), "...........");
    under[2] = ".....X.....";
    BoardPicture::draw(low, under);
    EXPECT_TRUE(low.blocksSpawn(upright));
  }
}

}  // namespace
