#pragma once
#include <vector>

// What the curve asks of one level before any dice are rolled.
struct LevelPlan {
  int number = 0;
  bool arcade = false;
  // 0 (the first stage) to 1 (the last), the tension that speeds, boards and counts follow.
  double difficulty = 0;
  // The mission kinds this level may use; a kind is only offered once players have met it.
  std::vector<int> kinds;
  // A kind this level must use as its only mission: the stage that brings the kind in.
  int introduces = 0;
  double pairChance = 0;
  // First stage of each garbage rule, speed-up and lock; before them the level has none.
  bool speedUps = false;
  bool garbageRows = false;
  bool garbageCells = false;
  bool locks = false;
  bool doubleLocks = false;
  // Arcade levels replayed at a rising speed after the last round: short, low and plain.
  bool sprint = false;
};
