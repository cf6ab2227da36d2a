#pragma once
#include <cstdint>
#include <functional>

#include "bot/BotSpeaker.h"

// One battle of two bots over the in-process relay, from the search to the result: the first
// bot opens the room, the second joins it, and both speak the battle messages to each other at
// 60 frames a second of simulated time. Pure and quick; for measuring one strength against
// another.
class BotDuel {
 public:
  enum class Winner { First, Second, Neither };
  struct Outcome {
    Winner winner = Winner::Neither;
    float seconds = 0.0f;
    int firstPieces = 0;
    int secondPieces = 0;
  };
  // Told the share of the time limit played so far, now and then.
  using Progress = std::function<void(double fraction)>;

  static Outcome play(BotStrength first, BotStrength second, std::uint64_t seed, float maxSeconds,
                      const Progress& progress = {});
};
