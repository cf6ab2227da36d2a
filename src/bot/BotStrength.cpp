#include "bot/BotStrength.h"

BotStrengthRules BotStrengthRules::of(BotStrength strength) {
  switch (strength) {
    case BotStrength::Weak:
      return {8, false, false, false};
    case BotStrength::Medium:
      return {3, true, false, true};
    case BotStrength::Strong:
      break;
  }
  return {1, true, true, true};
}

std::optional<BotStrength> BotStrengthRules::named(const std::string& name) {
  for (BotStrength strength : {BotStrength::Weak, BotStrength::Medium, BotStrength::Strong}) {
    if (name == nameOf(strength)) return strength;
  }
  return std::nullopt;
}

const char* BotStrengthRules::nameOf(BotStrength strength) {
  switch (strength) {
    case BotStrength::Weak: return "weak";
    case BotStrength::Medium: return "medium";
    case BotStrength::Strong: break;
  }
  return "strong";
}
