#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "bot/BitBoard.h"
#include "bot/MoveSearch.h"
#include "bot/PieceShapes.h"
#include "bot/ScoreWeights.h"
#include "engine/PieceStyle.h"

// What the bot sees of a game at a spawn: the board, the falling piece, the next piece and the
// hold slot.
struct BotView {
  BitBoard board;
  int pieceNum = 0;
  PieceState piece;
  int nextNum = 0;
  int nextRot = 0;
  // The hold slot: whether it may be used now, and what it holds (0: nothing).
  bool holdAllowed = false;
  int heldNum = 0;
  int heldRot = 0;
};

// The bot's decision for one piece: whether to swap with the hold slot first, and where the
// piece that then falls is to park.
struct BotChoice {
  bool hold = false;
  Placement target;
  std::int64_t score = 0;
  bool found = false;
};

// Chooses placements: every place the piece can reach is scored by the board it leaves, and
// with lookahead the best place of the next piece on that board is added. Pure and
// deterministic; one brain per thread.
class BotBrain {
 public:
  BotBrain(PieceStyle style, const SearchRules& rules, const ScoreWeights& weights, bool lookahead);

  BotChoice choose(const BotView& view);
  // The best place for one known piece from a start state, without the hold slot.
  BotChoice bestFor(const BitBoard& board, int pieceNum, PieceState start, int nextNum, int nextRot);
  void setWeights(const ScoreWeights& weights) { weights_ = weights; }

  // Where a piece appears: the spawn place, one row lower for piece 1 when lowered.
  static PieceState spawnState(int rows, int rot, bool lowered);
  const PieceShapes& shapes(int num) const { return shapes_[static_cast<std::size_t>(num)]; }
  // Placements found and scored since the brain was made (the benchmark's count).
  std::int64_t placementsScored() const { return scored_; }

 private:
  std::int64_t bestSecond(const BitBoard& board, int num, int rot);
  BotChoice bestOf(const BitBoard& board, int num, PieceState start, int secondNum, int secondRot, bool hold);

  PieceStyle style_;
  SearchRules rules_;
  ScoreWeights weights_;
  bool lookahead_;
  std::array<PieceShapes, 15> shapes_;
  MoveSearch first_;
  MoveSearch second_;
  std::vector<Placement> firstPlaces_;
  std::vector<Placement> secondPlaces_;
  std::int64_t scored_ = 0;
};
