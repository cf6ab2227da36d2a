#include "engine/FallClock.h"

#include "engine/FallSpeed.h"
#include "engine/LevelCounter.h"

void FallClock::startLevel(const LevelPace& pace, int skin) {
  downTime = FallSpeed::levelStart(pace.startSpeed, maxSpeed, skin);
  takeLevelBound(pace);
  speedUpCount = LevelCounter::start(pace.increaseSpeed, speedUpCount, false);
  restart();
}

void FallClock::startArcadeRound(int round, const LevelPace& pace, int skin) {
  downTime = round > 30 ? FallSpeed::arcadeLateStart(round, maxSpeed, skin)
                        : FallSpeed::levelStart(pace.startSpeed, maxSpeed, skin);
  takeLevelBound(pace);
  speedUpCount = LevelCounter::start(pace.increaseSpeed, speedUpCount, true);
  restart();
}

void FallClock::startClassic(int skin, bool newGame) {
  speedUpCount = FallSpeed::classicEvery + 1;
  if (newGame) downTime = FallSpeed::classicStart(skin);
}

void FallClock::startBattle() { downTime = FallSpeed::battleInterval; }

void FallClock::takeLevelBound(const LevelPace& pace) {
  maxSpeed = FallSpeed::levelMaxSpeed(pace.maxSpeed);
  increaseSpeed = pace.increaseSpeed;
  upSpeed = pace.upSpeed;
}

bool FallClock::advance(float dt) {
  if (!(timer > 0.0f)) return false;
  timer -= dt;
  return timer <= 0.0f;
}

void FallClock::spawned(SpeedRule rule) {
  // A counter below 2 can never rise again; leaving it there keeps it from running off.
  if (rule == SpeedRule::None || speedUpCount <= 0) return;
  const int before = speedUpCount--;
  if (before != 2) return;
  const bool classic = rule == SpeedRule::Classic;
  downTime = classic ? FallSpeed::classicSpeedUp(downTime, maxSpeed)
                     : FallSpeed::levelSpeedUp(downTime, upSpeed, maxSpeed);
  timer = downTime;
  speedUpCount = (classic ? FallSpeed::classicEvery : increaseSpeed) + 1;
}
