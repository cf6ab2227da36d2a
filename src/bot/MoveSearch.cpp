#include "bot/MoveSearch.h"

#include <algorithm>
#include <bit>

#include "engine/Board.h"

namespace {

constexpr std::uint16_t bit(int col) { return static_cast<std::uint16_t>(1u << col); }
// The pivot columns from which a refused turn is tried one column further in: 0 to 3 and 8 to 10.
constexpr std::uint16_t kickRightZone = 0x000f;
constexpr std::uint16_t kickLeftZone = 0x0700;
// Below this y the lowest shape row stands on row 0: the piece parks without a test.
constexpr float lowestRowY = -240.0f;

constexpr int stateIndex(PieceState s) { return (s.orientation * MoveSearch::maxPivotRows + s.row) * 16 + s.col; }
constexpr int stateCount = 4 * MoveSearch::maxPivotRows * 16;

PieceState stateAt(int index) { return {index / 16 / MoveSearch::maxPivotRows, index / 16 % MoveSearch::maxPivotRows, index % 16}; }

// The pivot columns of one pivot row where the orientation fits: every cell inside the side
// columns and on a free place, none below the board. A move ignores the rows above the top; a
// turn may reach one row above it, no higher.
std::uint16_t fitMask(const BitBoard& board, const PieceShapes::Orientation& o, int pivotRow, bool turning) {
  const int baseRow = pivotRow - o.pivotRow;
  unsigned blocked = 0;
  for (int i = 0; i < o.rows; ++i) {
    const int r = baseRow + i;
    if (r < 0 || (turning && r > board.h())) return 0;
    if (r >= board.h()) continue;
    const unsigned taken = board.row(r);
    for (unsigned cells = o.rowBits[static_cast<std::size_t>(i)]; cells; cells &= cells - 1)
      blocked |= taken >> std::countr_zero(cells);
  }
  const unsigned bases = (1u << (BitBoard::columns + 1 - o.cols)) - 1;
  return static_cast<std::uint16_t>(((bases & ~blocked) << o.pivotCol) & BitBoard::fullRow);
}

}  // namespace

void MoveSearch::prepare(const BitBoard& board, const PieceShapes& shapes, const SearchRules& rules, int topRow) {
  shapes_ = &shapes;
  rules_ = rules;
  rows_ = board.h();
  const int stack = board.stackHeight();
  // The pivot itself must stand on a board place.
  const int last = std::min({topRow, rows_ - 1, maxPivotRows - 1});
  for (int o = 0; o < 4; ++o) {
    const PieceShapes::Orientation& shape = shapes.at(o);
    const auto clear = static_cast<std::uint16_t>(fitMask(BitBoard(rows_), shape, rows_ - 1, false));
    for (int r = 0; r < maxPivotRows; ++r) {
      const int lowest = r - shape.pivotRow;
      // Above the stack only the side columns and, for a turn, the top limit matter.
      const bool free = lowest >= stack && lowest + shape.rows <= rows_ + 1;
      fit_[o][r] = r > last ? 0 : free ? clear : fitMask(board, shape, r, false);
      turnFit_[o][r] = r > last ? 0 : free ? clear : fitMask(board, shape, r, true);
    }
  }
}

MoveSearch::Fall MoveSearch::fallAt(int orientation, int pivotRow) const {
  const int lowestRow = pivotRow - shapes_->at(orientation).pivotRow;
  const float lowestY = Board::placePosition(lowestRow, 0).y;
  if (!(lowestY > lowestRowY)) return Fall::Park;
  return lowestY > rules_.untestedFallAboveY ? Fall::Untested : Fall::Tested;
}

bool MoveSearch::fits(const Masks& masks, int orientation, int row, int col) const {
  if (row < 0 || row >= maxPivotRows || col < 0 || col >= BitBoard::columns) return false;
  return (masks[orientation][row] >> col) & 1u;
}

std::uint16_t MoveSearch::spread(std::uint16_t reach, std::uint16_t fit) const {
  for (;;) {
    const auto next = static_cast<std::uint16_t>(reach | (((reach & rules_.stepRightFrom) << 1) & fit) |
                                                 (((reach & rules_.stepLeftFrom) >> 1) & fit));
    if (next == reach) return reach;
    reach = next;
  }
}

std::uint16_t MoveSearch::turnTargets(std::uint16_t from, std::uint16_t fit) const {
  const auto refused = static_cast<std::uint16_t>(from & ~fit);
  unsigned to = (from & fit) | (((refused & kickRightZone) << 1) & fit);
  const unsigned nearRight = refused & kickLeftZone;
  to |= (nearRight >> 1) & fit;
  if (shapes_->kicksTwo()) to |= ((nearRight & ~(unsigned{fit} << 1)) >> 2) & fit;
  return static_cast<std::uint16_t>(to);
}

