#pragma once
#include "engine/ShapeGrid.h"

// Where a piece object stands relative to the lowest-leftmost place of its shape grid.
struct Pivot {
  int x = 0;
  int y = 0;

  // A falling piece turns about column 1 / row 1 of a shape three or more places wide / tall.
  static Pivot falling(const ShapeGrid& grid);
  // A preview centres its cells on its object.
  static Pivot preview(const ShapeGrid& grid);

  friend bool operator==(Pivot a, Pivot b) = default;
};
