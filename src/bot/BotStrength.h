#pragma once

// How well the bot plays: how often it may press a control and how far it looks.
enum class BotStrength { Weak, Medium, Strong };

struct BotStrengthRules {
  // Frames between two presses; 1 presses on every frame.
  int framesPerPress;
  bool lookahead;
  bool usesHold;
  bool strongWeights;

  static BotStrengthRules of(BotStrength strength);
};
