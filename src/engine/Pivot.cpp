#include "engine/Pivot.h"

#include "engine/GRID.h"

Pivot Pivot::falling(const ShapeGrid& grid) {
  return {grid.cols() >= 3 ? GRID::size : 0, grid.rows() >= 3 ? GRID::size : 0};
}

Pivot Pivot::preview(const ShapeGrid& grid) {
  constexpr int half = GRID::size / 2;
  return {(grid.cols() - 1) * half, (grid.rows() - 1) * half};
}
