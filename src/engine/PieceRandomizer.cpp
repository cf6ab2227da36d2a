#include "engine/PieceRandomizer.h"

#include "engine/GRID.h"
#include "platform/Random.h"

int PieceRandomizer::getRandom(int mode) {
  int count = GRID::pieceCount(mode);
  // A style without a table still has to end the draw; its shapes come out empty anyway.
  if (count < 2) count = GRID::pieceCount(0);
  int num = currentNum;
  while (num == currentNum) num = sf::Random::range(1, count + 1);
  currentNum = num;
  return num;
}

int PieceRandomizer::randomRotation() { return sf::Random::range(0, 4); }
