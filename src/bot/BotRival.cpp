#include "bot/BotRival.h"

#include <algorithm>

#include "engine/FallSpeed.h"
#include "engine/GRID.h"

namespace {

constexpr float cell = static_cast<float>(GRID::size);
// The waits of a battle park: the piece rests before the scan, and the board rests once the
// cleared rows have dropped, and again before the next piece.
constexpr float parkRest = 0.1f;
constexpr float afterCollapse = 0.2f;
constexpr float beforeSpawn = 0.2f;
// A garbage row that lifts the piece lets it fall again almost at once.
constexpr float liftedTimer = 0.01f;

SearchRules battleSearch(const ModeRules& rules) {
  SearchRules search;
  search.untestedFallAboveY = rules.untestedFallAboveY;
  return search;
}

}  // namespace

BotRival::BotRival(BotStrength strength, PieceStyle style, std::uint64_t seed, BotRivalListener& listener)
    : rules_(ModeRules::of(Mode::Battle)),
      style_(style),
      search_(battleSearch(rules_)),
      listener_(listener),
      pilot_(style, search_, BotStrengthRules::of(strength)),
      pressEvery_(static_cast<float>(BotStrengthRules::of(strength).framesPerPress) * paceFrame),
      rng_(seed),
      board_(rules_.rows, rules_.onlyValueOneIsPieceCell, style.mode) {}

int BotRival::random(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(rng_);
}

void BotRival::start() {
  board_.clear();
  incoming_.clear();
  heldNum_ = 0;
  piecesParked_ = 0;
  running_ = true;
  nextNum_ = randomizer_.getRandom(style_.mode, [this](int a, int b) { return random(a, b); });
  nextRot_ = random(0, 4);
  spawnNext();
}

void BotRival::stop() {
  running_ = false;
  incoming_.clear();
}

void BotRival::placeAtSpawn(bool lowered) {
  pos_ = board_.spawnPosition();
  if (lowered) pos_.y -= cell;
}

void BotRival::spawnNext() {
  phase_ = Phase::Falling;
  fallTimer_ = FallSpeed::battleInterval;
  pressTimer_ = 0.0f;
  piece_.makeMoveBlock(nextNum_, nextRot_, style_);
  placeAtSpawn(nextNum_ == 1);
  nextNum_ = randomizer_.getRandom(style_.mode, [this](int a, int b) { return random(a, b); });
  nextRot_ = random(0, 4);
  holdAllowed_ = true;
  pilot_.newPiece();
  if (board_.blocksSpawn(piece_)) lose();
}

BotView BotRival::view() const {
  BotView v;
  v.board = BitBoard::of(board_);
  v.pieceNum = piece_.blockNum;
  v.nextNum = nextNum_;
  v.nextRot = nextRot_;
  v.holdAllowed = holdAllowed_;
  v.heldNum = heldNum_;
  v.heldRot = heldRot_;
  return v;
}

void BotRival::advance(float dt) {
  if (!running_) return;
  advanceGarbage(dt);
  if (!running_) return;
  if (phase_ == Phase::Falling) {
    advanceFall(dt);
  } else {
    advancePark(dt);
  }
}

void BotRival::advanceGarbage(float dt) {
  for (float& left : incoming_) left -= dt;
  while (running_ && !incoming_.empty() && incoming_.front() <= 0.0f) {
    incoming_.erase(incoming_.begin());
    landGarbage();
  }
}

void BotRival::advanceFall(float dt) {
  pressTimer_ -= dt;
  if (pressTimer_ <= 0.0f) act();
  if (!running_ || phase_ != Phase::Falling) return;
  fallTimer_ -= dt;
  if (fallTimer_ <= 0.0f) fallStep();
}

void BotRival::act() {
  BotView v = view();
  const auto state = BotPilot::stateAt(pos_, piece_.rotNum);
  if (!state) return;
  v.piece = *state;
  if (perform(pilot_.next(v))) pressTimer_ = pressEvery_;
}

