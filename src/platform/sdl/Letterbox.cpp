#include "platform/sdl/Letterbox.h"

#include <algorithm>

namespace sf {

Letterbox::Letterbox(int outputWidth, int outputHeight) {
  const float w = static_cast<float>(std::max(outputWidth, 1));
  const float h = static_cast<float>(std::max(outputHeight, 1));
  scale_ = std::min(w / referenceWidth, h / referenceHeight);
  left_ = (w - referenceWidth * scale_) * 0.5f;
  top_ = (h - referenceHeight * scale_) * 0.5f;
}

Vec3 Letterbox::toReference(float px, float py) const {
  return {(px - left_) / scale_ - referenceWidth * 0.5f, referenceHeight * 0.5f - (py - top_) / scale_, 0.0f};
}

}  // namespace sf
