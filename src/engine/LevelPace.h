#pragma once

// The speed values of a level (percent values as the level files give them).
struct LevelPace {
  float startSpeed = 0.0f;
  float maxSpeed = 0.0f;
  int increaseSpeed = 0;
  float upSpeed = 0.0f;
};
