#pragma once

// The counters a level value k drives (speed-up, garbage row, garbage cell): they start at
// k + 1 and the event comes at every k-th piece; k <= 0 means never.
class LevelCounter {
 public:
  // The counter at a game reset; keepWhenUnset keeps the previous one for k <= 0 (arcade).
  static int start(int k, int previous, bool keepWhenUnset) {
    if (k > 0) return k + 1;
    return keepWhenUnset ? previous : 0;
  }
};
