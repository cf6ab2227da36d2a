#pragma once

// How much each feature of a board counts, in hundredths. Negative weights are faults.
struct ScoreWeights {
  int landingHeight = 0;
  int rowsCleared = 0;
  int rowTransitions = 0;
  int columnTransitions = 0;
  int holes = 0;
  int wells = 0;
  int aggregateHeight = 0;
  int bumpiness = 0;
  // Each taken place in the four rows under the top, where the next piece appears.
  int nearTop = 0;
  // A mission that asks for this many rows at once: such a clear earns the bonus, a smaller one
  // counts against (0: no such mission).
  int rowsAtOnce = 0;
  int rowsAtOnceBonus = 0;
  // While building up for rows at once: each row ready but for the last column (up to as many as
  // are asked for), and each cell put into that column.
  int readyRow = 0;
  int lastColumnCell = 0;

  // Survival first: few holes, a flat and low stack, rows cleared as they come.
  static ScoreWeights strong();
  // A careless player: holes and wells matter little, height not at all.
  static ScoreWeights weak();
  // What a mission asks for shifts the weights: rows to clear (or a score to reach, which rows
  // bring) make clearing worth more; rows at once make the bot build up for them.
  ScoreWeights wantingRows(int rowsLeft) const;
  ScoreWeights wantingRowsAtOnce(int rows) const;
  // The part of a placement's score that the rows it clears bring.
  int forRows(int rows) const;
};
