#include "art/Pictogram.h"

#include <cmath>
#include <vector>

namespace art {
namespace {
constexpr float kPi = 3.14159265f;

Shape rect(Point c, float x0, float y0, float x1, float y1, float r, float radius = 0.0f) {
  return Shape::roundRect(c.x + x0 * r, c.y + y0 * r, c.x + x1 * r, c.y + y1 * r, radius * r);
}

Shape poly(Point c, float r, std::initializer_list<Point> unit) {
  std::vector<Point> v;
  for (Point p : unit) v.push_back({c.x + p.x * r, c.y + p.y * r});
  return Shape::polygon(std::move(v));
}

// A thick circular arc from angle a0 to a1 (degrees, clockwise on screen) with an arrow head at a1.
Shape arcArrow(Point c, float r, float a0, float a1) {
  float rad = r * 0.62f, w = r * 0.2f;
  std::vector<Point> band;
  const int steps = 24;
  for (int i = 0; i <= steps; ++i) {
    float a = (a0 + (a1 - a0) * static_cast<float>(i) / steps) * kPi / 180.0f;
    band.push_back({c.x + (rad + w) * std::cos(a), c.y + (rad + w) * std::sin(a)});
  }
  for (int i = steps; i >= 0; --i) {
    float a = (a0 + (a1 - a0) * static_cast<float>(i) / steps) * kPi / 180.0f;
    band.push_back({c.x + (rad - w) * std::cos(a), c.y + (rad - w) * std::sin(a)});
  }
  float e = a1 * kPi / 180.0f, dir = a1 > a0 ? 1.0f : -1.0f;
  Point tip{c.x + rad * std::cos(e) - dir * std::sin(e) * r * 0.45f, c.y + rad * std::sin(e) + dir * std::cos(e) * r * 0.45f};
  Point outer{c.x + (rad + w * 2.4f) * std::cos(e), c.y + (rad + w * 2.4f) * std::sin(e)};
  Point inner{c.x + (rad - w * 2.4f) * std::cos(e), c.y + (rad - w * 2.4f) * std::sin(e)};
  return Shape::polygon(std::move(band)).united(Shape::polygon({outer, tip, inner}));
}

Shape cloud(Point c, float r) {
  return Shape::circle({c.x - r * 0.35f, c.y + r * 0.05f}, r * 0.38f)
      .united(Shape::circle({c.x + r * 0.15f, c.y - r * 0.15f}, r * 0.5f))
      .united(rect(c, -0.75f, 0.0f, 0.8f, 0.45f, r, 0.22f))
      .united(Shape::circle({c.x + r * 0.55f, c.y + r * 0.15f}, r * 0.3f));
}

Shape gear(Point c, float r) {
  std::vector<Point> v;
  for (int i = 0; i < 64; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / 64.0f;
    float k = (i % 8) < 4 ? 0.95f : 0.72f;
    v.push_back({c.x + r * k * std::cos(a), c.y + r * k * std::sin(a)});
  }
  return Shape::polygon(std::move(v)).minus(Shape::circle(c, r * 0.3f));
}
}  // namespace

Shape Pictogram::shape(Symbol symbol, Point c, float r) {
  switch (symbol) {
    case Symbol::Pause:
      return rect(c, -0.55f, -0.65f, -0.15f, 0.65f, r, 0.12f).united(rect(c, 0.15f, -0.65f, 0.55f, 0.65f, r, 0.12f));
    case Symbol::Play:
      return Shape::regular({c.x + r * 0.12f, c.y}, 3, r * 0.72f, 0.0f).grown(r * 0.04f);
    case Symbol::Home:
      return poly(c, r, {{0, -0.8f}, {0.8f, -0.05f}, {0.55f, -0.05f}, {0.55f, 0.7f}, {0.15f, 0.7f}, {0.15f, 0.25f},
                         {-0.15f, 0.25f}, {-0.15f, 0.7f}, {-0.55f, 0.7f}, {-0.55f, -0.05f}, {-0.8f, -0.05f}});
    case Symbol::Replay:
      return arcArrow(c, r, -60.0f, 230.0f);
    case Symbol::Next:
      return poly(c, r, {{-0.6f, -0.6f}, {0.05f, 0}, {-0.6f, 0.6f}}).united(poly(c, r, {{0.0f, -0.6f}, {0.65f, 0}, {0.0f, 0.6f}}));
    case Symbol::Close: {
      float k = r * 0.52f;
      return Shape::capsule({c.x - k, c.y - k}, {c.x + k, c.y + k}, r * 0.14f)
          .united(Shape::capsule({c.x - k, c.y + k}, {c.x + k, c.y - k}, r * 0.14f));
    }
    case Symbol::Gear:
      return gear(c, r * 0.85f);
    case Symbol::Bag:
      return rect(c, -0.6f, -0.2f, 0.6f, 0.75f, r, 0.15f)
          .united(Shape::circle({c.x, c.y - r * 0.25f}, r * 0.35f).outline(r * 0.14f).minus(rect(c, -1, -0.2f, 1, 1, r)));
    case Symbol::Podium:
      return rect(c, -0.75f, 0.0f, -0.27f, 0.7f, r, 0.05f)
          .united(rect(c, -0.24f, -0.6f, 0.24f, 0.7f, r, 0.05f))
          .united(rect(c, 0.27f, -0.25f, 0.75f, 0.7f, r, 0.05f));
    case Symbol::Trophy:
      return poly(c, r, {{-0.5f, -0.7f}, {0.5f, -0.7f}, {0.4f, -0.05f}, {0.12f, 0.2f}, {0.12f, 0.45f}, {0.38f, 0.5f},
                         {0.38f, 0.72f}, {-0.38f, 0.72f}, {-0.38f, 0.5f}, {-0.12f, 0.45f}, {-0.12f, 0.2f}, {-0.4f, -0.05f}})
          .united(Shape::circle({c.x - r * 0.5f, c.y - r * 0.38f}, r * 0.22f).outline(r * 0.1f))
          .united(Shape::circle({c.x + r * 0.5f, c.y - r * 0.38f}, r * 0.22f).outline(r * 0.1f));
    case Symbol::CloudUp:
    case Symbol::CloudDown: {
      Shape arrow = symbol == Symbol::CloudUp
                        ? poly(c, r, {{0, -0.25f}, {0.3f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.45f}, {-0.1f, 0.45f}, {-0.1f, 0.1f}, {-0.3f, 0.1f}})
                        : poly(c, r, {{0, 0.5f}, {0.3f, 0.15f}, {0.1f, 0.15f}, {0.1f, -0.2f}, {-0.1f, -0.2f}, {-0.1f, 0.15f}, {-0.3f, 0.15f}});
      return cloud({c.x, c.y - r * 0.05f}, r).minus(arrow.grown(r * 0.08f)).united(arrow.moved(0, r * 0.0f));
    }
    case Symbol::Grid:
      return rect(c, -0.65f, -0.65f, -0.08f, -0.08f, r, 0.12f)
          .united(rect(c, 0.08f, -0.65f, 0.65f, -0.08f, r, 0.12f))
          .united(rect(c, -0.65f, 0.08f, -0.08f, 0.65f, r, 0.12f))
          .united(rect(c, 0.08f, 0.08f, 0.65f, 0.65f, r, 0.12f));
    case Symbol::Screen:
      return rect(c, -0.75f, -0.5f, 0.75f, 0.55f, r, 0.15f).minus(Shape::regular({c.x + r * 0.06f, c.y + r * 0.02f}, 3, r * 0.32f, 0.0f));
    case Symbol::Picture:
      return rect(c, -0.75f, -0.6f, 0.75f, 0.6f, r, 0.1f)
          .minus(rect(c, -0.6f, -0.45f, 0.6f, 0.45f, r, 0.02f))
          .united(poly(c, r, {{-0.6f, 0.45f}, {-0.2f, -0.1f}, {0.05f, 0.2f}, {0.25f, 0.0f}, {0.6f, 0.45f}}))
          .united(Shape::circle({c.x + r * 0.3f, c.y - r * 0.22f}, r * 0.12f));
    case Symbol::Back:
    case Symbol::ArrowLeft:
      return poly(c, r, {{-0.7f, 0}, {-0.05f, -0.62f}, {-0.05f, -0.25f}, {0.65f, -0.25f}, {0.65f, 0.25f}, {-0.05f, 0.25f}, {-0.05f, 0.62f}});
    case Symbol::ArrowRight:
      return poly(c, r, {{0.7f, 0}, {0.05f, -0.62f}, {0.05f, -0.25f}, {-0.65f, -0.25f}, {-0.65f, 0.25f}, {0.05f, 0.25f}, {0.05f, 0.62f}});
    case Symbol::ArrowDown:
      return poly(c, r, {{0, 0.7f}, {-0.62f, 0.05f}, {-0.25f, 0.05f}, {-0.25f, -0.65f}, {0.25f, -0.65f}, {0.25f, 0.05f}, {0.62f, 0.05f}});
    case Symbol::Note:
      return Shape::ellipse({c.x - r * 0.3f, c.y + r * 0.45f}, r * 0.3f, r * 0.22f)
          .united(rect(c, -0.08f, -0.7f, 0.05f, 0.45f, r))
          .united(poly(c, r, {{-0.08f, -0.7f}, {0.55f, -0.4f}, {0.55f, -0.15f}, {0.05f, -0.4f}}));
    case Symbol::Speaker: {
      Shape body = poly(c, r, {{-0.7f, -0.25f}, {-0.35f, -0.25f}, {0.05f, -0.6f}, {0.05f, 0.6f}, {-0.35f, 0.25f}, {-0.7f, 0.25f}});
      Shape halfPlane = rect(c, -2.0f, -2.0f, 0.15f, 2.0f, r);
      return body.united(Shape::circle({c.x + r * 0.05f, c.y}, r * 0.35f).outline(r * 0.1f).minus(halfPlane))
          .united(Shape::circle({c.x + r * 0.05f, c.y}, r * 0.65f).outline(r * 0.1f).minus(halfPlane));
    }
    case Symbol::Slash:
      return Shape::capsule({c.x - r * 0.75f, c.y - r * 0.75f}, {c.x + r * 0.75f, c.y + r * 0.75f}, r * 0.1f);
    case Symbol::TurnClockwise:
      return arcArrow(c, r, 150.0f, 400.0f);
    case Symbol::TurnAnticlockwise:
      return arcArrow(c, r, 30.0f, -220.0f);
    case Symbol::Swap:
      return poly(c, r, {{-0.7f, -0.3f}, {-0.25f, -0.7f}, {-0.25f, -0.45f}, {0.6f, -0.45f}, {0.6f, -0.15f}, {-0.25f, -0.15f}, {-0.25f, 0.1f}})
          .united(poly(c, r, {{0.7f, 0.3f}, {0.25f, 0.7f}, {0.25f, 0.45f}, {-0.6f, 0.45f}, {-0.6f, 0.15f}, {0.25f, 0.15f}, {0.25f, -0.1f}}));
    case Symbol::Check:
      return Shape::capsule({c.x - r * 0.55f, c.y}, {c.x - r * 0.15f, c.y + r * 0.4f}, r * 0.14f)
          .united(Shape::capsule({c.x - r * 0.15f, c.y + r * 0.4f}, {c.x + r * 0.6f, c.y - r * 0.45f}, r * 0.14f));
    case Symbol::Lock:
      return rect(c, -0.55f, -0.1f, 0.55f, 0.7f, r, 0.12f)
          .united(Shape::capsule({c.x, c.y - r * 0.25f}, {c.x, c.y - r * 0.2f}, r * 0.35f).outline(r * 0.16f).minus(rect(c, -1, -0.1f, 1, 1, r)))
          .minus(Shape::circle({c.x, c.y + r * 0.25f}, r * 0.12f));
    case Symbol::Star:
      return Shape::star(c, 5, r * 0.9f, r * 0.42f);
    case Symbol::Rows:
      return rect(c, -0.8f, -0.55f, 0.8f, -0.2f, r, 0.08f).united(rect(c, -0.8f, -0.1f, 0.8f, 0.25f, r, 0.08f)).united(rect(c, -0.8f, 0.35f, 0.8f, 0.7f, r, 0.08f));
    case Symbol::Stack:
      return rect(c, -0.7f, 0.05f, -0.05f, 0.7f, r, 0.1f).united(rect(c, 0.05f, 0.05f, 0.7f, 0.7f, r, 0.1f)).united(rect(c, -0.32f, -0.7f, 0.32f, -0.05f, r, 0.1f));
    case Symbol::Hand:
      return rect(c, -0.45f, -0.1f, 0.45f, 0.75f, r, 0.25f)
          .united(rect(c, -0.45f, -0.6f, -0.22f, 0.1f, r, 0.11f))
          .united(rect(c, -0.17f, -0.75f, 0.06f, 0.1f, r, 0.11f))
          .united(rect(c, 0.11f, -0.68f, 0.34f, 0.1f, r, 0.11f))
          .united(Shape::capsule({c.x + r * 0.4f, c.y + r * 0.2f}, {c.x + r * 0.75f, c.y - r * 0.15f}, r * 0.12f));
    case Symbol::Pad:
      return rect(c, -0.22f, -0.75f, 0.22f, 0.75f, r, 0.08f).united(rect(c, -0.75f, -0.22f, 0.75f, 0.22f, r, 0.08f));
    case Symbol::Sword:
      return poly(c, r, {{0.7f, -0.7f}, {0.6f, -0.35f}, {-0.25f, 0.5f}, {-0.5f, 0.25f}, {0.35f, -0.6f}})
          .united(Shape::capsule({c.x - r * 0.6f, c.y + r * 0.15f}, {c.x - r * 0.15f, c.y + r * 0.6f}, r * 0.09f))
          .united(Shape::capsule({c.x - r * 0.4f, c.y + r * 0.4f}, {c.x - r * 0.65f, c.y + r * 0.65f}, r * 0.1f));
    case Symbol::Globe:
      return Shape::circle(c, r * 0.8f).outline(r * 0.12f)
          .united(Shape::ellipse(c, r * 0.35f, r * 0.8f).outline(r * 0.1f))
          .united(rect(c, -0.8f, -0.05f, 0.8f, 0.05f, r))
          .united(rect(c, -0.05f, -0.8f, 0.05f, 0.8f, r));
  }
  return Shape::circle(c, r * 0.5f);
}

}  // namespace art
