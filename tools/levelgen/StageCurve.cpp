#include "StageCurve.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The stage at which each mission kind is brought in, on a stage of its own; the colour kinds
// 11 to 17 share one entry.
struct Introduction {
  int stage;
  int kind;
};
constexpr std::array<Introduction, 8> introductions{{
    {1, 2}, {6, 1}, {11, 3}, {16, 8}, {21, 11}, {31, 4}, {41, 19}, {61, 5},
}};

constexpr int firstPair = 51;
constexpr int firstSpeedUp = 26;
constexpr int firstGarbageRow = 36;
constexpr int firstGarbageCell = 56;
constexpr int firstLock = 24;
constexpr int firstDoubleLock = 121;

void offerKind(LevelPlan& plan, int kind) {
  if (kind == 11) {
    for (int k = 11; k <= 17; ++k) plan.kinds.push_back(k);
  } else {
    plan.kinds.push_back(kind);
  }
}

// Fast growth early, where players spend most of their time learning, flattening out later.
double globalTension(int number) {
  return std::log1p(static_cast<double>(number - 1) / 40.0) / std::log1p(static_cast<double>(StageCurve::stages - 1) / 40.0);
}

}  // namespace

double StageCurve::wave(int number) {
  static constexpr std::array<double, 10> shape{-1.0, -0.6, -0.3, -0.1, 0.1, 0.3, -0.2, 0.4, 0.6, 1.0};
  return shape[static_cast<std::size_t>((number - 1) % 10)];
}

LevelPlan StageCurve::stage(int number) {
  LevelPlan plan;
  plan.number = number;
  plan.difficulty = std::clamp(globalTension(number) + 0.04 * wave(number), 0.0, 1.0);
  for (const Introduction& intro : introductions) {
    if (number >= intro.stage) offerKind(plan, intro.kind);
    if (number == intro.stage) plan.introduces = intro.kind;
  }
  plan.pairChance = number < firstPair ? 0.0 : std::clamp(0.25 + (number - firstPair) / 300.0, 0.0, 0.88);
  plan.speedUps = number >= firstSpeedUp;
  plan.garbageRows = number >= firstGarbageRow;
  plan.garbageCells = number >= firstGarbageCell;
  plan.locks = number >= firstLock;
  plan.doubleLocks = number >= firstDoubleLock;
  return plan;
}

LevelPlan StageCurve::arcade(int level) {
  LevelPlan plan;
  plan.number = 10000 + level;
  plan.arcade = true;
  plan.sprint = level >= firstSprint && level <= lastSprint;
  // The arcade runs through the stage curve's first two thirds in thirty rounds.
  plan.difficulty = plan.sprint ? 0.15 + 0.02 * (level - firstSprint) : std::min(0.08 + 0.032 * (level - 1), 0.75);
  // The run meets the kinds in the stages' order, a round or two apart.
  static constexpr std::array<int, 8> arcadeIntroduction{1, 2, 3, 4, 5, 6, 8, 10};
  for (std::size_t i = 0; i < introductions.size(); ++i) {
    if (level >= arcadeIntroduction[i]) offerKind(plan, introductions[i].kind);
  }
  if (plan.sprint) {
    // Quick goals that a fast fall still allows: rows, doubles, a score, a colour.
    plan.kinds = {2, 2, 3, 1, 12, 14, 16};
  }
  plan.pairChance = level <= 3 || plan.sprint ? 0.0 : 0.7;
  plan.speedUps = !plan.sprint && level >= 4;
  plan.garbageRows = !plan.sprint && level >= 6;
  plan.garbageCells = !plan.sprint && level >= 9;
  plan.locks = !plan.sprint && level >= 5;
  plan.doubleLocks = !plan.sprint && level >= 12;
  return plan;
}
