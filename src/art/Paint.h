#pragma once
#include <vector>

#include "art/Color.h"
#include "art/Shape.h"

namespace art {

// What a filled shape is coloured with: one colour, or a linear or radial gradient through stops.
class Paint {
 public:
  struct Stop {
    float at;
    Color color;
  };

  Paint(Color c);  // NOLINT: a colour is the common case of a paint
  static Paint linear(Point from, Point to, std::vector<Stop> stops);
  static Paint vertical(float y0, float y1, Color top, Color bottom);
  static Paint radial(Point centre, float radius, std::vector<Stop> stops);

  Color operator()(float x, float y) const;
  // True when the colour changes only from row to row (a solid colour or a vertical gradient).
  bool sameAlongRows() const { return kind_ == Kind::Solid || (kind_ == Kind::Linear && p0_.x == p1_.x); }

 private:
  enum class Kind { Solid, Linear, Radial };
  Color along(float t) const;

  Kind kind_ = Kind::Solid;
  Point p0_;
  Point p1_;
  float radius_ = 1.0f;
  std::vector<Stop> stops_;
};

}  // namespace art
