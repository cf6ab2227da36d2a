#pragma once

// Draws piece numbers of a piece style: uniform, never the same twice in a row, no bag and no
// other memory.
class PieceRandomizer {
 public:
  int getRandom(int mode);
  // Every piece drawn comes with its own number of quarter turns, 0 to 3.
  static int randomRotation();

  int currentNum = 0;
};
