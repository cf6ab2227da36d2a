#include "art/FlagPainter.h"

#include <cmath>

#include "art/Canvas.h"
#include "art/Pictogram.h"

namespace art {
namespace {
constexpr int W = 72, H = 48;
constexpr float FW = 72.0f, FH = 48.0f;
const Color kWhite{1, 1, 1, 1};

// Flag cloth painting: the first band fills the cloth, later ones are clipped to it.
void band(Canvas& c, float x0, float y0, float x1, float y1, Color color) {
  c.fill(Shape::roundRect(x0, y0, x1, y1, 0), color, 0.8f, Blend::Atop);
}
void horizontal(Canvas& c, std::initializer_list<std::pair<float, Color>> bands) {
  float total = 0, y = 0;
  for (auto& b : bands) total += b.first;
  for (auto& b : bands) {
    float h = b.first / total * FH;
    band(c, 0, y, FW, y + h, b.second);
    y += h;
  }
}
void vertical(Canvas& c, std::initializer_list<Color> colors) {
  float x = 0, w = FW / static_cast<float>(colors.size());
  for (const Color& col : colors) {
    band(c, x, 0, x + w, FH, col);
    x += w;
  }
}
void star(Canvas& c, Point p, float r, Color color, float turn = -90.0f) {
  c.fill(Shape::star(p, 5, r, r * 0.4f, turn), color, 1.0f, Blend::Atop);
}

void korea(Canvas& c) {
  Point m{36, 24};
  Color red = Color::hex(0xCD2E3A), blue = Color::hex(0x0047A0), black = Color::hex(0x111111);
  c.fill(Shape::circle(m, 11), blue, 1.0f, Blend::Atop);
  Shape upper = Shape::circle(m, 11).minus(Shape::roundRect(20, 24, 52, 40, 0)).united(Shape::circle({30.5f, 24}, 5.5f)).minus(Shape::circle({41.5f, 24}, 5.5f));
  c.fill(upper, red, 1.0f, Blend::Atop);
  const float kPi = 3.14159265f;
  const Point corners[4] = {{14, 10}, {58, 38}, {58, 10}, {14, 38}};
  for (int k = 0; k < 4; ++k) {
    float a = (k < 2 ? 56.0f : -56.0f) * kPi / 180.0f;
    float dx = std::cos(a), dy = std::sin(a);
    for (int i = -1; i <= 1; ++i) {
      Point p{corners[k].x + std::cos(a + kPi / 2) * 0.0f + dx * static_cast<float>(i) * 3.2f, corners[k].y + dy * static_cast<float>(i) * 3.2f};
      float ex = -dy * 5.0f, ey = dx * 5.0f;
      c.fill(Shape::capsule({p.x - ex, p.y - ey}, {p.x + ex, p.y + ey}, 0.9f), black, 1.0f, Blend::Atop);
    }
  }
}

void india(Canvas& c) {
  horizontal(c, {{1, Color::hex(0xFF9933)}, {1, kWhite}, {1, Color::hex(0x138808)}});
  Color navy = Color::hex(0x000080);
  c.fill(Shape::circle({36, 24}, 6).outline(1.2f), navy, 1.0f, Blend::Atop);
  for (int i = 0; i < 12; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 12.0f;
    c.fill(Shape::capsule({36, 24}, {36 + std::cos(a) * 6, 24 + std::sin(a) * 6}, 0.35f), navy, 1.0f, Blend::Atop);
  }
}

void taiwan(Canvas& c) {
  band(c, 0, 0, 36, 24, Color::hex(0x000095));
  c.fill(Shape::star({18, 12}, 12, 8, 5, -90), kWhite, 1.0f, Blend::Atop);
  c.fill(Shape::circle({18, 12}, 4.4f), Color::hex(0x000095), 1.0f, Blend::Atop);
  c.fill(Shape::circle({18, 12}, 3.6f), kWhite, 1.0f, Blend::Atop);
}

void globe(Canvas& c) {
  c.fill(Shape::roundRect(0, 0, FW, FH, 0), Paint::vertical(0, FH, Color::hex(0x5AA9FF), Color::hex(0x2F66D6)), 1.0f, Blend::Atop);
  c.fill(Pictogram::shape(Symbol::Globe, {36, 24}, 19), kWhite, 1.0f, Blend::Atop, 0.95f);
}

void paintCloth(Canvas& c, const std::string& code) {
  Color red = Color::hex(0xDA251D), yellow = Color::hex(0xFFDE00);
  if (code == "kr") return korea(c);
  if (code == "jp") return c.fill(Shape::circle({36, 24}, 13), Color::hex(0xBC002D), 1.0f, Blend::Atop);
  if (code == "cn") {
    band(c, 0, 0, FW, FH, red);
    star(c, {13, 12}, 7.5f, yellow);
    const Point small[4] = {{25, 5}, {29, 10}, {29, 17}, {25, 22}};
    for (Point p : small) star(c, p, 2.4f, yellow, 0);
    return;
  }
  if (code == "de") return horizontal(c, {{1, Color::hex(0x111111)}, {1, Color::hex(0xDD0000)}, {1, Color::hex(0xFFCE00)}});
  if (code == "es") return horizontal(c, {{1, Color::hex(0xAA151B)}, {2, Color::hex(0xF1BF00)}, {1, Color::hex(0xAA151B)}});
  if (code == "fr") return vertical(c, {Color::hex(0x0055A4), kWhite, Color::hex(0xEF4135)});
  if (code == "id") return horizontal(c, {{1, Color::hex(0xCE1126)}, {1, kWhite}});
  if (code == "in") return india(c);
  if (code == "it") return vertical(c, {Color::hex(0x009246), kWhite, Color::hex(0xCE2B37)});
  if (code == "pt") {
    band(c, 0, 0, 29, FH, Color::hex(0x006600));
    band(c, 29, 0, FW, FH, Color::hex(0xFF0000));
    c.fill(Shape::circle({29, 24}, 9).outline(2.5f), yellow, 1.0f, Blend::Atop);
    c.fill(Shape::roundRect(25, 18, 33, 29, 3), kWhite, 1.0f, Blend::Atop);
    c.fill(Shape::roundRect(25, 18, 33, 29, 3).outline(1.2f), Color::hex(0xFF0000), 1.0f, Blend::Atop);
    return;
  }
  if (code == "ru") return horizontal(c, {{1, kWhite}, {1, Color::hex(0x0039A6)}, {1, Color::hex(0xD52B1E)}});
  if (code == "th") return horizontal(c, {{1, Color::hex(0xA51931)}, {1, kWhite}, {2, Color::hex(0x2D2A4A)}, {1, kWhite}, {1, Color::hex(0xA51931)}});
  if (code == "tw") {
    band(c, 0, 0, FW, FH, Color::hex(0xFE0000));
    return taiwan(c);
  }
  if (code == "vi") {
    band(c, 0, 0, FW, FH, red);
    return star(c, {36, 25}, 13, yellow);
  }
  globe(c);
}
}  // namespace

const std::vector<std::string>& FlagPainter::codes() {
  static const std::vector<std::string> list = {"kr", "jp", "cn", "de", "es", "fr", "id", "in",
                                                "it", "pt", "ru", "th", "tw", "vi", "en"};
  return list;
}

sf::Image FlagPainter::flag(const std::string& code) {
  Canvas c(W, H);
  Shape cloth = Shape::roundRect(2, 2, FW - 2, FH - 2, 6);
  c.fill(cloth, kWhite);
  paintCloth(c, code);
  c.fill(Shape::roundRect(2, 2, FW - 2, FH * 0.5f, 6), Paint::vertical(2, FH * 0.5f, kWhite.withAlpha(0.3f), kWhite.withAlpha(0.0f)), 1.0f, Blend::Atop);
  c.fill(cloth.outline(1.2f), Color::hex(0x000000, 0.35f));
  return c.toImage();
}

SpriteRecipes FlagPainter::all() {
  SpriteRecipes out;
  for (const std::string& code : codes()) out.emplace_back(code + "-hd", [=] { return flag(code); });
  out.emplace_back("-hd", [=] { return flag(""); });
  return out;
}

}  // namespace art
