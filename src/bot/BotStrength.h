#pragma once
#include <optional>
#include <string>

// How well the bot plays: how often it may press a control and how far it looks.
enum class BotStrength { Weak, Medium, Strong };

struct BotStrengthRules {
  // Frames between two presses; 1 presses on every frame.
  int framesPerPress;
  bool lookahead;
  bool usesHold;
  bool strongWeights;

  static BotStrengthRules of(BotStrength strength);
  // "weak", "medium" or "strong".
  static const char* nameOf(BotStrength strength);
  // The strength of that name; none for any other text.
  static std::optional<BotStrength> named(const std::string& name);
};
