#pragma once
#include <string>

#include "platform/ui/Widget.h"

namespace sf {

// A picture from the sprite library, by name, drawn at its natural pixel size unless sized.
class Sprite : public Widget {
 public:
  Sprite() = default;
  explicit Sprite(std::string name, int drawDepth = 0) : spriteName(std::move(name)) { depth = drawDepth; }

  std::string spriteName;

  float width() const override;
  float height() const override;
  // The picture's name and which version of it the library holds.
  void addLook(LookHash& look) const override;
  // Drops any set size, back to the natural size of the picture.
  void makePixelPerfect() { setSize(0.0f, 0.0f); }
};

}  // namespace sf
