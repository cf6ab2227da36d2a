#pragma once
#include <string>

// One stage played by the strong bot through the stage scene, headless, with no continue: won when
// both missions are done within the piece budget. The missions set the bot's weights as they go.
// The level files come from the assets folder set in sf::Assets.
struct StagePlay {
  bool won = false;
  int pieces = 0;

  static StagePlay play(int stage, int seed, int pieceBudget);
};
