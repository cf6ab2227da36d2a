#pragma once

// The level's garbage rules: a row pushed in from below every lineUp-th piece and a single
// cell dropped every makeBlock-th piece, counted once per piece after its last pass.
class GarbageCounters {
 public:
  struct Due {
    bool lineUp = false;
    bool makeBlock = false;
  };

  void start(int lineUp, int makeBlock, bool keepWhenUnset);
  // One piece has parked for good; what is due now, garbage row first.
  Due countPiece();

  int lineUpTime = 0;
  int createCount = 0;

 private:
  int lineUpEvery_ = 0;
  int makeBlockEvery_ = 0;
};