void MoveSearch::settleRow(int row) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (int o = 0; o < 4; ++o) {
      const std::uint16_t before = reach_[o][row];
      if (!before) continue;
      const std::uint16_t spreadOut = spread(before, fit_[o][row]);
      reach_[o][row] = spreadOut;
      const int to = (o + 1) & 3;
      const auto turned = static_cast<std::uint16_t>(reach_[to][row] | turnTargets(spreadOut, turnFit_[to][row]));
      if (turned != reach_[to][row]) {
        reach_[to][row] = turned;
        changed = true;
      }
    }
  }
}

void MoveSearch::placements(PieceState start, std::vector<Placement>& out) {
  out.clear();
  if (!inRange(start)) return;
  reach_ = {};
  parked_ = {};
  reach_[start.orientation & 3][start.row] = bit(start.col);
  for (int row = start.row; row >= 0; --row) {
    settleRow(row);
    for (int o = 0; o < 4; ++o) {
      const std::uint16_t here = reach_[o][row];
      if (!here) continue;
      switch (fallAt(o, row)) {
        case Fall::Park:
          parked_[o][row] |= here;
          break;
        case Fall::Untested:
          reach_[o][row - 1] |= here;
          break;
        case Fall::Tested: {
          const auto falls = static_cast<std::uint16_t>(here & fit_[o][row - 1]);
          reach_[o][row - 1] |= falls;
          parked_[o][row] |= static_cast<std::uint16_t>(here & ~falls);
          break;
        }
      }
    }
  }
  for (int o = 0; o < 4; ++o) {
    if (shapes_->at(o).same != o) continue;
    for (int row = 0; row <= start.row; ++row) {
      unsigned cols = 0;
      for (int k = o; k < 4; ++k)
        if (shapes_->at(k).same == o) cols |= parked_[k][row];
      for (; cols; cols &= cols - 1) out.push_back({o, row, std::countr_zero(cols)});
    }
  }
}

bool MoveSearch::step(PieceState& s, BotMove move) const {
  switch (move) {
    case BotMove::Right:
      if (!((rules_.stepRightFrom >> s.col) & 1u) || !fits(fit_, s.orientation, s.row, s.col + 1)) return false;
      ++s.col;
      return true;
    case BotMove::Left:
      if (!((rules_.stepLeftFrom >> s.col) & 1u) || !fits(fit_, s.orientation, s.row, s.col - 1)) return false;
      --s.col;
      return true;
    case BotMove::Turn: {
      const int to = (s.orientation + 1) & 3;
      const std::uint16_t landed = turnTargets(bit(s.col), turnFit_[to][s.row]);
      if (!landed) return false;
      s = {to, s.row, std::countr_zero(unsigned{landed})};
      return true;
    }
    case BotMove::Down: {
      const Fall fall = fallAt(s.orientation, s.row);
      if (fall == Fall::Park || (fall == Fall::Tested && !fits(fit_, s.orientation, s.row - 1, s.col))) return false;
      --s.row;
      return true;
    }
  }
  return false;
}

bool MoveSearch::parksFrom(PieceState s) const {
  PieceState after = s;
  return !step(after, BotMove::Down);
}

bool MoveSearch::path(PieceState start, Placement target, std::vector<BotMove>& out) {
  out.clear();
  if (!inRange(start)) return false;
  constexpr BotMove moves[] = {BotMove::Turn, BotMove::Right, BotMove::Left, BotMove::Down};
  std::array<std::int16_t, stateCount> from;
  std::array<BotMove, stateCount> how{};
  from.fill(-1);
  std::array<std::int16_t, stateCount> queue{};
  int head = 0;
  int tail = 0;
  const int first = stateIndex(start);
  from[static_cast<std::size_t>(first)] = static_cast<std::int16_t>(first);
  queue[static_cast<std::size_t>(tail++)] = static_cast<std::int16_t>(first);
  while (head < tail) {
    const int index = queue[static_cast<std::size_t>(head++)];
    const PieceState s = stateAt(index);
    if (shapes_->at(s.orientation).same == target.orientation && s.row == target.row && s.col == target.col &&
        parksFrom(s)) {
      for (int i = index; i != first; i = from[static_cast<std::size_t>(i)]) out.push_back(how[static_cast<std::size_t>(i)]);
      std::reverse(out.begin(), out.end());
      out.push_back(BotMove::Down);
      return true;
    }
    for (BotMove move : moves) {
      PieceState next = s;
      if (!step(next, move) || !inRange(next)) continue;
      const int ni = stateIndex(next);
      if (from[static_cast<std::size_t>(ni)] >= 0) continue;
      from[static_cast<std::size_t>(ni)] = static_cast<std::int16_t>(index);
      how[static_cast<std::size_t>(ni)] = move;
      queue[static_cast<std::size_t>(tail++)] = static_cast<std::int16_t>(ni);
    }
  }
  return false;
}
