#pragma once
#include "LevelPlan.h"

// The difficulty curve: how tension grows over the 3000 stages and the 30 arcade levels, and
// when each mission kind, garbage rule and lock first shows up.
class StageCurve {
 public:
  static constexpr int stages = 3000;
  static constexpr int arcadeLevels = 30;
  static constexpr int firstSprint = 20;
  static constexpr int lastSprint = 29;

  static LevelPlan stage(int number);
  // Arcade level 1 to 30.
  static LevelPlan arcade(int level);
  // Where in its block of ten a stage stands: -1 for the easy opener, up to 1 for the tenth.
  static double wave(int number);
};
