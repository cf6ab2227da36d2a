#pragma once
#include "engine/BlockEngine.h"

// Stacks the board up to the spawn place, leaving column 0 open so no row clears: once the
// falling piece parks, the next one cannot enter.
inline void stackUpToSpawn(BlockEngine& game) {
  for (int row = 10; row < 20; ++row) {
    for (int col = 1; col < 11; ++col) game.board().setFromValue(row, col, 10);
  }
}
