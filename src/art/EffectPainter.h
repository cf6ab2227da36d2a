#pragma once
#include "art/SpriteRecipes.h"

namespace art {

// Frames of the play-field and battle effects and the moving menu decorations: the lock break
// (chain01_01..04), the impact burst (eff_present_2_1..5), drifting clouds, waving flags, the row
// flash, cell bursts and the flying attack orb.
class EffectPainter {
 public:
  static SpriteRecipes all();
};

}  // namespace art
