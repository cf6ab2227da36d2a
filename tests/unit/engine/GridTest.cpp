#include <gtest/gtest.h>

#include <string>

#include "engine/GRID.h"

namespace {

// A shape as the player sees it: top row first, rows split by " / ", X a cell.
std::string drawn(const ShapeGrid& g) {
  std::string out;
  for (int r = g.rows() - 1; r >= 0; --r) {
    for (int c = 0; c < g.cols(); ++c) out += g.at(r, c) == 1 ? 'X' : (g.at(r, c) == 0 ? '.' : '?');
    if (r > 0) out += " / ";
  }
  return out;
}

struct ShapeCase {
  int mode;
  int num;
  int rows;
  int cols;
  const char* picture;
};

const ShapeCase shapeCases[] = {
    {0, 1, 1, 4, "XXXX"},          {0, 2, 2, 3, ".XX / XX."},       {0, 3, 2, 3, "XX. / .XX"},
    {0, 4, 2, 2, "XX / XX"},       {0, 5, 3, 2, "XX / .X / .X"},    {0, 6, 3, 2, "XX / X. / X."},
    {0, 7, 2, 3, "XXX / .X."},

    {1, 1, 2, 3, "XXX / XX."},     {1, 2, 2, 3, "XXX / .XX"},       {1, 3, 2, 4, "XXXX / X..."},
    {1, 4, 2, 4, "XXXX / ...X"},   {1, 5, 3, 2, "XX / .X / .X"},    {1, 6, 3, 2, "XX / X. / X."},
    {1, 7, 1, 5, "XXXXX"},         {1, 8, 3, 3, "XXX / X.. / X.."},

    {2, 1, 2, 3, "XXX / XX."},     {2, 2, 2, 3, "XXX / .XX"},       {2, 3, 2, 4, "XXXX / X..."},
    {2, 4, 2, 4, "XXXX / ...X"},   {2, 5, 3, 3, ".X. / XXX / .X."}, {2, 6, 3, 3, "XXX / .X. / .X."},
    {2, 7, 1, 5, "XXXXX"},         {2, 8, 3, 3, "XXX / X.. / X.."}, {2, 9, 2, 3, "XXX / X.X"},
    {2, 10, 3, 3, "XXX / .X. / .X."}, {2, 11, 3, 3, ".XX / .X. / XX."}, {2, 12, 3, 3, ".XX / XX. / X.."},
    {2, 13, 2, 4, "XXXX / ..X."},  {2, 14, 2, 4, "XXXX / .X.."},
};

TEST(GridTest, EveryShapeOfEveryStyleHasItsSizeAndCells) {
  for (const auto& c : shapeCases) {
    const ShapeGrid g = GRID::blockGrid(c.num, c.mode);
    SCOPED_TRACE("style " + std::to_string(c.mode) + " piece " + std::to_string(c.num));
    EXPECT_EQ(g.rows(), c.rows);
    EXPECT_EQ(g.cols(), c.cols);
    EXPECT_EQ(drawn(g), c.picture);
  }
}

TEST(GridTest, PieceCountsMatchTheTables) {
  for (int mode = 0; mode < 3; ++mode) {
    int count = 0;
    for (const auto& c : shapeCases) count += c.mode == mode ? 1 : 0;
    EXPECT_EQ(GRID::pieceCount(mode), count);
  }
}

TEST(GridTest, NumbersAndStylesOutsideTheTablesGiveAnEmptyShape) {
  const struct {
    int mode;
    int num;
  } cases[] = {{0, 0}, {0, -1}, {0, 8}, {1, 9}, {2, 0}, {2, 15}, {3, 1}, {-1, 1}};
  for (const auto& c : cases) {
    const ShapeGrid g = GRID::blockGrid(c.num, c.mode);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.cols(), 1);
    EXPECT_EQ(g.at(0, 0), 0) << "style " << c.mode << " piece " << c.num;
  }
}

TEST(GridTest, EachCallGivesAFreshCopyOfTheStyleAsked) {
  ShapeGrid first = GRID::blockGrid(5, 0);
  first.set(0, 0, 7);
  EXPECT_EQ(GRID::blockGrid(5, 0).at(0, 0), 0);

  const ShapeGrid plus = GRID::blockGrid(5, 2);
  EXPECT_EQ(drawn(plus), ".X. / XXX / .X.");
  EXPECT_EQ(first.rows(), 3);
  EXPECT_EQ(first.cols(), 2);
}

TEST(GridTest, StyleTwoReusesImagesOneToSevenForItsHighPieces) {
  EXPECT_EQ(GRID::imageNumber(8, 2), 1);
  EXPECT_EQ(GRID::imageNumber(10, 2), 3);
  EXPECT_EQ(GRID::imageNumber(14, 2), 7);
  EXPECT_EQ(GRID::imageNumber(7, 2), 7);
  EXPECT_EQ(GRID::imageNumber(8, 1), 8);
}

}  // namespace
