#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/MirrorBoard.h"

namespace {

// A board picture: one text a row from the top one given down to row 0, a digit the number a
// place shows, "." an empty place.
MirrorBoard fromPicture(const std::vector<std::string>& rows) {
  MirrorBoard board;
  const int top = static_cast<int>(rows.size()) - 1;
  for (int i = 0; i <= top; ++i) {
    for (int c = 0; c < MirrorBoard::columns; ++c) {
      if (rows[i][c] != '.') board.place({top - i, c, rows[i][c] - '0'});
    }
  }
  return board;
}

std::vector<std::string> picture(const MirrorBoard& board, int height) {
  std::vector<std::string> rows;
  for (int r = height - 1; r >= 0; --r) {
    std::string line;
    for (int c = 0; c < MirrorBoard::columns; ++c) line += board.taken(r, c) ? char('0' + board.shown(r, c)) : '.';
    rows.push_back(line);
  }
  return rows;
}

TEST(MirrorBoardTest, FullRowsClearBottomToTopAndTheRowsAboveDropWithTheirNumbers) {
  // Rows 2 and 5 are full, and so is row 0: three rows go, the others settle in their order.
  MirrorBoard board = fromPicture({
      "3..........",
      "22222222222",
      "4.........4",
      "..5........",
      "11111111111",
      ".6.........",
      "77777777777",
  });
  EXPECT_EQ(board.clearFullRows(), 3);
  EXPECT_EQ(picture(board, 5), (std::vector<std::string>{
                                   "...........",
                                   "3..........",
                                   "4.........4",
                                   "..5........",
                                   ".6.........",
                               }));
}

TEST(MirrorBoardTest, TwoFullRowsOnTopOfEachOtherBothClear) {
  MirrorBoard board = fromPicture({"1..........", "22222222222", "33333333333", "4.........."});
  EXPECT_EQ(board.clearFullRows(), 2);
  EXPECT_EQ(picture(board, 3), (std::vector<std::string>{"...........", "1..........", "4.........."}));
}

TEST(MirrorBoardTest, AGarbageRowPushesUpAndTheTopRowStaysUnlessARowBelowClimbsIntoIt) {
  MirrorBoard board;
  board.place({18, 0, 1});
  board.place({18, 1, 2});
  board.place({17, 1, 3});
  board.place({0, 4, 5});
  board.pushGarbage({0, 1, 2, 3, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(board.shown(18, 0), 1) << "a top cell with nothing under it stays";
  EXPECT_EQ(board.shown(18, 1), 3) << "the cell from below takes the top place";
  EXPECT_FALSE(board.taken(17, 1));
  EXPECT_EQ(board.shown(1, 4), 5);
  EXPECT_EQ(picture(board, 1), (std::vector<std::string>{"9999.999999"}));
}

}  // namespace
