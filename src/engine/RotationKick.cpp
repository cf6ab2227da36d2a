#include "engine/RotationKick.h"

#include "engine/GRID.h"

namespace {
// Pivots left of this stand in columns 0 to 3, right of 0 in columns 8 to 10.
constexpr float leftZone = -180.0f;
constexpr float rightZone = 0.0f;
constexpr float step = static_cast<float>(GRID::size);
}  // namespace

std::optional<float> RotationKick::shift(float x, int blockNum, const Fits& fits) {
  if (fits(0.0f)) return 0.0f;
  if (x < leftZone) {
    if (fits(step)) return step;
    return std::nullopt;
  }
  if (x > rightZone) {
    if (fits(-step)) return -step;
    if (blockNum == 1 && fits(-2.0f * step)) return -2.0f * step;
  }
  return std::nullopt;
}
