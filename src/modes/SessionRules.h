#pragma once
#include <array>

#include "engine/ModeRules.h"

// Everything in which the play screens of the modes differ around the shared flow of
// PlaySession, as ModeRules does for the engine: one mode a column.
struct SessionRules {
  // Where the result panel puts its three buttons, and which it shows.
  struct ResultButtons {
    float homeX;
    float replayX;
    float nextX;
    bool home;
    bool replay;
    bool next;
  };

  // The analytics event of a paid or watched continue, and whether the events carry the stage number.
  const char* continueEvent;
  bool eventsCarryLevel;
  // Presses of the next-stage button may ask for a store review.
  bool reviewPrompt;
  // The scenes home leads to, the first one the build has.
  std::array<const char*, 2> homeScenes;
  // A level file must say how often the fall speeds up; without one the mode keeps the last count.
  bool increaseSpeedRequired;
  // What the label over the board puts before the level's number.
  const char* levelLabelPrefix;
  // The result panel after a final loss and after a clear that stops for it.
  ResultButtons lossButtons;
  ResultButtons clearButtons;

  static const SessionRules& of(Mode mode);
};
