#pragma once
#include <string>

#include "platform/ui/Sprite.h"

namespace sf {

// A whole picture such as a background or a downloaded image, stretched to its set size.
class TextureView : public Sprite {
 public:
  using Sprite::Sprite;
};

}  // namespace sf
