#include "art/Canvas.h"

#include <cmath>

namespace art {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, Pixel{0, 0, 0, 0}) {}

void Canvas::shadow(const Shape& shape, float dx, float dy, float blur, float opacity) {
  fill(shape.moved(dx, dy), Color{0.0f, 0.0f, 0.04f, 1.0f}, std::max(blur, 1.0f), Blend::Over, opacity);
}

void Canvas::drawImage(const sf::Image& image, int x, int y, int scale, float opacity) {
  for (int sy = 0; sy < image.height; ++sy) {
    for (int sx = 0; sx < image.width; ++sx) {
      const std::uint8_t* p = image.at(sx, sy);
      if (p[3] == 0) continue;
      Color c = Color::rgb(p[0], p[1], p[2], static_cast<float>(p[3]) / 255.0f);
      for (int ky = 0; ky < scale; ++ky) {
        int ty = y + sy * scale + ky;
        if (ty < 0 || ty >= height_) continue;
        for (int kx = 0; kx < scale; ++kx) {
          int tx = x + sx * scale + kx;
          if (tx >= 0 && tx < width_) put(tx, ty, c, opacity);
        }
      }
    }
  }
}

void Canvas::drawImageScaled(const sf::Image& image, float x, float y, float w, float h) {
  if (image.empty()) return;
  PixelBox b = clip({static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), static_cast<int>(std::ceil(x + w)),
                     static_cast<int>(std::ceil(y + h))});
  for (int ty = b.y0; ty < b.y1; ++ty) {
    for (int tx = b.x0; tx < b.x1; ++tx) {
      float u = (static_cast<float>(tx) + 0.5f - x) / w * static_cast<float>(image.width) - 0.5f;
      float v = (static_cast<float>(ty) + 0.5f - y) / h * static_cast<float>(image.height) - 0.5f;
      if (u < -0.5f || v < -0.5f || u > static_cast<float>(image.width) - 0.5f || v > static_cast<float>(image.height) - 0.5f) continue;
      int u0 = std::clamp(static_cast<int>(std::floor(u)), 0, image.width - 1), v0 = std::clamp(static_cast<int>(std::floor(v)), 0, image.height - 1);
      int u1 = std::min(u0 + 1, image.width - 1), v1 = std::min(v0 + 1, image.height - 1);
      float fu = std::clamp(u - static_cast<float>(u0), 0.0f, 1.0f), fv = std::clamp(v - static_cast<float>(v0), 0.0f, 1.0f);
      float acc[4] = {0, 0, 0, 0};
      const int us[2] = {u0, u1}, vs[2] = {v0, v1};
      const float wu[2] = {1.0f - fu, fu}, wv[2] = {1.0f - fv, fv};
      for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
          const std::uint8_t* p = image.at(us[i], vs[j]);
          float wgt = wu[i] * wv[j], a = static_cast<float>(p[3]) / 255.0f;
          acc[0] += static_cast<float>(p[0]) / 255.0f * a * wgt;
          acc[1] += static_cast<float>(p[1]) / 255.0f * a * wgt;
          acc[2] += static_cast<float>(p[2]) / 255.0f * a * wgt;
          acc[3] += a * wgt;
        }
      }
      if (acc[3] <= 0.0f) continue;
      put(tx, ty, Color{acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3]}, 1.0f);
    }
  }
}

sf::Image Canvas::toImage() const {
  sf::Image out(width_, height_);
  std::uint8_t* o = out.rgba.data();
  // Without branches, so that the whole picture converts in one straight pass; an empty pixel
  // (alpha 0) comes out as 0 in every channel.
  for (std::size_t i = 0; i < pixels_.size(); ++i, o += 4) {
    const Pixel& p = pixels_[i];
    float k = p.a > 0.0f ? 255.0f / p.a : 0.0f;
    o[0] = static_cast<std::uint8_t>(static_cast<int>(std::min(p.r * k, 255.0f) + 0.5f));
    o[1] = static_cast<std::uint8_t>(static_cast<int>(std::min(p.g * k, 255.0f) + 0.5f));
    o[2] = static_cast<std::uint8_t>(static_cast<int>(std::min(p.b * k, 255.0f) + 0.5f));
    o[3] = static_cast<std::uint8_t>(static_cast<int>(std::clamp(p.a, 0.0f, 1.0f) * 255.0f + 0.5f));
  }
  return out;
}

}  // namespace art
