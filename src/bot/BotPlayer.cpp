#include "bot/BotPlayer.h"

#include <cmath>

#include "engine/BlockEngine.h"
#include "engine/GRID.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"

void BotPlayer::drive(BlockEngine& engine, PieceStyle style, BotStrength strength) {
  engine_ = &engine;
  strength_ = BotStrengthRules::of(strength);
  rules_ = SearchRules::of(engine);
  const ScoreWeights weights = strength_.strongWeights ? ScoreWeights::strong() : ScoreWeights::weak();
  brain_ = std::make_unique<BotBrain>(style, rules_, weights, strength_.lookahead);
  target_.reset();
  lastSpawn_ = -1;
}

void BotPlayer::setWeights(const ScoreWeights& weights) {
  if (brain_) brain_->setWeights(weights);
}

std::optional<PieceState> BotPlayer::pieceState() const {
  if (!engine_->moveBlock) return std::nullopt;
  const sf::Vec3 pos = engine_->moveBlock->gameObject().localPosition;
  const sf::Vec3 origin = Board::placePosition(0, 0);
  const float cell = static_cast<float>(GRID::size);
  const long row = std::lround((pos.y - origin.y) / cell);
  const long col = std::lround((pos.x - origin.x) / cell);
  if (row < 0 || row >= MoveSearch::maxPivotRows || col < 0 || col >= BitBoard::columns) return std::nullopt;
  return PieceState{engine_->moveBlock->rotNum() & 3, static_cast<int>(row), static_cast<int>(col)};
}

bool BotPlayer::holdAllowed() const {
  if (!strength_.usesHold || !engine_->holdBtn || !engine_->holdBlock) return false;
  const auto* button = engine_->holdBtn->getComponent<sf::Button>();
  return button && button->isEnabled;
}

BotView BotPlayer::view(PieceState now) const {
  BotView v;
  v.board = BitBoard::of(engine_->board());
  v.pieceNum = engine_->moveBlock->blockNum();
  v.piece = now;
  if (engine_->nextBlock) {
    v.nextNum = engine_->nextBlock->blockNum();
    v.nextRot = engine_->nextBlock->rotNum();
  }
  v.holdAllowed = holdAllowed();
  if (v.holdAllowed && engine_->isHold) {
    v.heldNum = engine_->holdBlock->blockNum();
    v.heldRot = engine_->holdBlock->rotNum();
  }
  return v;
}

void BotPlayer::press(sf::Key key) {
  // Down and up within one frame: the control acts once and nothing stays held.
  sf::Input& input = sf::Engine::current().input();
  input.queueKey(key, true);
  input.queueKey(key, false);
  wait_ = strength_.framesPerPress;
}

void BotPlayer::plan(PieceState now) {
  const BotView v = view(now);
  const BotChoice choice = brain_->choose(v);
  if (choice.found && choice.hold) {
    // The swapped-in piece is planned for once it has appeared.
    target_.reset();
    press(sf::Key::LeftShift);
    return;
  }
  target_ = choice.found ? std::optional<Placement>(choice.target) : std::nullopt;
}

void BotPlayer::update(float /*dt*/) {
  if (!engine_ || !engine_->playRunning()) return;
  if (engine_->spawnCount != lastSpawn_) {
    if (lastSpawn_ >= 0) ++piecesPlayed_;
    lastSpawn_ = engine_->spawnCount;
    target_.reset();
    wait_ = 0;
  }
  if (wait_ > 1) {
    --wait_;
    return;
  }
  wait_ = 0;
  const auto now = pieceState();
  if (!now) return;
  if (!target_) {
    plan(*now);
    if (wait_ > 0 || !target_) return;
  }
  const PieceShapes& shapes = brain_->shapes(engine_->moveBlock->blockNum());
  const BitBoard board = BitBoard::of(engine_->board());
  search_.prepare(board, shapes, rules_, now->row);
  if (!search_.path(*now, *target_, moves_)) {
    // The fall took the piece past its way; the best place still open from here instead.
    const BotChoice again = brain_->bestFor(board, engine_->moveBlock->blockNum(), *now,
                                            engine_->nextBlock ? engine_->nextBlock->blockNum() : 0,
                                            engine_->nextBlock ? engine_->nextBlock->rotNum() : 0);
    if (!again.found) return;
    target_ = again.target;
    search_.prepare(board, shapes, rules_, now->row);
    if (!search_.path(*now, *target_, moves_)) return;
  }
  constexpr sf::Key keys[] = {sf::Key::Space, sf::Key::Right, sf::Key::Left, sf::Key::Down};
  press(keys[static_cast<int>(moves_.front())]);
}
