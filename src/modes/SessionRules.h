#pragma once
#include <array>

#include "engine/ModeRules.h"

// Everything in which the play screens of the modes differ around the shared flow of
// PlaySession, as ModeRules does for the engine: one mode a column.
struct SessionRules {
  // The analytics event of a paid or watched continue, and whether the events carry the stage number.
  const char* continueEvent;
  bool eventsCarryLevel;
  // Presses of the next-stage button may ask for a store review.
  bool reviewPrompt;
  // The scenes home leads to, the first one the build has.
  std::array<const char*, 2> homeScenes;

  static const SessionRules& of(Mode mode);
};
