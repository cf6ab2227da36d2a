#pragma once
#include <cstdint>

class BlockEngine;

// What a search must know of the engine beyond the board: where a fall step goes untested,
// and which pivot columns the side walls let a piece step from.
struct SearchRules {
  // A fall step goes untested once the lowest shape row's y is above this.
  float untestedFallAboveY = 508.0f;
  // Bit c: a move one column right (the LEFT control) / left (RIGHT) may start from column c.
  std::uint16_t stepRightFrom = 0x3ff;
  std::uint16_t stepLeftFrom = 0x7fe;

  // The rules of a running engine: its mode and the places of its walls.
  static SearchRules of(const BlockEngine& engine);
};
