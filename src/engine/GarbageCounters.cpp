#include "engine/GarbageCounters.h"

#include "engine/LevelCounter.h"

void GarbageCounters::start(int lineUp, int makeBlock, bool keepWhenUnset) {
  lineUpEvery_ = lineUp;
  makeBlockEvery_ = makeBlock;
  lineUpTime = LevelCounter::start(lineUp, lineUpTime, keepWhenUnset);
  createCount = LevelCounter::start(makeBlock, createCount, keepWhenUnset);
}

GarbageCounters::Due GarbageCounters::countPiece() {
  Due due;
  if (lineUpTime > 0 && lineUpTime-- == 2) {
    due.lineUp = true;
    lineUpTime = lineUpEvery_ + 1;
  }
  if (createCount > 1 && createCount-- == 2) {
    due.makeBlock = true;
    createCount = makeBlockEvery_ + 1;
  }
  return due;
}
