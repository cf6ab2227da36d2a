#pragma once
#include <vector>

namespace art {

// A coverage map (0..1 a pixel): rendered text, blurred into its own shadow.
struct AlphaMask {
  int width = 0;
  int height = 0;
  std::vector<float> alpha;

  AlphaMask() = default;
  AlphaMask(int w, int h) : width(w), height(h), alpha(static_cast<std::size_t>(w) * h, 0.0f) {}

  float at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
    return alpha[static_cast<std::size_t>(y) * width + x];
  }
  // A copy with a border of `pad` empty pixels and a box blur of the given radius (three passes,
  // close to a gaussian), for soft shadows and glows.
  AlphaMask blurred(int radius, int pad) const;
};

}  // namespace art
