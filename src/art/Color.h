#pragma once
#include <algorithm>
#include <cstdint>

namespace art {

// A straight (not premultiplied) colour with float channels in 0..1; painting code mixes in floats
// and only the finished picture is quantised to 8 bits.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static constexpr Color rgb(int r, int g, int b, float a = 1.0f) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
  }
  static constexpr Color hex(std::uint32_t v, float a = 1.0f) {
    return rgb(static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>(v & 0xff), a);
  }

  Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Towards white (amount > 0) or black (amount < 0).
  Color shade(float amount) const {
    if (amount >= 0.0f) return mix(Color{1, 1, 1, a}, amount);
    return mix(Color{0, 0, 0, a}, -amount);
  }
  Color mix(const Color& o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
  }
};

}  // namespace art
