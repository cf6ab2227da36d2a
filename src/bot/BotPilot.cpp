#include "bot/BotPilot.h"

#include <cmath>

#include "engine/Board.h"
#include "engine/GRID.h"

namespace {

ScoreWeights weightsOf(const BotStrengthRules& strength) {
  return strength.strongWeights ? ScoreWeights::strong() : ScoreWeights::weak();
}

}  // namespace

BotPilot::BotPilot(PieceStyle style, const SearchRules& rules, BotStrengthRules strength)
    : strength_(strength), rules_(rules), brain_(style, rules, weightsOf(strength), strength.lookahead) {}

BotPilot::Action BotPilot::next(const BotView& view) {
  if (!target_) {
    BotView seen = view;
    seen.holdAllowed = view.holdAllowed && strength_.usesHold;
    const BotChoice choice = brain_.choose(seen);
    // The swapped-in piece is planned for once it has appeared.
    if (choice.found && choice.hold) return Action::Hold;
    if (!choice.found) return Action::None;
    target_ = choice.target;
  }
  const PieceShapes& shapes = brain_.shapes(view.pieceNum);
  search_.prepare(view.board, shapes, rules_, view.piece.row);
  if (!search_.path(view.piece, *target_, moves_)) {
    const BotChoice again = brain_.bestFor(view.board, view.pieceNum, view.piece, view.nextNum, view.nextRot);
    if (!again.found) return Action::None;
    target_ = again.target;
    search_.prepare(view.board, shapes, rules_, view.piece.row);
    if (!search_.path(view.piece, *target_, moves_)) return Action::None;
  }
  constexpr Action actions[] = {Action::Turn, Action::Right, Action::Left, Action::Down};
  return actions[static_cast<int>(moves_.front())];
}

std::optional<PieceState> BotPilot::stateAt(sf::Vec3 pos, int rotNum) {
  const sf::Vec3 origin = Board::placePosition(0, 0);
  const float cell = static_cast<float>(GRID::size);
  const long row = std::lround((pos.y - origin.y) / cell);
  const long col = std::lround((pos.x - origin.x) / cell);
  if (row < 0 || row >= MoveSearch::maxPivotRows || col < 0 || col >= BitBoard::columns) return std::nullopt;
  return PieceState{rotNum & 3, static_cast<int>(row), static_cast<int>(col)};
}
