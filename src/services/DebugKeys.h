#pragma once
#include "platform/Component.h"

// The developer's key: 0 erases every stored setting (the values in memory stay until the next
// start). One stray press would wipe a player's progress, so it exists only in runs started to
// debug, never in a player's game.
class DebugKeys : public sf::Component {
 public:
  static constexpr const char* objectName = "DebugKeys";

  // Puts the key in place for the rest of the run, across scene loads.
  static void install();

  void update(float dt) override;
};
