#pragma once
#include <string>
#include <vector>

#include "art/SpriteRecipes.h"

namespace art {

// Country flags "<code>-hd" for the country codes the game services report. "en" stands for every
// country without its own flag, and "-hd" (no code at all, as on the desktop) shares its globe.
class FlagPainter {
 public:
  static const std::vector<std::string>& codes();
  static SpriteRecipes all();
  static sf::Image flag(const std::string& code);
};

}  // namespace art
