#pragma once
#include "effects/FlagWave.h"

// The menus' pennant, as on the stage list.
class FLAG : public FlagWave {
 public:
  FLAG() : FlagWave("list_top_flag", 0.2f) {}
};
