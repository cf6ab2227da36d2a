#pragma once
#include "bot/BitBoard.h"
#include "bot/ScoreWeights.h"

// The features of a board that tell a good stack from a bad one, and their weighted sum.
struct BoardScore {
  int rowTransitions = 0;
  int columnTransitions = 0;
  int holes = 0;
  int wells = 0;
  int aggregateHeight = 0;
  int bumpiness = 0;
  int nearTop = 0;
  // Rows that lack only their last place, from the bottom of the well in the last column up: the
  // rows a piece dropped down that well clears at once.
  int readyRows = 0;
  int lastColumnCells = 0;

  static BoardScore of(const BitBoard& board);
  // The board's part of a placement's score; the placement adds its rows and landing height.
  int weighted(const ScoreWeights& w) const;
};
