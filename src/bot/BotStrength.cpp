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
