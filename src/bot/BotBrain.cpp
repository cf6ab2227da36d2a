#include "bot/BotBrain.h"

#include <limits>

#include "bot/BoardScore.h"
#include "engine/GRID.h"

namespace {

constexpr std::int64_t lost = std::numeric_limits<std::int64_t>::min() / 4;

}  // namespace

BotBrain::BotBrain(PieceStyle style, const SearchRules& rules, const ScoreWeights& weights, bool lookahead)
    : style_(style), rules_(rules), weights_(weights), lookahead_(lookahead) {
  for (int num = 1; num <= GRID::pieceCount(style.mode); ++num) shapes_[static_cast<std::size_t>(num)] = PieceShapes(num, style);
  firstPlaces_.reserve(256);
  secondPlaces_.reserve(256);
}

PieceState BotBrain::spawnState(int rows, int rot, bool lowered) { return {rot & 3, rows - 2 - (lowered ? 1 : 0), 5}; }

std::int64_t BotBrain::bestSecond(const BitBoard& board, int num, int rot) {
  const PieceShapes& piece = shapes(num);
  const PieceState start = spawnState(board.h(), rot, num == 1);
  // The game ends at once when the piece that appears stands on a taken place.
  if (board.overlaps(piece.at(start.orientation), board.h() - 2, 5)) return lost;
  second_.prepare(board, piece, rules_, start.row);
  second_.placements(start, secondPlaces_);
  std::int64_t best = lost;
  for (const Placement& p : secondPlaces_) {
    BitBoard after = board;
    const PieceShapes::Orientation& o = piece.at(p.orientation);
    const int rows = after.place(o, p.row, p.col);
    const int landing = 2 * (p.row - o.pivotRow) + o.rows;
    const std::int64_t score =
        BoardScore::of(after).weighted(weights_) + weights_.forRows(rows) + weights_.landingHeight * landing / 2;
    best = std::max(best, score);
  }
  scored_ += static_cast<std::int64_t>(secondPlaces_.size());
  return best;
}

BotChoice BotBrain::bestOf(const BitBoard& board, int num, PieceState start, int secondNum, int secondRot, bool hold) {
  BotChoice choice;
  choice.hold = hold;
  choice.score = lost;
  if (num < 1 || num > GRID::pieceCount(style_.mode)) return choice;
  const PieceShapes& piece = shapes(num);
  first_.prepare(board, piece, rules_, start.row);
  first_.placements(start, firstPlaces_);
  for (const Placement& p : firstPlaces_) {
    BitBoard after = board;
    const PieceShapes::Orientation& o = piece.at(p.orientation);
    const int rows = after.place(o, p.row, p.col);
    const int landing = 2 * (p.row - o.pivotRow) + o.rows;
    std::int64_t score = weights_.forRows(rows) + weights_.landingHeight * landing / 2;
    const bool second = lookahead_ && secondNum >= 1 && secondNum <= GRID::pieceCount(style_.mode);
    score += second ? bestSecond(after, secondNum, secondRot) : BoardScore::of(after).weighted(weights_);
    ++scored_;
    if (!choice.found || score > choice.score) {
      choice.found = true;
      choice.score = score;
      choice.target = p;
    }
  }
  return choice;
}

BotChoice BotBrain::bestFor(const BitBoard& board, int pieceNum, PieceState start, int nextNum, int nextRot) {
  return bestOf(board, pieceNum, start, nextNum, nextRot, false);
}

BotChoice BotBrain::choose(const BotView& view) {
  BotChoice best = bestOf(view.board, view.pieceNum, view.piece, view.nextNum, view.nextRot, false);
  if (!view.holdAllowed) return best;
  const int rows = view.board.h();
  BotChoice swapped;
  if (view.heldNum > 0) {
    // The held piece comes back on the spawn place; piece 1 one row lower unless unturned.
    const PieceState start = spawnState(rows, view.heldRot, view.heldNum == 1 && view.heldRot != 0);
    swapped = bestOf(view.board, view.heldNum, start, view.nextNum, view.nextRot, true);
  } else {
    // The next piece falls at once; the piece put away can be taken back for the one after.
    const PieceState start = spawnState(rows, view.nextRot, view.nextNum == 1);
    swapped = bestOf(view.board, view.nextNum, start, view.pieceNum, view.piece.orientation, true);
  }
  return swapped.found && (!best.found || swapped.score > best.score) ? swapped : best;
}
