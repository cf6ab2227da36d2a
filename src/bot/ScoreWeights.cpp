#include "bot/ScoreWeights.h"

#include <algorithm>

ScoreWeights ScoreWeights::strong() {
  return ScoreWeights{.landingHeight = -450,
                      .rowsCleared = 340,
                      .rowTransitions = -320,
                      .columnTransitions = -930,
                      .holes = -790,
                      .wells = -340,
                      .aggregateHeight = -10,
                      .bumpiness = -40,
                      .nearTop = -5000};
}

ScoreWeights ScoreWeights::weak() {
  return ScoreWeights{.landingHeight = -100,
                      .rowsCleared = 300,
                      .rowTransitions = -60,
                      .columnTransitions = -100,
                      .holes = -150,
                      .wells = -30,
                      .aggregateHeight = 0,
                      .bumpiness = -20,
                      .nearTop = -2000};
}

ScoreWeights ScoreWeights::wantingRows(int rowsLeft) const {
  ScoreWeights out = *this;
  // A row still wanted is worth about as much as a hole costs, so the bot takes open rows.
  if (rowsLeft > 0) out.rowsCleared = std::max(rowsCleared, -holes) + 200;
  return out;
}

ScoreWeights ScoreWeights::wantingRowsAtOnce(int rows) const {
  ScoreWeights out = *this;
  out.rowsAtOnce = rows;
  // Worth more than the holes and height a stack kept open for it costs on the way.
  out.rowsAtOnceBonus = rows > 1 ? 20000 : 0;
  // The last column is kept open as the well the clear comes down; a well there costs little.
  out.readyRow = rows > 1 ? 900 : 0;
  out.lastColumnCell = rows > 1 ? -600 : 0;
  out.wells = rows > 1 ? wells / 4 : wells;
  return out;
}

int ScoreWeights::forRows(int rows) const {
  if (rowsAtOnce <= 1 || rows == 0) return rowsCleared * rows;
  return rows >= rowsAtOnce ? rowsCleared * rows + rowsAtOnceBonus : -rowsCleared * rows;
}
