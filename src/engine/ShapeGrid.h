#pragma once
#include <array>

// The cells of a piece: rows x cols ints, row 0 the lowest on screen, column 0 the leftmost,
// 1 where the piece has a cell. Stored inline so that turning a piece never allocates.
class ShapeGrid {
 public:
  static constexpr int maxSide = 5;

  ShapeGrid();
  // A rows x cols grid of zeros; sides are clamped to 1..maxSide.
  ShapeGrid(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int at(int row, int col) const { return cells_[index(row, col)]; }
  void set(int row, int col, int value) { cells_[index(row, col)] = value; }
  int cellCount() const;

  // One quarter turn; rotae 1 turns clockwise as the player sees it, every other value anticlockwise.
  ShapeGrid turned(int rotae) const;

  friend bool operator==(const ShapeGrid& a, const ShapeGrid& b);

 private:
  static int index(int row, int col) { return row * maxSide + col; }

  int rows_;
  int cols_;
  std::array<int, maxSide * maxSide> cells_{};
};
