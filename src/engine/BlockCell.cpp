#include "engine/BlockCell.h"

#include "engine/GRID.h"

void BlockCell::make(int value) {
  imageOn = true;
  blockNum = value / 10;
  image = blockNum;
  if (value % 10 > 0) lockNum = value % 10;
}

void BlockCell::show(int num, int mode) {
  imageOn = true;
  blockNum = num;
  image = GRID::imageNumber(num, mode);
}

void BlockCell::hide() {
  lockNum = 0;
  imageOn = false;
  blockNum = 0;
}

bool BlockCell::unLock() {
  if (lockNum != 1 && lockNum != 2) return false;
  --lockNum;
  return true;
}
