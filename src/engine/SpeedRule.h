#pragma once

// How the fall speeds up as pieces spawn.
enum class SpeedRule {
  // Every increaseSpeed-th spawn, by the level's upSpeed percent, down to the level's bound.
  Level,
  // Every 5th spawn, by 0.02 s while slower than 0.5 s and by 0.01 s after, down to 0.08 s.
  Classic,
  // A constant fall.
  None,
};
