#include "bot/BoardScore.h"

#include <array>
#include <bit>
#include <algorithm>
#include <cstdlib>

namespace {

// A side wall counts as a taken column, at both ends of every row.
constexpr unsigned walled(unsigned row) { return (row << 1) | 1u | (1u << (BitBoard::columns + 1)); }

}  // namespace

BoardScore BoardScore::of(const BitBoard& board) {
  BoardScore s;
  std::array<int, BitBoard::columns> height{};
  unsigned above = 0;
  const int top = board.stackHeight();
  // The empty rows above the stack add nothing to any feature.
  for (int r = top - 1; r >= 0; --r) {
    const unsigned row = board.row(r);
    for (unsigned fresh = row & ~above; fresh; fresh &= fresh - 1) height[static_cast<std::size_t>(std::countr_zero(fresh))] = r + 1;
    s.holes += std::popcount(above & ~row);
    above |= row;
    s.aggregateHeight += std::popcount(above);
    const unsigned w = walled(row);
    s.rowTransitions += std::popcount((w ^ (w >> 1)) & ((1u << (BitBoard::columns + 1)) - 1));
    s.columnTransitions += std::popcount(row ^ unsigned{board.row(r + 1)});
    if (r >= board.h() - 4) s.nearTop += std::popcount(row);
  }
  constexpr unsigned lastColumn = 1u << (BitBoard::columns - 1);
  // Counted from the bottom of the open well in the last column up.
  for (int r = height[BitBoard::columns - 1]; r < board.h() && board.row(r) == (BitBoard::fullRow & ~lastColumn); ++r)
    ++s.readyRows;
  for (int r = 0; r < top; ++r) s.lastColumnCells += (board.row(r) & lastColumn) ? 1 : 0;
  // The floor is taken: an empty place on row 0 is a transition.
  s.columnTransitions += std::popcount(static_cast<unsigned>(~board.row(0) & BitBoard::fullRow));
  for (int c = 0; c < BitBoard::columns; ++c) {
    const int here = height[static_cast<std::size_t>(c)];
    const int left = c > 0 ? height[static_cast<std::size_t>(c - 1)] : board.h();
    const int right = c + 1 < BitBoard::columns ? height[static_cast<std::size_t>(c + 1)] : board.h();
    const int depth = std::min(left, right) - here;
    if (depth > 0) s.wells += depth * (depth + 1) / 2;
    if (c > 0) s.bumpiness += std::abs(here - left);
  }
  return s;
}

int BoardScore::weighted(const ScoreWeights& w) const {
  const int ready = w.rowsAtOnce > 1 ? std::min(readyRows, w.rowsAtOnce) : 0;
  return w.rowTransitions * rowTransitions + w.columnTransitions * columnTransitions + w.holes * holes +
         w.wells * wells + w.aggregateHeight * aggregateHeight + w.bumpiness * bumpiness + w.nearTop * nearTop +
         w.readyRow * ready + w.lastColumnCell * lastColumnCells;
}
