#include "engine/SkinBonus.h"

float SkinBonus::addBlockSelectTime(float t, int skin) {
  float percent = 0.0f;
  switch (skin) {
    case 5: percent = 0.05f * t; break;
    case 6: percent = 10.0f; break;
    case 7: percent = 15.0f; break;
    case 8: percent = 20.0f; break;
    case 9: percent = 3.0f; break;
    case 10: percent = 5.0f; break;
    case 11: percent = 10.0f; break;
    case 12: percent = 15.0f; break;
    default: break;
  }
  return percent / 100.0f * t;
}

int SkinBonus::rowBonus(int skin) {
  switch (skin) {
    case 1: return 3;
    case 2: return 5;
    case 3: return 7;
    case 4: return 10;
    case 9: return 2;
    case 10: return 3;
    case 11: return 4;
    case 12: return 5;
    default: return 0;
  }
}
