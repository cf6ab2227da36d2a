#pragma once

// The points of a park: a little for every pass, and n x n rows' worth for n rows in one pass.
class ParkScore {
 public:
  static constexpr int parkPoints = 8;

  // What one cleared row adds to the pass's row sum.
  static int rowPoints(int skin);
  // What a pass scores: the rows found times the sum of their points.
  static int passPoints(int fillLine, int getScore) { return fillLine * getScore; }
};
