#pragma once
#include <vector>

namespace art {

struct Point {
  float x = 0.0f;
  float y = 0.0f;
};

// An axis-aligned pixel box, x0/y0 inclusive, x1/y1 exclusive.
struct PixelBox {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
};

// A filled 2D outline described by its signed distance (negative inside, in pixels). Drawing from
// distances gives exact anti-aliasing, outlines, insets and soft shadows from one description.
class Shape {
 public:
  static Shape circle(Point centre, float radius);
  static Shape ellipse(Point centre, float rx, float ry);
  static Shape roundRect(float x0, float y0, float x1, float y1, float radius);
  static Shape polygon(std::vector<Point> points);
  static Shape capsule(Point a, Point b, float radius);
  // A regular polygon or a star: `points` corners, alternating between outer and inner radius.
  static Shape star(Point centre, int points, float outer, float inner, float turnDegrees = -90.0f);
  static Shape regular(Point centre, int corners, float radius, float turnDegrees = -90.0f);

  float distance(float x, float y) const;
  // Pixels that can be touched when drawn with the given softness.
  PixelBox bounds(float margin) const;

  // The same outline grown outwards (negative: shrunk inwards) by `amount` pixels.
  Shape grown(float amount) const;
  Shape moved(float dx, float dy) const;
  // A band of `width` pixels centred on the outline.
  Shape outline(float width) const;
  // This shape with `other` cut away.
  Shape minus(const Shape& other) const;
  Shape united(const Shape& other) const;

 private:
  enum class Kind { Circle, Ellipse, Box, Polygon, Capsule };
  float baseDistance(float x, float y) const;

  Kind kind_ = Kind::Circle;
  Point a_;
  Point b_;
  float r_ = 0.0f;
  std::vector<Point> points_;
  float grow_ = 0.0f;
  float band_ = -1.0f;
  std::vector<Shape> cuts_;
  std::vector<Shape> unions_;
  float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

}  // namespace art
