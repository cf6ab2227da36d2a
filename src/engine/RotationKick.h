#pragma once
#include <functional>
#include <optional>

// Where a turn may be taken: in place, or nudged away from a side wall. There is no upward kick
// and none in the middle four columns; only piece 1 gets a second column on the right side.
class RotationKick {
 public:
  // Tells whether the turned shape fits with the piece moved by dx.
  using Fits = std::function<bool(float dx)>;

  // The x shift that lets the turn happen, or none when the turn is refused.
  static std::optional<float> shift(float x, int blockNum, const Fits& fits);
};
