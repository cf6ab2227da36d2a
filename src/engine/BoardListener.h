#pragma once
#include "engine/BoardPlace.h"

// Told every step the board's rules take on a place, in order, so that the cell objects on
// screen can take the very same steps (and play the sounds and effects that go with them).
class BoardListener {
 public:
  virtual ~BoardListener() = default;
  virtual void cellMade(BoardPlace place, int value) = 0;
  virtual void cellShown(BoardPlace place, int num) = 0;
  virtual void cellHidden(BoardPlace place) = 0;
  virtual void cellImageOff(BoardPlace place) = 0;
  virtual void cellUnlocked(BoardPlace place) = 0;
  virtual void cellLockSet(BoardPlace place, int count) = 0;
  // A cell of a cleared row was taken off the board (what the missions count).
  virtual void cellRemoved(int blockNum) = 0;
};
