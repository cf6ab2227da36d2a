#pragma once
#include <string>

// One stage (or arcade level) played by the strong bot through its scene, headless, with no
// continue: won when both missions are done within the piece budget. The missions set the bot's
// weights as they go. The level files come from the assets folder set in sf::Assets.
struct StagePlay {
  bool won = false;
  int pieces = 0;

  static StagePlay play(int stage, int seed, int pieceBudget);
  // Arcade level 1 to 30, played as the round of that number.
  static StagePlay playArcade(int level, int seed, int pieceBudget);

 private:
  static StagePlay playScene(const char* scene, int level, int seed, int pieceBudget);
};
