#include "engine/ShapeGrid.h"

#include <algorithm>

ShapeGrid::ShapeGrid() : ShapeGrid(1, 1) {}

ShapeGrid::ShapeGrid(int rows, int cols)
    : rows_(std::clamp(rows, 1, maxSide)), cols_(std::clamp(cols, 1, maxSide)) {}

int ShapeGrid::cellCount() const {
  int count = 0;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c)
      if (at(r, c) > 0) ++count;
  return count;
}

ShapeGrid ShapeGrid::turned(int rotae) const {
  ShapeGrid out(cols_, rows_);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (rotae == 1)
        out.set(cols_ - 1 - c, r, at(r, c));
      else
        out.set(c, rows_ - 1 - r, at(r, c));
    }
  }
  return out;
}

bool operator==(const ShapeGrid& a, const ShapeGrid& b) {
  if (a.rows_ != b.rows_ || a.cols_ != b.cols_) return false;
  for (int r = 0; r < a.rows_; ++r)
    for (int c = 0; c < a.cols_; ++c)
      if (a.at(r, c) != b.at(r, c)) return false;
  return true;
}
