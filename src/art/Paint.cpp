#include "art/Paint.h"

#include <algorithm>
#include <cmath>

namespace art {

Paint::Paint(Color c) : stops_{{0.0f, c}} {}

Paint Paint::linear(Point from, Point to, std::vector<Stop> stops) {
  Paint p(stops.front().color);
  p.kind_ = Kind::Linear;
  p.p0_ = from;
  p.p1_ = to;
  p.stops_ = std::move(stops);
  return p;
}

Paint Paint::vertical(float y0, float y1, Color top, Color bottom) {
  return linear({0.0f, y0}, {0.0f, y1}, {{0.0f, top}, {1.0f, bottom}});
}

Paint Paint::radial(Point centre, float radius, std::vector<Stop> stops) {
  Paint p(stops.front().color);
  p.kind_ = Kind::Radial;
  p.p0_ = centre;
  p.radius_ = radius;
  p.stops_ = std::move(stops);
  return p;
}

Color Paint::along(float t) const {
  if (t <= stops_.front().at) return stops_.front().color;
  for (std::size_t i = 1; i < stops_.size(); ++i) {
    if (t <= stops_[i].at) {
      float span = stops_[i].at - stops_[i - 1].at;
      float k = span > 0.0f ? (t - stops_[i - 1].at) / span : 1.0f;
      return stops_[i - 1].color.mix(stops_[i].color, k);
    }
  }
  return stops_.back().color;
}

Color Paint::operator()(float x, float y) const {
  switch (kind_) {
    case Kind::Solid:
      return stops_.front().color;
    case Kind::Linear: {
      float dx = p1_.x - p0_.x, dy = p1_.y - p0_.y;
      float len2 = dx * dx + dy * dy;
      float t = len2 > 0.0f ? ((x - p0_.x) * dx + (y - p0_.y) * dy) / len2 : 0.0f;
      return along(t);
    }
    case Kind::Radial: {
      float t = std::sqrt((x - p0_.x) * (x - p0_.x) + (y - p0_.y) * (y - p0_.y)) / radius_;
      return along(t);
    }
  }
  return stops_.front().color;
}

}  // namespace art
