#include "art/GameIconPainter.h"

#include <algorithm>

#include "art/Canvas.h"
#include "art/Glyph.h"

namespace art {
namespace {

// The picture is laid out on a 64-unit square and scaled to the size asked for.
constexpr float kUnits = 64.0f;
constexpr float kCell = 12.0f;
constexpr float kBoardLeft = 8.0f;
constexpr float kBoardTop = 7.0f;

struct Cell {
  int column;
  int row;
  int image;  // the colour of that piece in the game
};

// A T piece on its way down, and the stack it is about to complete: where it lands, its bar and
// its stem fill the two rows at once.
constexpr Cell kFalling[] = {{0, 0, 7}, {1, 0, 7}, {2, 0, 7}, {1, 1, 7}};
constexpr Cell kStack[] = {{0, 3, 1}, {2, 3, 5}, {3, 3, 4}, {3, 2, 3}};

class IconCanvas {
 public:
  explicit IconCanvas(int size) : canvas_(size, size), k_(static_cast<float>(size) / kUnits) {}

  void background() {
    const Shape plate = Shape::roundRect(u(2), u(2), u(62), u(62), u(13));
    canvas_.shadow(plate, 0, u(0.8f), u(1.6f), 0.45f);
    canvas_.fill(plate, Paint::vertical(u(2), u(62), Color::hex(0x34398F), Color::hex(0x12143A)));
    canvas_.fill(Shape::circle({u(32), u(20)}, u(30)), Color::hex(0x7C8CFF), u(40), Blend::Atop, 0.25f);
    canvas_.fill(plate.outline(std::max(u(1.2f), 1.0f)), Color{1, 1, 1, 1}, 1.0f, Blend::Over, 0.18f);
  }

  // A streak above the falling piece, so that it reads as moving even at 16 pixels.
  void trail() {
    for (int column = 0; column < 3; ++column) {
      const float x = kBoardLeft + kCell * static_cast<float>(column) + kCell * 0.5f;
      const Shape streak = Shape::capsule({u(x), u(3.5f)}, {u(x), u(kBoardTop - 1.0f)}, u(column == 1 ? 1.6f : 1.1f));
      canvas_.fill(streak, Paint::vertical(u(3.0f), u(kBoardTop), Color{1, 1, 1, 0.0f}, Color{1, 1, 1, 0.45f}));
    }
  }

  void cell(const Cell& at) {
    const float x0 = kBoardLeft + kCell * static_cast<float>(at.column) + 0.6f;
    const float y0 = kBoardTop + kCell * static_cast<float>(at.row) + 0.6f;
    const float side = kCell - 1.2f;
    const Color base = Glyph::color(at.image);
    const Shape body = Shape::roundRect(u(x0), u(y0), u(x0 + side), u(y0 + side), u(2.4f));
    canvas_.fill(body, Paint::vertical(u(y0), u(y0 + side), base.shade(0.28f), base.shade(-0.25f)));
    canvas_.fill(body.outline(std::max(u(0.7f), 0.8f)), base.shade(-0.5f));
    const Shape gloss = Shape::roundRect(u(x0 + 1.2f), u(y0 + 1.0f), u(x0 + side - 1.2f), u(y0 + side * 0.48f), u(1.8f));
    canvas_.fill(gloss, Paint::vertical(u(y0), u(y0 + side * 0.5f), Color{1, 1, 1, 0.55f}, Color{1, 1, 1, 0.06f}), 1.0f,
                 Blend::Atop);
  }

  sf::Image finish() const { return canvas_.toImage(); }

 private:
  float u(float units) const { return units * k_; }

  Canvas canvas_;
  float k_;
};

}  // namespace

sf::Image GameIconPainter::icon(int size) {
  if (size < minSize || size > maxSize) return {};
  IconCanvas c(size);
  c.background();
  c.trail();
  for (const Cell& at : kStack) c.cell(at);
  for (const Cell& at : kFalling) c.cell(at);
  return c.finish();
}

}  // namespace art
