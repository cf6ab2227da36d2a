#pragma once
#include <functional>

// Draws piece numbers of a piece style: uniform, never the same twice in a row, no bag and no
// other memory.
class PieceRandomizer {
 public:
  // A uniform whole number from [minInclusive, maxExclusive).
  using Range = std::function<int(int minInclusive, int maxExclusive)>;

  int getRandom(int mode);
  // The same draw from a random source of the caller's own (a simulated player beside the game).
  int getRandom(int mode, const Range& range);
  // Every piece drawn comes with its own number of quarter turns, 0 to 3.
  static int randomRotation();

  int currentNum = 0;
};
