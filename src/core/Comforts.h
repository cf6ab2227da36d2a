#pragma once
#include "core/ControlBindings.h"

namespace sf {
class Prefs;
}  // namespace sf

// The player's comforts beside the game's own options: the ghost piece, the hard drop, the
// high-contrast cells, the larger play-screen text, whether the first game has shown its keys,
// and the key bindings. Loaded with the global state; changed only through Progress.
class Comforts {
 public:
  static inline int ghost = 1;
  static inline int hardDrop = 0;
  static inline int highContrast = 0;
  static inline int largeText = 0;
  static inline int keysShown = 0;
  static inline ControlBindings bindings;

  static void load(sf::Prefs& prefs);
  static void resetToInitial();
};
