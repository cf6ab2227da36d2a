#include "art/BackgroundPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/Canvas.h"
#include "art/Noise.h"

namespace art {
namespace {
constexpr float FW = BackgroundPainter::width, FH = BackgroundPainter::height;
const Color kWhite{1, 1, 1, 1};

void sky(Canvas& c, std::vector<Paint::Stop> stops) {
  Paint p = Paint::linear({0, 0}, {0, FH}, std::move(stops));
  c.flood(p);
}

void bokeh(Canvas& c, std::uint32_t seed, int count, Color tint) {
  Noise n(seed);
  for (int i = 0; i < count; ++i) {
    float x = n.hash(i, 1) * FW, y = n.hash(i, 2) * FH, r = 30 + n.hash(i, 3) * 80;
    c.fill(Shape::circle({x, y}, r), tint, r * 0.4f, Blend::Add, 0.05f + n.hash(i, 4) * 0.09f);
  }
}

// A band of hills whose top follows a sum of sines, filled down to the bottom of the screen.
// Painted column by column: a polygon this wide would cost far more than the one edge it has.
void hills(Canvas& c, float base, float amplitude, float phase, Color top, Color bottom) {
  std::vector<float> ridge(static_cast<std::size_t>(BackgroundPainter::width));
  for (int x = 0; x < BackgroundPainter::width; ++x) {
    float fx = static_cast<float>(x) + 0.5f;
    ridge[static_cast<std::size_t>(x)] = base - amplitude * (std::sin(fx * 0.008f + phase) * 0.6f + std::sin(fx * 0.019f + phase * 2.1f) * 0.4f);
  }
  Paint shade = Paint::vertical(base - amplitude, FH, top, bottom);
  // The gradient is vertical: its colour is worked out once a row, not once a pixel.
  float row = -1.0f;
  Color rowColor = top;
  c.flood([&](float x, float y) {
    if (y != row) row = y, rowColor = shade(x, y);
    Color col = rowColor;
    col.a *= std::clamp(y - ridge[static_cast<std::size_t>(x)] + 0.5f, 0.0f, 1.0f);
    return col;
  }, Blend::Over, static_cast<int>(base - amplitude) - 1);
}

void fallingOutlines(Canvas& c, std::uint32_t seed, Color tint) {
  Noise n(seed);
  for (int i = 0; i < 14; ++i) {
    float x = n.hash(i, 5) * FW, y = n.hash(i, 6) * FH, s = 40 + n.hash(i, 7) * 50;
    c.fill(Shape::roundRect(x, y, x + s, y + s, s * 0.2f).outline(3), tint, 1.0f, Blend::Over, 0.07f + n.hash(i, 8) * 0.07f);
  }
}
}  // namespace

sf::Image BackgroundPainter::twilight() {
  Canvas c(width, height);
  sky(c, {{0.0f, Color::hex(0x1B1646)}, {0.55f, Color::hex(0x3B2A7A)}, {1.0f, Color::hex(0x6A3C93)}});
  bokeh(c, 11, 14, Color::hex(0xB99CFF));
  fallingOutlines(c, 12, Color::hex(0xD9CCFF));
  Noise n(13);
  for (int i = 0; i < 120; ++i) {
    float x = n.hash(i, 1) * FW, y = n.hash(i, 2) * FH * 0.7f;
    c.fill(Shape::circle({x, y}, 0.8f + n.hash(i, 3) * 1.4f), kWhite, 1.0f, Blend::Add, 0.3f + n.hash(i, 4) * 0.6f);
  }
  return c.toImage();
}

sf::Image BackgroundPainter::ocean() {
  Canvas c(width, height);
  sky(c, {{0.0f, Color::hex(0x0F5E7A)}, {0.5f, Color::hex(0x0D3F66)}, {1.0f, Color::hex(0x0A1E45)}});
  c.fill(Shape::ellipse({FW * 0.5f, -40}, 520, 380), Color::hex(0x7FF3FF), 360.0f, Blend::Add, 0.25f);
  for (int i = 0; i < 5; ++i) {
    float base = FH * (0.55f + 0.1f * static_cast<float>(i));
    Color deep = Color::hex(0x0A2A55).mix(Color::hex(0x12507A), static_cast<float>(4 - i) * 0.2f);
    hills(c, base, 26, static_cast<float>(i) * 1.7f, deep.withAlpha(0.55f), deep.shade(-0.3f).withAlpha(0.8f));
  }
  Noise n(21);
  for (int i = 0; i < 40; ++i) {
    float x = n.hash(i, 1) * FW, y = FH * 0.2f + n.hash(i, 2) * FH * 0.8f, r = 3 + n.hash(i, 3) * 9;
    c.fill(Shape::circle({x, y}, r).outline(1.5f), Color::hex(0xBFF6FF), 1.0f, Blend::Over, 0.25f);
  }
  return c.toImage();
}

sf::Image BackgroundPainter::sunset() {
  Canvas c(width, height);
  sky(c, {{0.0f, Color::hex(0x3A1C5C)}, {0.45f, Color::hex(0xC2457A)}, {0.7f, Color::hex(0xFF9A5A)}, {1.0f, Color::hex(0xFFD08A)}});
  c.fill(Shape::circle({FW * 0.62f, FH * 0.62f}, 120), Color::hex(0xFFE3A0), 140.0f, Blend::Add, 0.5f);
  c.fill(Shape::circle({FW * 0.62f, FH * 0.62f}, 95), Paint::vertical(FH * 0.62f - 95, FH * 0.62f + 95, Color::hex(0xFFF4C2), Color::hex(0xFFB36B)));
  hills(c, FH * 0.72f, 60, 0.5f, Color::hex(0x8C3A6E), Color::hex(0x5A2450));
  hills(c, FH * 0.8f, 45, 2.3f, Color::hex(0x5E2452), Color::hex(0x3A163C));
  hills(c, FH * 0.9f, 30, 4.1f, Color::hex(0x361436), Color::hex(0x220C26));
  return c.toImage();
}

sf::Image BackgroundPainter::titleSky() {
  Canvas c(width, height);
  sky(c, {{0.0f, Color::hex(0x4FA8FF)}, {0.6f, Color::hex(0x9AD3FF)}, {1.0f, Color::hex(0xDDF3FF)}});
  c.fill(Shape::circle({FW * 0.8f, FH * 0.14f}, 90), Color::hex(0xFFF6C8), 200.0f, Blend::Add, 0.55f);
  hills(c, FH * 0.82f, 50, 1.2f, Color::hex(0x8FDC7A), Color::hex(0x5BB85A));
  hills(c, FH * 0.9f, 35, 3.4f, Color::hex(0x5CC063), Color::hex(0x3C9A4E));
  return c.toImage();
}

sf::Image BackgroundPainter::playField() {
  Canvas c(width, height);
  sky(c, {{0.0f, Color::hex(0x23285E)}, {1.0f, Color::hex(0x10122E)}});
  // No outlined squares here: behind the pad they look like buttons that are missing.
  bokeh(c, 31, 10, Color::hex(0x7C8CFF));
  return c.toImage();
}

}  // namespace art
