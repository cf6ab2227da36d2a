#pragma once
#include <array>
#include <cstdint>

#include "engine/PieceStyle.h"

// The four orientations of one piece as rows of bits, made from the engine's own shapes and
// turns: orientation k is the table shape turned k quarter turns in the style's direction, the
// same thing Piece::makeMoveBlock(num, k, style) builds. Bit c of a row mask is column c.
class PieceShapes {
 public:
  struct Orientation {
    int rows = 1;
    int cols = 1;
    // The pivot stands one place right of / above the shape's lowest-leftmost place.
    int pivotCol = 0;
    int pivotRow = 0;
    // Lowest shape row first, column 0 in bit 0.
    std::array<std::uint16_t, 5> rowBits{};
    // The lowest orientation with the same cells: placements are told apart by their cells.
    int same = 0;
  };

  PieceShapes() = default;
  PieceShapes(int num, PieceStyle style);

  int num() const { return num_; }
  const Orientation& at(int k) const { return orientations_[static_cast<std::size_t>(k & 3)]; }
  // Piece 1 of every style is nudged two columns off the right wall when one is not enough.
  bool kicksTwo() const { return num_ == 1; }

 private:
  int num_ = 0;
  std::array<Orientation, 4> orientations_{};
};
