#include "bot/BitBoard.h"

#include <algorithm>

#include "engine/Board.h"

BitBoard BitBoard::of(const Board& board) {
  BitBoard bits(std::min(board.h(), maxRows));
  for (int r = 0; r < bits.rows_; ++r)
    for (int c = 0; c < columns; ++c)
      if (board.value(r, c) > 0) bits.set(r, c);
  return bits;
}

int BitBoard::stackHeight() const {
  int r = rows_;
  while (r > 0 && bits_[static_cast<std::size_t>(r - 1)] == 0) --r;
  return r;
}

int BitBoard::place(const PieceShapes::Orientation& o, int pivotRow, int pivotCol) {
  const int baseRow = pivotRow - o.pivotRow;
  const int baseCol = pivotCol - o.pivotCol;
  int low = rows_;
  int high = -1;
  for (int i = 0; i < o.rows; ++i) {
    const int r = baseRow + i;
    if (r < 0 || r >= rows_) continue;
    const unsigned shifted = baseCol >= 0 ? unsigned{o.rowBits[static_cast<std::size_t>(i)]} << baseCol
                                          : unsigned{o.rowBits[static_cast<std::size_t>(i)]} >> -baseCol;
    bits_[static_cast<std::size_t>(r)] |= static_cast<std::uint16_t>(shifted & fullRow);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  return high < low ? 0 : clearFullRows(low, high);
}

bool BitBoard::overlaps(const PieceShapes::Orientation& o, int pivotRow, int pivotCol) const {
  const int baseRow = pivotRow - o.pivotRow;
  const int baseCol = pivotCol - o.pivotCol;
  for (int i = 0; i < o.rows; ++i) {
    const unsigned bits = o.rowBits[static_cast<std::size_t>(i)];
    const unsigned shifted = baseCol >= 0 ? bits << baseCol : bits >> -baseCol;
    if (row(baseRow + i) & shifted) return true;
  }
  return false;
}

int BitBoard::clearFullRows(int from, int to) {
  // Only the rows the piece touched can have become full; the rest are moved down past them.
  int cleared = 0;
  int write = from;
  for (int r = from; r < rows_; ++r) {
    const std::uint16_t bits = bits_[static_cast<std::size_t>(r)];
    if (r <= to && bits == fullRow) {
      ++cleared;
      continue;
    }
    bits_[static_cast<std::size_t>(write++)] = bits;
  }
  for (int r = write; r < rows_; ++r) bits_[static_cast<std::size_t>(r)] = 0;
  return cleared;
}
