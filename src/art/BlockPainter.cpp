#include "art/BlockPainter.h"

#include <cmath>

#include "art/Canvas.h"
#include "art/Glyph.h"
#include "art/Noise.h"

namespace art {
namespace {
constexpr float S = static_cast<float>(BlockPainter::size);
constexpr Point kMid{S * 0.5f, S * 0.5f};
const Color kWhite{1, 1, 1, 1};

Color tone(int image) { return Glyph::color(image); }

Shape cellShape(float inset, float radius) { return Shape::roundRect(inset, inset, S - inset, S - inset, radius); }

// The mark in the middle of the cell.
Shape mark(int image, float radius = 9.5f, Point at = kMid) { return Glyph::shape(image, at, radius); }

void glossy(Canvas& c, int image) {
  Color base = tone(image);
  Shape body = cellShape(1.0f, 7.0f);
  c.fill(body, Paint::vertical(1, 41, base.shade(0.28f), base.shade(-0.22f)));
  c.fill(body.outline(1.6f), base.shade(-0.45f));
  c.fill(Shape::roundRect(4, 3.5f, 38, 21, 6), Paint::vertical(3, 21, kWhite.withAlpha(0.55f), kWhite.withAlpha(0.05f)), 1.0f, Blend::Atop);
  c.fill(mark(image).moved(0, 1.5f), base.shade(-0.5f), 2.0f, Blend::Over, 0.6f);
  c.fill(mark(image), kWhite.withAlpha(0.92f));
}

void flat(Canvas& c, int image) {
  Color base = tone(image);
  c.fill(cellShape(1.5f, 4.0f), base.shade(-0.28f));
  c.fill(Shape::roundRect(1.5f, 1.5f, 40.5f, 36.5f, 4.0f), base);
  c.fill(mark(image, 9.5f, {21, 19}), base.shade(-0.42f));
}

void bevel(Canvas& c, int image) {
  Color base = tone(image);
  c.fill(Shape::polygon({{1, 1}, {41, 1}, {35, 7}, {7, 7}}), base.shade(0.5f), 0.8f);
  c.fill(Shape::polygon({{1, 1}, {7, 7}, {7, 35}, {1, 41}}), base.shade(0.22f), 0.8f);
  c.fill(Shape::polygon({{41, 1}, {41, 41}, {35, 35}, {35, 7}}), base.shade(-0.3f), 0.8f);
  c.fill(Shape::polygon({{1, 41}, {7, 35}, {35, 35}, {41, 41}}), base.shade(-0.5f), 0.8f);
  c.fill(Shape::roundRect(7, 7, 35, 35, 0.5f), base);
  c.fill(mark(image, 8.5f).moved(0.8f, 0.8f), base.shade(0.45f));
  c.fill(mark(image, 8.5f).moved(-0.6f, -0.6f), base.shade(-0.45f));
  c.fill(mark(image, 8.5f), base.shade(-0.35f));
}

void candy(Canvas& c, int image) {
  Color base = tone(image).shade(0.18f);
  Shape body = cellShape(1.5f, 14.0f);
  c.fill(body, Paint::radial({15, 13}, 34, {{0.0f, base.shade(0.35f)}, {1.0f, base.shade(-0.1f)}}));
  c.fill(body, [](float x, float y) { return Color{1, 1, 1, std::fmod(x + y + 100.0f, 10.0f) < 4.0f ? 0.22f : 0.0f}; }, 1.0f, Blend::Atop);
  c.fill(body.outline(1.4f), base.shade(-0.3f));
  c.fill(Shape::ellipse({14, 10}, 8, 4.5f), kWhite.withAlpha(0.75f), 2.0f, Blend::Atop);
  c.fill(mark(image, 9.0f).grown(2.0f), base.shade(-0.35f));
  c.fill(mark(image, 9.0f), kWhite);
}

void gem(Canvas& c, int image) {
  Color base = tone(image);
  auto oct = [](float in) {
    float k = 11.0f - in * 0.4f;
    return std::vector<Point>{{k + in, in}, {S - k - in, in}, {S - in, k + in}, {S - in, S - k - in},
                              {S - k - in, S - in}, {k + in, S - in}, {in, S - k - in}, {in, k + in}};
  };
  std::vector<Point> outer = oct(1.0f), inner = oct(10.0f);
  c.fill(Shape::polygon(outer), base.shade(-0.35f));
  for (int i = 0; i < 8; ++i) {
    int j = (i + 1) % 8;
    float light = std::cos(static_cast<float>(i) * 0.785f + 0.6f);
    c.fill(Shape::polygon({outer[i], outer[j], inner[j], inner[i]}), base.shade(light * 0.45f), 0.9f);
  }
  c.fill(Shape::polygon(inner), Paint::linear({12, 12}, {30, 30}, {{0.0f, base.shade(0.35f)}, {1.0f, base.shade(-0.05f)}}), 0.9f);
  c.fill(mark(image, 7.5f).grown(0.8f), base.shade(-0.5f));
  c.fill(mark(image, 7.5f), base.shade(0.75f));
  c.fill(Shape::star({12, 10}, 4, 5.5f, 1.2f), kWhite, 1.0f, Blend::Add, 0.9f);
  c.fill(Shape::polygon(outer).outline(1.2f), base.shade(-0.6f));
}

void pixel(Canvas& c, int image) {
  // Drawn on a 14 x 14 grid of 3-pixel dots with hard edges: an 8-bit console look.
  Color base = tone(image);
  Shape glyph = mark(image, 4.6f, {7.0f, 7.0f});
  for (int gy = 0; gy < 14; ++gy) {
    for (int gx = 0; gx < 14; ++gx) {
      bool edge = gx == 0 || gy == 0 || gx == 13 || gy == 13;
      Color col = base;
      if (edge) {
        col = base.shade(-0.6f);
      } else if (gy == 1 || gx == 1) {
        col = base.shade(0.45f);
      } else if (gy == 12 || gx == 12) {
        col = base.shade(-0.3f);
      } else if (glyph.distance(static_cast<float>(gx) + 0.5f, static_cast<float>(gy) + 0.5f) < 0.0f) {
        col = base.shade(-0.55f);
      } else if ((gx + gy) % 2 == 0 && gx > 1 && gy > 1 && gx < 5 && gy < 5) {
        col = base.shade(0.25f);
      }
      float x = static_cast<float>(gx * 3), y = static_cast<float>(gy * 3);
      c.fill(Shape::roundRect(x, y, x + 3, y + 3, 0), col, 0.0f);
    }
  }
}

void wood(Canvas& c, int image) {
  Color paint = tone(image).mix(Color::hex(0x9A6235), 0.35f);
  Noise noise(static_cast<std::uint32_t>(image * 31 + 7));
  Shape body = cellShape(1.0f, 4.0f);
  c.fill(body, [&](float x, float y) {
    float grain = std::sin((y + noise.fractal(x * 0.08f, y * 0.3f, 3) * 14.0f) * 0.9f) * 0.5f + 0.5f;
    return paint.shade(-0.25f * grain + 0.08f);
  });
  c.fill(body.outline(2.4f), paint.shade(-0.55f));
  c.fill(Shape::roundRect(3.5f, 3.5f, 38.5f, 38.5f, 3).outline(1.0f), paint.shade(0.35f), 1.0f, Blend::Over, 0.6f);
  c.fill(mark(image, 9.0f).moved(0, 1.0f), paint.shade(0.4f), 1.0f, Blend::Over, 0.7f);
  c.fill(mark(image, 9.0f), paint.shade(-0.6f));
}

void neon(Canvas& c, int image) {
  Color glow = tone(image).shade(0.15f);
  Shape body = cellShape(1.0f, 6.0f);
  c.fill(body, Color::hex(0x120D26));
  c.fill(cellShape(4.5f, 4.0f).outline(1.5f), glow, 5.0f, Blend::Add, 0.7f);
  c.fill(cellShape(4.5f, 4.0f).outline(1.6f), glow.shade(0.5f));
  c.fill(mark(image, 8.5f).outline(1.6f), glow, 5.0f, Blend::Add, 0.8f);
  c.fill(mark(image, 8.5f).outline(1.6f), glow.shade(0.6f));
}

void metal(Canvas& c, int image) {
  Color tint = tone(image);
  Color steel = Color::hex(0xB8BEC8).mix(tint, 0.35f);
  Noise noise(static_cast<std::uint32_t>(image * 13 + 3));
  Shape body = cellShape(1.0f, 3.0f);
  c.fill(body, [&](float x, float y) {
    float brush = noise.at(x * 0.15f, y * 2.3f) * 0.16f - 0.08f;
    return steel.shade(brush + (21.0f - y) * 0.012f);
  });
  c.fill(body.outline(1.4f), steel.shade(-0.55f));
  c.fill(Shape::roundRect(2.5f, 2.5f, 39.5f, 39.5f, 2).outline(0.9f), kWhite, 1.0f, Blend::Over, 0.5f);
  for (Point p : {Point{6, 6}, Point{36, 6}, Point{6, 36}, Point{36, 36}}) {
    c.fill(Shape::circle(p, 2.0f), Paint::radial({p.x - 0.6f, p.y - 0.6f}, 2.4f, {{0.0f, kWhite}, {1.0f, steel.shade(-0.5f)}}));
  }
  c.fill(mark(image, 10.0f).grown(1.5f), steel.shade(-0.65f), 1.2f);
  c.fill(mark(image, 10.0f), Paint::vertical(11, 31, tint.shade(0.25f), tint.shade(-0.3f)));
}

void stone(Canvas& c, int image) {
  Color rock = tone(image).mix(Color::hex(0x8B8A86), 0.55f);
  Noise noise(static_cast<std::uint32_t>(image * 97 + 11));
  std::vector<Point> rim;
  for (int i = 0; i < 28; ++i) {
    float t = 6.2831853f * static_cast<float>(i) / 28.0f;
    float cx = std::cos(t), cy = std::sin(t);
    float k = 1.0f / std::max(std::abs(cx), std::abs(cy));  // square-ish outline
    float r = 19.5f - noise.hash(i, 3) * 1.6f;
    rim.push_back({kMid.x + cx * k * r * 0.94f + cx * 1.0f, kMid.y + cy * k * r * 0.94f + cy * 1.0f});
  }
  Shape body = Shape::polygon(rim);
  c.fill(body, [&](float x, float y) {
    float n = noise.fractal(x * 0.22f, y * 0.22f, 4);
    float speck = noise.hash(static_cast<int>(x), static_cast<int>(y)) > 0.93f ? -0.2f : 0.0f;
    return rock.shade((n - 0.5f) * 0.5f + speck + (21.0f - y) * 0.006f);
  });
  c.fill(body.outline(1.5f), rock.shade(-0.55f));
  c.fill(Shape::capsule({30, 4}, {34, 12}, 0.5f).united(Shape::capsule({34, 12}, {32, 17}, 0.45f)), rock.shade(-0.5f));
  c.fill(mark(image, 9.0f).moved(0.8f, 1.0f), rock.shade(0.45f));
  c.fill(mark(image, 9.0f), rock.shade(-0.5f).mix(tone(image), 0.35f));
}

void bubble(Canvas& c, int image) {
  Color base = tone(image);
  Shape body = Shape::circle(kMid, 19.5f);
  c.fill(body, Paint::radial({21, 23}, 20, {{0.0f, base.withAlpha(0.35f)}, {0.7f, base.withAlpha(0.7f)}, {1.0f, base.shade(-0.2f)}}));
  c.fill(body.outline(1.3f), base.shade(-0.35f));
  c.fill(mark(image, 9.0f).grown(1.2f), base.shade(-0.45f), 1.0f, Blend::Over, 0.8f);
  c.fill(mark(image, 9.0f), kWhite.withAlpha(0.9f));
  c.fill(Shape::ellipse({12, 9.5f}, 4.5f, 2.6f), kWhite.withAlpha(0.9f), 1.5f);
  c.fill(Shape::circle({31, 32}, 1.8f), kWhite.withAlpha(0.6f), 1.5f);
}

void glass(Canvas& c, int image) {
  Color base = tone(image);
  Shape body = cellShape(1.0f, 8.0f);
  c.fill(body, Paint::vertical(1, 41, base.withAlpha(0.55f), base.shade(-0.2f).withAlpha(0.7f)));
  c.fill(Shape::polygon({{1, 26}, {26, 1}, {34, 1}, {1, 34}}), kWhite.withAlpha(0.3f), 1.0f, Blend::Atop);
  c.fill(body.outline(2.0f), base.shade(0.55f).withAlpha(0.95f));
  c.fill(mark(image, 9.0f).outline(2.2f), kWhite.withAlpha(0.95f));
}

void cosmic(Canvas& c, int image) {
  Color base = tone(image);
  Noise noise(static_cast<std::uint32_t>(image * 53 + 5));
  Shape body = cellShape(1.0f, 6.0f);
  c.fill(body, [&](float x, float y) {
    float d = std::sqrt((x - 21) * (x - 21) + (y - 21) * (y - 21)) / 26.0f;
    float nebula = noise.fractal(x * 0.1f, y * 0.1f, 3);
    return Color::hex(0x0B0820).mix(base.shade(-0.15f), std::clamp(nebula * 1.2f - d * 0.5f, 0.0f, 1.0f));
  });
  c.fill(body, [&](float x, float y) {
    float h = noise.hash(static_cast<int>(x), static_cast<int>(y) * 7);
    return Color{1, 1, 1, h > 0.965f ? (h - 0.965f) * 25.0f : 0.0f};
  }, 1.0f, Blend::Atop);
  c.fill(body.outline(1.4f), base.shade(0.2f));
  c.fill(mark(image, 9.0f), base.shade(0.3f), 6.0f, Blend::Add, 0.7f);
  c.fill(mark(image, 9.0f), Paint::radial({21, 19}, 10, {{0.0f, kWhite}, {1.0f, base.shade(0.5f)}}));
}

using StylePainter = void (*)(Canvas&, int);
constexpr StylePainter kStyles[BlockPainter::skinCount] = {glossy, flat,  bevel, candy,  gem,   pixel, wood,
                                                           neon,   metal, stone, bubble, glass, cosmic};
const char* const kNames[BlockPainter::skinCount] = {"Glossy", "Flat",  "Bevel",  "Candy", "Gem",   "Pixel", "Wood",
                                                     "Neon",   "Metal", "Stone", "Bubble", "Glass", "Cosmic"};

void chainAcross(Canvas& c, Point from, Point to) {
  Color steel = Color::hex(0xC9CED8), dark = Color::hex(0x2D3140);
  const int links = 5;
  float dx = (to.x - from.x) / links, dy = (to.y - from.y) / links;
  for (int i = 0; i < links; ++i) {
    Point a{from.x + dx * (static_cast<float>(i) + 0.15f), from.y + dy * (static_cast<float>(i) + 0.15f)};
    Point b{from.x + dx * (static_cast<float>(i) + 0.85f), from.y + dy * (static_cast<float>(i) + 0.85f)};
    if (i % 2 == 0) {
      Shape link = Shape::capsule(a, b, 3.2f).outline(2.0f);
      c.fill(link.grown(0.9f), dark);
      c.fill(link, steel);
    } else {
      c.fill(Shape::capsule(a, b, 1.9f), dark);
      c.fill(Shape::capsule(a, b, 1.0f), steel.shade(0.3f));
    }
  }
}

void padlock(Canvas& c) {
  Color gold = Color::hex(0xF4C142), dark = Color::hex(0x3A2A10);
  c.fill(Shape::capsule({21, 19}, {21, 16}, 4.8f).outline(2.4f).minus(Shape::roundRect(10, 19, 32, 34, 0)), dark, 1.0f);
  c.fill(Shape::capsule({21, 19}, {21, 16}, 4.8f).outline(1.4f).minus(Shape::roundRect(10, 19, 32, 34, 0)), Color::hex(0xD9DDE5));
  Shape body = Shape::roundRect(14, 19, 28, 30, 2.5f);
  c.shadow(body, 0, 1.5f, 2.5f, 0.5f);
  c.fill(body.grown(1.0f), dark);
  c.fill(body, Paint::vertical(19, 30, gold.shade(0.35f), gold.shade(-0.2f)));
  c.fill(Shape::circle({21, 23.5f}, 1.6f).united(Shape::capsule({21, 24}, {21, 27}, 0.8f)), dark);
}
}  // namespace

sf::Image BlockPainter::block(int skin, int image) {
  Canvas c(size, size);
  kStyles[((skin % skinCount) + skinCount) % skinCount](c, image);
  return c.toImage();
}

sf::Image BlockPainter::highContrast(int image) {
  Canvas c(size, size);
  const Color base = tone(image);
  const Color black{0, 0, 0, 1};
  c.fill(Shape::roundRect(0, 0, S, S, 2.0f), black);
  c.fill(Shape::roundRect(3, 3, S - 3, S - 3, 2.0f), base.shade(0.1f));
  // A large mark, white on a black rim, reads on any colour and for any colour vision.
  c.fill(mark(image, 12.5f).grown(2.6f), black);
  c.fill(mark(image, 12.5f), kWhite);
  return c.toImage();
}

sf::Image BlockPainter::lock(int count) {
  Canvas c(size, size);
  chainAcross(c, {2, 2}, {40, 40});
  if (count >= 2) chainAcross(c, {40, 2}, {2, 40});
  padlock(c);
  return c.toImage();
}

std::string BlockPainter::styleName(int skin) { return kNames[((skin % skinCount) + skinCount) % skinCount]; }

}  // namespace art
