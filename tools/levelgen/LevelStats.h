#pragma once
#include <array>
#include <vector>

#include "DesignedLevel.h"

// The curve as a designer reads it: averages over a block of stages.
struct LevelStats {
  // Mission kinds in the order of the tables; 11 stands for the seven colours 11 to 17.
  static constexpr std::array<int, 8> kinds{2, 1, 3, 4, 5, 8, 11, 19};

  int first = 0;
  int last = 0;
  int levels = 0;
  double startInterval = 0;  // mean fall interval at the start, in seconds
  double speedUps = 0;       // share with speed-ups
  double garbageRows = 0;    // share with lineUp
  double garbageCells = 0;   // share with makeBlock
  double paired = 0;         // share with two missions
  double filledCells = 0;    // mean filled cells of the starting board
  double lockedCells = 0;    // mean cells with locks
  std::array<double, kinds.size()> kindShare{};  // share of levels with the kind in a slot

  static LevelStats of(const std::vector<const DesignedLevel*>& designs);
  // Stages 1 to 3000 in blocks of `block`.
  static std::vector<LevelStats> blocks(const std::vector<DesignedLevel>& designs, int block);
};
