#pragma once
#include "art/Color.h"
#include "art/Pictogram.h"
#include "art/SpriteRecipes.h"

namespace art {

// Buttons, pads, panels, frames and icons of the screens (everything without text in it).
class UiPainter {
 public:
  static SpriteRecipes buttons();
  static SpriteRecipes panels();
  static SpriteRecipes icons();

  // A rounded button face of the game's look; text pictures are drawn on top by the caller.
  static sf::Image buttonFace(int width, int height, Color color, bool pressed = false);
  static sf::Image coin(int size);
};

}  // namespace art
