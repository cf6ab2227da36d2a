/*
 * Records board callbacks in call order as short texts, so a test can compare a whole sequence at
 * once. Steps that carry no number are written with 0 to keep one format: cellMade at row 3,
 * column 4 with value 20 becomes "make 3,4 20".
 */
#pragma once
#include <string>
#include <vector>

#include "engine/BoardListener.h"

// Writes down every step a board reports, as short texts, for tests to compare.
class ListenerLog : public BoardListener {
 public:
  void cellMade(BoardPlace p, int value) override { add("make", p, value); }
  void cellShown(BoardPlace p, int num) override { add("show", p, num); }
  void cellHidden(BoardPlace p) override { add("hide", p, 0); }
  void cellImageOff(BoardPlace p) override { add("off", p, 0); }
  void cellUnlocked(BoardPlace p) override { add("unlock", p, 0); }
  void cellLockSet(BoardPlace p, int count) override { add("lock", p, count); }
  // Removals come with a block number but no place, so they go to their own list and their order
  // relative to `steps` is not kept.
  void cellRemoved(int blockNum) override { removed.push_back(blockNum); }

  std::vector<std::string> steps;
  std::vector<int> removed;

 private:
  void add(const char* what, BoardPlace p, int n) {
    steps.push_back(std::string(what) + " " + std::to_string(p.row) + "," + std::to_string(p.col) + " " +
                    std::to_string(n));
  }
};
