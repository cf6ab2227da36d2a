#include "modes/MirrorBoard.h"

namespace {

constexpr int garbage = 9;

}  // namespace

void MirrorBoard::clear() {
  grid_.fill(0);
  nums_.fill(0);
}

void MirrorBoard::place(const BattleMessage::Cell& cell) {
  grid_[index(cell.row, cell.col)] = 1;
  nums_[index(cell.row, cell.col)] = cell.num;
}

bool MirrorBoard::rowFull(int row) const {
  for (int c = 0; c < columns; ++c) {
    if (!taken(row, c)) return false;
  }
  return true;
}

void MirrorBoard::empty(int row, int col) {
  grid_[index(row, col)] = 0;
  nums_[index(row, col)] = 0;
}

void MirrorBoard::move(int fromRow, int toRow, int col) {
  grid_[index(toRow, col)] = 1;
  nums_[index(toRow, col)] = nums_[index(fromRow, col)];
  empty(fromRow, col);
}

int MirrorBoard::clearFullRows() {
  int cleared = 0;
  // The row that drops into place r is tested at the next step, which looks at r again.
  for (int t = 0; t < rows; ++t) {
    const int r = t - cleared;
    if (!rowFull(r)) continue;
    for (int c = 0; c < columns; ++c) empty(r, c);
    for (int above = r + 1; above < rows; ++above) {
      for (int c = 0; c < columns; ++c) {
        if (taken(above, c)) move(above, above - 1, c);
      }
    }
    ++cleared;
  }
  return cleared;
}

void MirrorBoard::pushGarbage(const std::vector<int>& filledColumns) {
  // The top row cannot move; a cell coming up from below takes its place.
  for (int a = rows - 2; a >= 0; --a) {
    for (int c = 0; c < columns; ++c) {
      if (taken(a, c)) move(a, a + 1, c);
    }
  }
  for (int col : filledColumns) {
    if (col < 0 || col >= columns) continue;
    grid_[index(0, col)] = 1;
    nums_[index(0, col)] = garbage;
  }
}
