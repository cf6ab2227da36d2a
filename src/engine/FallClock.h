#pragma once
#include "engine/LevelPace.h"
#include "engine/SpeedRule.h"

// The fall timer of the falling piece, its interval, and the counter towards its next speed-up.
class FallClock {
 public:
  // Stage game reset: the level's interval, bounded by the bound of the level before, then the
  // level's own bound and counter.
  void startLevel(const LevelPace& pace, int skin);
  // Arcade game reset: as a level, but rounds after 30 quicken by themselves and a level
  // without a speed-up keeps the counter of the round before.
  void startArcadeRound(int round, const LevelPace& pace, int skin);
  // Classic game reset: the counter restarts at every reset, the interval only in a new game.
  void startClassic(int skin, bool newGame);
  void startBattle();

  // Counts the frame down; true when a fall step is due. A timer at 0 or below stays idle.
  bool advance(float dt);
  void restart() { timer = downTime; }
  // The speed-up step of a spawn.
  void spawned(SpeedRule rule);

  float downTime = 1.0f;
  float timer = 0.0f;
  float maxSpeed = 0.06f;
  int speedUpCount = 0;
  int increaseSpeed = 0;
  float upSpeed = 0.0f;

 private:
  void takeLevelBound(const LevelPace& pace);
};
