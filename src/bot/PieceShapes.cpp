#include "bot/PieceShapes.h"

#include "engine/GRID.h"
#include "engine/Pivot.h"
#include "engine/ShapeGrid.h"

namespace {

PieceShapes::Orientation orientationOf(const ShapeGrid& grid) {
  PieceShapes::Orientation o;
  o.rows = grid.rows();
  o.cols = grid.cols();
  const Pivot pivot = Pivot::falling(grid);
  o.pivotCol = pivot.x / GRID::size;
  o.pivotRow = pivot.y / GRID::size;
  for (int r = 0; r < o.rows; ++r)
    for (int c = 0; c < o.cols; ++c)
      if (grid.at(r, c) == 1) o.rowBits[static_cast<std::size_t>(r)] |= static_cast<std::uint16_t>(1u << c);
  return o;
}

bool sameCells(const PieceShapes::Orientation& a, const PieceShapes::Orientation& b) {
  return a.rows == b.rows && a.cols == b.cols && a.rowBits == b.rowBits;
}

}  // namespace

PieceShapes::PieceShapes(int num, PieceStyle style) : num_(num) {
  ShapeGrid grid = GRID::blockGrid(num, style.mode);
  for (int k = 0; k < 4; ++k) {
    orientations_[static_cast<std::size_t>(k)] = orientationOf(grid);
    grid = grid.turned(style.rotae);
  }
  for (int k = 0; k < 4; ++k) {
    auto& o = orientations_[static_cast<std::size_t>(k)];
    o.same = k;
    for (int j = 0; j < k; ++j) {
      if (sameCells(orientations_[static_cast<std::size_t>(j)], o)) {
        o.same = j;
        break;
      }
    }
  }
}
