#include "art/Shape.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {
constexpr float kPi = 3.14159265358979f;

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// Exact signed distance to a closed polygon (winding-independent).
float polygonDistance(const std::vector<Point>& v, float px, float py) {
  float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
  bool inside = false;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    float wx = px - v[i].x, wy = py - v[i].y;
    float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    float bx = wx - ex * t, by = wy - ey * t;
    d = std::min(d, bx * bx + by * by);
    bool c1 = py >= v[i].y, c2 = py < v[j].y, c3 = ex * wy > ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
  }
  return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}
}  // namespace

Shape Shape::circle(Point centre, float radius) {
  Shape s;
  s.kind_ = Kind::Circle;
  s.a_ = centre;
  s.r_ = radius;
  s.minX_ = centre.x - radius, s.maxX_ = centre.x + radius;
  s.minY_ = centre.y - radius, s.maxY_ = centre.y + radius;
  return s;
}

Shape Shape::ellipse(Point centre, float rx, float ry) {
  Shape s;
  s.kind_ = Kind::Ellipse;
  s.a_ = centre;
  s.b_ = {rx, ry};
  s.minX_ = centre.x - rx, s.maxX_ = centre.x + rx;
  s.minY_ = centre.y - ry, s.maxY_ = centre.y + ry;
  return s;
}

Shape Shape::roundRect(float x0, float y0, float x1, float y1, float radius) {
  Shape s;
  s.kind_ = Kind::Box;
  s.a_ = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
  s.b_ = {(x1 - x0) * 0.5f, (y1 - y0) * 0.5f};
  s.r_ = std::min({radius, s.b_.x, s.b_.y});
  s.minX_ = x0, s.maxX_ = x1, s.minY_ = y0, s.maxY_ = y1;
  return s;
}

Shape Shape::polygon(std::vector<Point> points) {
  Shape s;
  s.kind_ = Kind::Polygon;
  s.minX_ = s.minY_ = 1e9f;
  s.maxX_ = s.maxY_ = -1e9f;
  for (const Point& p : points) {
    s.minX_ = std::min(s.minX_, p.x), s.maxX_ = std::max(s.maxX_, p.x);
    s.minY_ = std::min(s.minY_, p.y), s.maxY_ = std::max(s.maxY_, p.y);
  }
  s.points_ = std::move(points);
  return s;
}

Shape Shape::capsule(Point a, Point b, float radius) {
  Shape s;
  s.kind_ = Kind::Capsule;
  s.a_ = a;
  s.b_ = b;
  s.r_ = radius;
  s.minX_ = std::min(a.x, b.x) - radius, s.maxX_ = std::max(a.x, b.x) + radius;
  s.minY_ = std::min(a.y, b.y) - radius, s.maxY_ = std::max(a.y, b.y) + radius;
  return s;
}

Shape Shape::star(Point centre, int points, float outer, float inner, float turnDegrees) {
  std::vector<Point> v;
  for (int i = 0; i < points * 2; ++i) {
    float angle = (turnDegrees + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kPi / 180.0f;
    float r = (i % 2 == 0) ? outer : inner;
    v.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
  }
  return polygon(std::move(v));
}

Shape Shape::regular(Point centre, int corners, float radius, float turnDegrees) {
  std::vector<Point> v;
  for (int i = 0; i < corners; ++i) {
    float angle = (turnDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(corners)) * kPi / 180.0f;
    v.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
  return polygon(std::move(v));
}

float Shape::baseDistance(float x, float y) const {
  switch (kind_) {
    case Kind::Circle:
      return length(x - a_.x, y - a_.y) - r_;
    case Kind::Ellipse: {
      // Scaled-circle approximation; exact enough at sprite sizes and far cheaper than the true one.
      float nx = (x - a_.x) / b_.x, ny = (y - a_.y) / b_.y;
      float k = length(nx, ny);
      float gx = nx / b_.x, gy = ny / b_.y;
      float g = length(gx, gy);
      return g > 1e-6f ? (k - 1.0f) * k / g : -std::min(b_.x, b_.y);
    }
    case Kind::Box: {
      float qx = std::abs(x - a_.x) - b_.x + r_, qy = std::abs(y - a_.y) - b_.y + r_;
      return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r_;
    }
    case Kind::Polygon:
      return polygonDistance(points_, x, y);
    case Kind::Capsule: {
      float px = x - a_.x, py = y - a_.y, ex = b_.x - a_.x, ey = b_.y - a_.y;
      float len2 = ex * ex + ey * ey;
      float t = len2 > 0.0f ? std::clamp((px * ex + py * ey) / len2, 0.0f, 1.0f) : 0.0f;
      return length(px - ex * t, py - ey * t) - r_;
    }
  }
  return 1e9f;
}

float Shape::distance(float x, float y) const {
  float d = baseDistance(x, y);
  for (const Shape& u : unions_) d = std::min(d, u.distance(x, y));
  for (const Shape& c : cuts_) d = std::max(d, -c.distance(x, y));
  d -= grow_;
  if (band_ >= 0.0f) d = std::abs(d) - band_ * 0.5f;
  return d;
}

PixelBox Shape::bounds(float margin) const {
  float m = margin + std::max(grow_, 0.0f) + std::max(band_, 0.0f) + 1.0f;
  float x0 = minX_, y0 = minY_, x1 = maxX_, y1 = maxY_;
  for (const Shape& u : unions_) {
    PixelBox b = u.bounds(0.0f);
    x0 = std::min(x0, static_cast<float>(b.x0)), y0 = std::min(y0, static_cast<float>(b.y0));
    x1 = std::max(x1, static_cast<float>(b.x1)), y1 = std::max(y1, static_cast<float>(b.y1));
  }
  return {static_cast<int>(std::floor(x0 - m)), static_cast<int>(std::floor(y0 - m)),
          static_cast<int>(std::ceil(x1 + m)), static_cast<int>(std::ceil(y1 + m))};
}

Shape Shape::grown(float amount) const {
  Shape s = *this;
  if (s.band_ >= 0.0f) {
    s.band_ = std::max(0.0f, s.band_ + amount * 2.0f);
  } else {
    s.grow_ += amount;
  }
  return s;
}

Shape Shape::moved(float dx, float dy) const {
  Shape s = *this;
  s.a_.x += dx, s.a_.y += dy;
  if (kind_ == Kind::Capsule) s.b_.x += dx, s.b_.y += dy;
  for (Point& p : s.points_) p.x += dx, p.y += dy;
  for (Shape& c : s.cuts_) c = c.moved(dx, dy);
  for (Shape& u : s.unions_) u = u.moved(dx, dy);
  s.minX_ += dx, s.maxX_ += dx, s.minY_ += dy, s.maxY_ += dy;
  return s;
}

Shape Shape::outline(float width) const {
  Shape s = *this;
  s.band_ = width;
  return s;
}

Shape Shape::minus(const Shape& other) const {
  Shape s = *this;
  s.cuts_.push_back(other.grown(grow_));
  return s;
}

Shape Shape::united(const Shape& other) const {
  Shape s = *this;
  s.unions_.push_back(other.grown(-grow_));
  return s;
}

}  // namespace art
