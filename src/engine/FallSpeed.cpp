#include "engine/FallSpeed.h"

#include "engine/SkinBonus.h"

namespace {
float withSkin(float interval, int skin) { return interval + SkinBonus::addBlockSelectTime(interval, skin); }
float atLeast(float value, float bound) { return value < bound ? bound : value; }
}  // namespace

float FallSpeed::levelStart(float startSpeed, float bound, int skin) {
  return atLeast(withSkin(1.0f - startSpeed / 100.0f, skin), bound);
}

float FallSpeed::arcadeLateStart(int round, float bound, int skin) {
  constexpr float lateFloor = 0.07f;
  const float d = 1.0f - (0.9f + static_cast<float>(round - 30) * 0.01f);
  return atLeast(atLeast(withSkin(d, skin), lateFloor), bound);
}

float FallSpeed::levelMaxSpeed(float maxSpeed) {
  if (maxSpeed == 0.0f) return levelBound;
  return atLeast(1.0f - maxSpeed / 100.0f, levelBound);
}

float FallSpeed::classicStart(int skin) { return withSkin(1.0f, skin); }

float FallSpeed::levelSpeedUp(float downTime, float upSpeed, float bound) {
  return atLeast(downTime - upSpeed / 100.0f, bound);
}

float FallSpeed::classicSpeedUp(float downTime, float bound) {
  return atLeast(downTime - (downTime > 0.5f ? 0.02f : 0.01f), bound);
}
