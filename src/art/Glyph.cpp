#include "art/Glyph.h"

#include <cmath>
#include <vector>

namespace art {
namespace {
Shape heart(Point c, float r) {
  std::vector<Point> v;
  for (int i = 0; i < 48; ++i) {
    float t = 6.2831853f * static_cast<float>(i) / 48.0f;
    float x = 16.0f * std::pow(std::sin(t), 3.0f);
    float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
    v.push_back({c.x + x * r / 16.5f, c.y - (y + 2.5f) * r / 16.5f});
  }
  return Shape::polygon(std::move(v));
}
}  // namespace

Shape Glyph::shape(int image, Point c, float r) {
  switch (image) {
    case 1:
      return Shape::circle(c, r * 0.82f);
    case 2:
      return Shape::regular({c.x, c.y + r * 0.16f}, 3, r * 1.02f).grown(-r * 0.04f);
    case 3:
      return Shape::roundRect(c.x - r * 0.72f, c.y - r * 0.72f, c.x + r * 0.72f, c.y + r * 0.72f, r * 0.18f);
    case 4:
      return Shape::star(c, 5, r * 1.0f, r * 0.45f);
    case 5: {
      float w = r * 0.3f;
      return Shape::roundRect(c.x - r * 0.85f, c.y - w, c.x + r * 0.85f, c.y + w, w * 0.4f)
          .united(Shape::roundRect(c.x - w, c.y - r * 0.85f, c.x + w, c.y + r * 0.85f, w * 0.4f));
    }
    case 6:
      return Shape::regular(c, 6, r * 0.88f, 0.0f);
    case 7:
      return heart(c, r * 0.95f);
    case 8:
      return Shape::polygon({{c.x, c.y - r}, {c.x + r * 0.72f, c.y}, {c.x, c.y + r}, {c.x - r * 0.72f, c.y}});
    default: {
      float k = r * 0.62f, w = r * 0.2f;
      return Shape::capsule({c.x - k, c.y - k}, {c.x + k, c.y + k}, w)
          .united(Shape::capsule({c.x - k, c.y + k}, {c.x + k, c.y - k}, w));
    }
  }
}

Color Glyph::color(int image) {
  switch (image) {
    case 1:
      return Color::hex(0xEF4A5A);
    case 2:
      return Color::hex(0xFF9424);
    case 3:
      return Color::hex(0xF9CE2E);
    case 4:
      return Color::hex(0x43C957);
    case 5:
      return Color::hex(0x24BEE8);
    case 6:
      return Color::hex(0x4A67F0);
    case 7:
      return Color::hex(0xA45BE8);
    case 8:
      return Color::hex(0xFF6CB8);
    default:
      return Color::hex(0x7E8496);
  }
}

}  // namespace art
