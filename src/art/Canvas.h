#pragma once
#include <algorithm>
#include <vector>

#include "art/AlphaMask.h"
#include "art/Color.h"
#include "art/Paint.h"
#include "art/Shape.h"
#include "platform/Image.h"

namespace art {

enum class Blend {
  Over,   // normal painting
  Atop,   // only where the picture already has paint: textures and highlights inside a shape
  Add,    // light: glows and sparkles
  Erase,  // cut holes
};

// A picture being painted, kept in premultiplied floats so that layered anti-aliased edges,
// shadows and glows mix without banding; quantised once by toImage().
class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Fills a shape; `soft` is the width of the edge ramp in pixels (0 gives hard pixel-art edges,
  // large values give blurred shapes for shadows and glows).
  template <class PaintFn>
  void fill(const Shape& shape, const PaintFn& paint, float soft = 1.0f, Blend blend = Blend::Over, float opacity = 1.0f) {
    PixelBox b = clip(shape.bounds(soft));
    for (int y = b.y0; y < b.y1; ++y) {
      for (int x = b.x0; x < b.x1; ++x) {
        float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        float d = shape.distance(px, py);
        float cover = coverage(d, soft) * opacity;
        if (cover > 0.0f) {
          put(x, y, paint(px, py), cover, blend);
        } else {
          // A distance is never larger than the true one, so the pixels within it are empty too.
          x += std::max(0, static_cast<int>((d - soft * 0.5f) * 0.9f) - 1);
        }
      }
    }
  }
  void fill(const Shape& shape, Color color, float soft = 1.0f, Blend blend = Blend::Over, float opacity = 1.0f) {
    fill(shape, Paint(color), soft, blend, opacity);
  }
  // Every pixel of the picture (a full background), or of rows from `fromRow` down, painted with a
  // function of its position.
  template <class PaintFn>
  void flood(const PaintFn& paint, Blend blend = Blend::Over, int fromRow = 0) {
    for (int y = std::max(fromRow, 0); y < height_; ++y) {
      for (int x = 0; x < width_; ++x) put(x, y, paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 1.0f, blend);
    }
  }
  // A soft dark copy of the shape, offset, drawn under what comes next.
  void shadow(const Shape& shape, float dx, float dy, float blur, float opacity);

  // A coverage map placed with its top-left corner at (x, y), coloured by `paint`.
  template <class PaintFn>
  void fillMask(const AlphaMask& mask, int x, int y, const PaintFn& paint, Blend blend = Blend::Over, float opacity = 1.0f) {
    for (int my = 0; my < mask.height; ++my) {
      int ty = y + my;
      if (ty < 0 || ty >= height_) continue;
      for (int mx = 0; mx < mask.width; ++mx) {
        int tx = x + mx;
        if (tx < 0 || tx >= width_) continue;
        float cover = mask.alpha[static_cast<std::size_t>(my) * mask.width + mx] * opacity;
        if (cover > 0.0f) put(tx, ty, paint(static_cast<float>(tx) + 0.5f, static_cast<float>(ty) + 0.5f), cover, blend);
      }
    }
  }
  void fillMask(const AlphaMask& mask, int x, int y, Color color, Blend blend = Blend::Over, float opacity = 1.0f) {
    fillMask(mask, x, y, Paint(color), blend, opacity);
  }

  // Another picture drawn over this one, each source pixel covering `scale` x `scale` pixels.
  void drawImage(const sf::Image& image, int x, int y, int scale = 1, float opacity = 1.0f);
  // A picture drawn smoothly resized into the box (bilinear), for thumbnails.
  void drawImageScaled(const sf::Image& image, float x, float y, float w, float h);

  sf::Image toImage() const;

 private:
  struct Pixel {
    float r, g, b, a;  // premultiplied
  };

  static float coverage(float distance, float soft) {
    if (soft <= 0.0f) return distance <= 0.0f ? 1.0f : 0.0f;
    return std::clamp(0.5f - distance / soft, 0.0f, 1.0f);
  }
  PixelBox clip(PixelBox b) const {
    return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, width_), std::min(b.y1, height_)};
  }
  void put(int x, int y, const Color& c, float cover, Blend blend);

  int width_;
  int height_;
  std::vector<Pixel> pixels_;
};

}  // namespace art
