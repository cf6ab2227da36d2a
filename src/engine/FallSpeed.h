#pragma once

// The fall intervals of the modes, in single precision as the game has always computed them.
class FallSpeed {
 public:
  static constexpr float levelBound = 0.06f;
  static constexpr float classicBound = 0.08f;
  static constexpr float battleInterval = 0.5f;
  static constexpr int classicEvery = 5;

  // A level's start interval: 1 - startSpeed percent plus the skin bonus, raised to bound.
  static float levelStart(float startSpeed, float bound, int skin);
  // Arcade rounds after 30 quicken round by round instead of using the level's start speed.
  static float arcadeLateStart(int round, float bound, int skin);
  // The level's smallest interval: 1 - maxSpeed percent but never below 0.06; 0 means 0.06.
  static float levelMaxSpeed(float maxSpeed);
  static float classicStart(int skin);

  static float levelSpeedUp(float downTime, float upSpeed, float bound);
  static float classicSpeedUp(float downTime, float bound);
};
