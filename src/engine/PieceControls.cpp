#include "engine/PieceControls.h"

#include "engine/BlockEngine.h"
#include "engine/GRID.h"
#include "platform/Engine.h"
#include "services/AudioManager.h"

namespace {

constexpr float cell = static_cast<float>(GRID::size);
// A raised piece may not lift its pivot above row 18.
constexpr float raiseLimitY = 480.0f;

void play(const char* clip, float volume) { AudioManager::playEffect(clip, volume); }

float frameTime() { return sf::Engine::current().deltaTime(); }

}  // namespace

bool PieceControls::countingDown(float step) {
  if (padPressTime <= 0.0f) return false;
  padPressTime -= step;
  return true;
}

void PieceControls::holdControl(int press, float repeatDelay) {
  float delay = repeatDelay;
  if (pressNum != press) {
    play("snd_btn", 0.2f);
    delay = firstDelayTime;
  }
  pressNum = press;
  padPressTime = delay;
}

void PieceControls::sideStep(int press, float dx, bool wallAllows) {
  if (!engine_.controlsLive() || countingDown(frameTime())) return;
  holdControl(press, delayTime);
  sf::Vec3 pos = engine_.piecePos();
  if (!wallAllows || !engine_.enableMove({pos.x + dx, pos.y, pos.z})) return;
  play("snd_btn", 0.1f);
  pos.x += dx;
  engine_.setPiecePos(pos);
}

void PieceControls::left() {
  const sf::GameObject* wall = engine_.wall_l;
  sideStep(pressLeft, cell, !wall || wall->localPosition.x > engine_.piecePos().x + cell);
}

void PieceControls::right() {
  const sf::GameObject* wall = engine_.wall_r;
  sideStep(pressRight, -cell, !wall || wall->localPosition.x < engine_.piecePos().x - cell);
}

bool PieceControls::softDropBlocked() const {
  return !engine_.controlsLive() || (engine_.isPark && !engine_.rules().softDropDuringPark);
}

void PieceControls::down() {
  if (softDropBlocked()) return;
  if (countingDown(2.0f * frameTime())) return;
  holdControl(pressDown, downdelayTime);
  play("snd_btn", 0.1f);
  engine_.downMoveBlock();
}

void PieceControls::up() {
  if (softDropBlocked() || countingDown(frameTime())) return;
  padPressTime = pressNum == pressUp ? delayTime : firstDelayTime;
  pressNum = pressUp;
  sf::Vec3 pos = engine_.piecePos();
  if (pos.y < raiseLimitY) {
    pos.y += cell;
    engine_.setPiecePos(pos);
  }
}

void PieceControls::release() {
  if (engine_.rules().releaseTurnsButtonsOff) {
    sf::send(engine_.l_btn, "OFF");
    sf::send(engine_.r_btn, "OFF");
    sf::send(engine_.d_btn, "OFF");
  }
  padPressTime = 0.0f;
  pressNum = none;
}

void PieceControls::rotate() {
  MoveBlock* piece = engine_.moveBlock;
  if (!engine_.controlsLive() || engine_.isPark || !piece) return;
  play("snd_btn", 0.5f);
  piece->prepareRot();
  const sf::Vec3 pos = engine_.piecePos();
  const auto shift = engine_.board().rotationShift(piece->piece, pos);
  if (!shift) return;
  engine_.setPiecePos({pos.x + *shift, pos.y, pos.z});
  piece->rotate();
}

void PieceControls::readKeys() {
  const sf::Input& in = sf::Engine::current().input();
  using sf::Key;
  if (in.getKeyDown(Key::LeftShift) || in.getKeyDown(Key::RightShift)) engine_.hold();
  if (in.getKeyDown(Key::Space)) rotate();
  if (in.getKeyDown(Key::Right)) left();
  if (in.getKeyDown(Key::Left)) right();
  if (in.getKeyDown(Key::Down)) down();
  if (in.getKeyUp(Key::Left) || in.getKeyUp(Key::Right) || in.getKeyUp(Key::Up) || in.getKeyUp(Key::Down)) release();
  if (in.getKeyDown(Key::Escape)) engine_.backAction();
}

void PieceControls::repeatHeld() {
  if (pressNum == pressDown)
    down();
  else if (pressNum == pressRight)
    right();
  else if (pressNum == pressLeft)
    left();
}
