#include "engine/ParkScore.h"

#include "engine/SkinBonus.h"

int ParkScore::rowPoints(int skin) { return 100 + SkinBonus::rowBonus(skin); }
