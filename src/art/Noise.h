#pragma once
#include <cstdint>

namespace art {

// Smooth value noise for stone, wood, metal and sky textures; the same seed always gives the
// same picture, so the art is identical on every start.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : seed_(seed) {}
  // Noise in 0..1 at a point, one feature every 1/frequency pixels.
  float at(float x, float y) const;
  // Several octaves summed (fractal noise), still in 0..1.
  float fractal(float x, float y, int octaves) const;
  // A hash of a grid point in 0..1: scattered stars, sparkles and speckles.
  float hash(int x, int y) const;

 private:
  std::uint32_t seed_;
};

}  // namespace art
