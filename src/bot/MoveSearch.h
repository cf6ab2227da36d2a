#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "bot/BitBoard.h"
#include "bot/PieceShapes.h"
#include "bot/Placement.h"
#include "bot/SearchRules.h"

// Every place one piece can park on a board, reached with the engine's own moves: steps right
// and left, quarter turns with their wall kicks, fall steps, each tested as the engine tests
// it. Columns are handled eleven at a time as bit masks, so a whole search is a few thousand
// word operations and allocates nothing once its output vector has grown.
class MoveSearch {
 public:
  static constexpr int maxPivotRows = BitBoard::maxRows + 8;

  // Works out, for every orientation and pivot row up to topRow, the pivot columns where the
  // piece fits. A search starting at topRow never climbs above it.
  void prepare(const BitBoard& board, const PieceShapes& shapes, const SearchRules& rules, int topRow);
  // Every distinct parking place reachable from start, which stands at or below the prepared top
  // row (out is cleared first).
  void placements(PieceState start, std::vector<Placement>& out);
  // The shortest run of moves from start that parks the piece on target, the final fall step
  // included; false when target cannot be reached.
  bool path(PieceState start, Placement target, std::vector<BotMove>& out);

  // The single moves, as the engine makes them; a refused move returns false.
  bool step(PieceState& s, BotMove move) const;
  // A fall step from s would park the piece.
  bool parksFrom(PieceState s) const;

 private:
  using Masks = std::array<std::array<std::uint16_t, maxPivotRows>, 4>;
  enum class Fall { Park, Untested, Tested };

  Fall fallAt(int orientation, int pivotRow) const;
  std::uint16_t spread(std::uint16_t reach, std::uint16_t fit) const;
  std::uint16_t turnTargets(std::uint16_t from, std::uint16_t fit) const;
  void settleRow(int row);
  bool fits(const Masks& masks, int orientation, int row, int col) const;
  bool inRange(PieceState s) const { return s.row >= 0 && s.row < maxPivotRows && s.col >= 0 && s.col < BitBoard::columns; }

  const PieceShapes* shapes_ = nullptr;
  SearchRules rules_;
  int rows_ = 20;
  Masks fit_{};
  Masks turnFit_{};
  Masks reach_{};
  Masks parked_{};
};
