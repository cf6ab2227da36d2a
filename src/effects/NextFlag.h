#pragma once
#include "effects/FlagWave.h"

// The play scenes' flag over the next piece, waving at half the pace of the menus' one.
class NextFlag : public FlagWave {
 public:
  NextFlag() : FlagWave("ingame_next_flag", 0.4f) {}
};
