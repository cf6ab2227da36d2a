#pragma once
#include "art/Color.h"
#include "art/Shape.h"

namespace art {

// The mark and colour of each cell image 1 to 9. Every image has its own silhouette as well as its
// own hue, so players who cannot tell the colours apart still tell the pieces apart:
// 1 circle, 2 triangle, 3 square, 4 star, 5 plus, 6 hexagon, 7 heart, 8 diamond, 9 cross (garbage).
class Glyph {
 public:
  static Shape shape(int image, Point centre, float radius);
  static Color color(int image);
};

}  // namespace art
