#include "engine/PadLayout.h"

PadLayout PadLayout::of(int controllType, int hand) {
  const bool cross = controllType == 0;
  const bool rightHand = hand == 0;
  if (cross && rightHand) return {{-250, 58, 0}, {25, 58, 0}, {-115, -62, 0}, {250, 0, 0}, false};
  if (cross) return {{-25, 58, 0}, {250, 58, 0}, {115, -62, 0}, {-250, 0, 0}, false};
  if (rightHand) return {{-280, 0, 0}, {-110, 0, 0}, {60, 0, 0}, {270, 0, 0}, true};
  return {{110, 0, 0}, {280, 0, 0}, {-60, 0, 0}, {-270, 0, 0}, true};
}