bool BotRival::perform(BotPilot::Action action) {
  const int col = BotPilot::stateAt(pos_, piece_.rotNum).value_or(PieceState{}).col;
  using Action = BotPilot::Action;
  switch (action) {
    case Action::Hold: hold(); return true;
    case Action::Turn: turn(); return true;
    case Action::Right: step(cell, (search_.stepRightFrom >> col) & 1u); return true;
    case Action::Left: step(-cell, (search_.stepLeftFrom >> col) & 1u); return true;
    case Action::Down:
      fallStep();
      return true;
    case Action::None: return false;
  }
  return false;
}

void BotRival::turn() {
  piece_.prepareRot(style_.rotae);
  const auto shift = board_.rotationShift(piece_, pos_);
  if (!shift) return;
  pos_.x += *shift;
  piece_.rotate();
}

void BotRival::step(float dx, bool wallAllows) {
  const sf::Vec3 to{pos_.x + dx, pos_.y, pos_.z};
  if (wallAllows && board_.enableMove(piece_, to)) pos_ = to;
}

void BotRival::hold() {
  if (!holdAllowed_) return;
  const int num = piece_.blockNum;
  const int rot = piece_.rotNum;
  if (heldNum_ > 0) {
    piece_.makeMoveBlock(heldNum_, heldRot_, style_);
    placeAtSpawn(heldNum_ == 1 && heldRot_ != 0);
  } else {
    piece_.makeMoveBlock(nextNum_, nextRot_, style_);
    placeAtSpawn(nextNum_ == 1);
    nextNum_ = randomizer_.getRandom(style_.mode, [this](int a, int b) { return random(a, b); });
    nextRot_ = random(0, 4);
  }
  heldNum_ = num;
  heldRot_ = rot;
  holdAllowed_ = false;
  pilot_.newPiece();
}

void BotRival::fallStep() {
  fallTimer_ = FallSpeed::battleInterval;
  if (board_.canFall(piece_, pos_, rules_.untestedFallAboveY)) {
    pos_.y -= cell;
    return;
  }
  park();
}

void BotRival::park() {
  parked_.clear();
  for (BoardPlace p : board_.park(piece_, pos_)) parked_.push_back({p.row, p.col, piece_.blockNum});
  int full = 0;
  for (int r = 0; r < board_.h(); ++r) full += board_.isRowFull(r) ? 1 : 0;
  phase_ = Phase::Clearing;
  holdAllowed_ = false;
  parkTimer_ = parkRest + static_cast<float>(full) * (rules_.flashToBurst + rules_.afterBurst) + (full > 0 ? afterCollapse : 0.0f);
}

void BotRival::advancePark(float dt) {
  parkTimer_ -= dt;
  if (parkTimer_ > 0.0f) return;
  if (phase_ == Phase::Clearing) {
    clearRows();
    phase_ = Phase::Spawning;
    parkTimer_ = beforeSpawn;
    return;
  }
  ++piecesParked_;
  spawnNext();
  // Sent even when the next piece could not appear, after the END, as the game sends it.
  listener_.parked(parked_);
}

void BotRival::clearRows() {
  // Scanned now rather than at the park: a garbage row may have pushed the stack up meanwhile.
  std::vector<int> full;
  for (int r = 0; r < board_.h(); ++r) {
    if (board_.isRowFull(r)) full.push_back(r);
  }
  if (full.empty()) return;
  board_.collapse(full);
  listener_.cleared(static_cast<int>(full.size()));
}

void BotRival::attack(int rows) {
  if (!running_) return;
  hole_ = random(0, board_.w());
  // Each attack flies on its own, as the effects of two attacks in quick succession do.
  for (int i = 0; i < rows; ++i) incoming_.push_back(attackFlight + attackGap * static_cast<float>(i));
  std::sort(incoming_.begin(), incoming_.end());
}

void BotRival::landGarbage() {
  const bool falling = phase_ == Phase::Falling;
  const bool overflow = board_.lineUp(hole_, rules_.lineUpCarriesLocks, [this, falling] {
    // Raised only off cells it stands in: a piece above the top would otherwise fly away.
    if (!falling || !board_.overlaps(piece_, pos_)) return;
    pos_.y += cell;
    fallTimer_ = liftedTimer;
  });
  if (overflow) lose();
  listener_.garbageRow(hole_);
  if (board_.blocksSpawn(piece_)) lose();
}

void BotRival::lose() {
  if (!running_) return;
  stop();
  listener_.lost();
}
