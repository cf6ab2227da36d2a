#include "LevelDesigner.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "StageCurve.h"

namespace {

int rounded(double v) { return static_cast<int>(std::lround(v)); }

bool isColour(int kind) { return kind >= 11 && kind <= 17; }
bool isMultiRow(int kind) { return kind >= 3 && kind <= 5; }

// How often a kind is picked once it is on offer; the seven colours share one weight.
double weight(int kind) {
  switch (kind) {
    case 2: return 3.0;
    case 1: return 2.0;
    case 3: return 2.0;
    case 8: return 2.5;
    case 4: return 1.3;
    case 19: return 1.3;
    case 5: return 0.9;
    default: return isColour(kind) ? 3.0 / 7.0 : 0.0;
  }
}

// Two missions should pull in different directions, not ask for two kinds of the same thing.
bool goodPair(int first, int second) {
  if (first == second) return false;
  if (isMultiRow(first) && isMultiRow(second)) return false;
  return !(isColour(first) && isColour(second));
}

double arcadeCountFactor(const LevelPlan& plan) {
  if (!plan.arcade) return 1.0;
  return plan.sprint ? 0.5 : 0.7;
}

int arcadeLevel(const LevelPlan& plan) { return plan.number - 10000; }

}  // namespace

DesignedLevel LevelDesigner::design(const LevelPlan& plan, std::uint64_t seed, int attempt) {
  LevelRng rng(seed, plan.number, attempt);
  DesignedLevel design;
  design.number = plan.number;
  pace(plan, rng, design);
  const Kinds kinds = chooseKinds(plan, rng);
  garbage(plan, rng, kinds, design);
  design.board = BoardBuilder::build(boardFor(plan, rng, kinds), rng);
  const bool paired = kinds.second != 0;
  design.mission1 = {kinds.first, countFor(kinds.first, plan, rng, design, paired)};
  if (paired) design.mission2 = {kinds.second, countFor(kinds.second, plan, rng, design, paired)};
  return design;
}

void LevelDesigner::pace(const LevelPlan& plan, LevelRng& rng, DesignedLevel& design) {
  const double d = plan.difficulty;
  if (plan.arcade) {
    const int level = arcadeLevel(plan);
    design.startSpeed = plan.sprint ? 62 + 2 * (level - StageCurve::firstSprint) : level == StageCurve::arcadeLevels ? 82 : 15 + 2.5 * (level - 1);
    // After the last round the sprint levels come back ever faster; a bound of 0.06 s lets them.
    design.maxSpeed = plan.sprint ? 94 : std::min(90.0, design.startSpeed + 10);
  } else {
    design.startSpeed = std::clamp(3.0 + 62.0 * std::pow(d, 1.15) + 3.0 * StageCurve::wave(plan.number) + rng.range(-3, 3) * 0.5, 2.0, 80.0);
    design.maxSpeed = std::min(90.0, std::round(design.startSpeed + 10.0 + 10.0 * d));
  }
  if (plan.speedUps && rng.chance(0.35 + 0.5 * d)) {
    design.increaseSpeed = std::max(8, rounded(30.0 - 16.0 * d) + rng.range(-3, 3));
    design.upSpeed = 1.0 + std::round(4.0 * d) / 2.0;
  }
}

void LevelDesigner::garbage(const LevelPlan& plan, LevelRng& rng, const Kinds& kinds, DesignedLevel& design) {
  const double d = plan.difficulty;
  const bool finale = plan.arcade && arcadeLevel(plan) == StageCurve::arcadeLevels;
  if (plan.garbageRows && (finale || rng.chance(0.1 + 0.6 * d) || (kinds.has(19) && rng.chance(0.7)))) {
    design.lineUp = std::max(7, rounded(20.0 - 10.0 * d) + rng.range(-2, 2));
  }
  if (plan.garbageCells && rng.chance(0.05 + 0.5 * d)) design.makeBlock = std::max(4, rounded(14.0 - 7.0 * d) + rng.range(-2, 2));
}

LevelDesigner::Kinds LevelDesigner::chooseKinds(const LevelPlan& plan, LevelRng& rng) {
  Kinds kinds;
  if (plan.introduces != 0) {
    kinds.first = plan.introduces == 11 ? 11 + rng.below(7) : plan.introduces;
    return kinds;
  }
  kinds.first = pickKind(plan, rng, 0);
  if (rng.chance(plan.pairChance)) kinds.second = pickKind(plan, rng, kinds.first);
  return kinds;
}

// A kind by weight among those on offer; 0 when none goes with `other`.
int LevelDesigner::pickKind(const LevelPlan& plan, LevelRng& rng, int other) {
  std::vector<std::pair<int, double>> offer;
  double total = 0;
  for (int kind : plan.kinds) {
    if (other != 0 && !goodPair(other, kind)) continue;
    const double w = plan.sprint ? 1.0 : weight(kind);
    offer.emplace_back(kind, w);
    total += w;
  }
  if (offer.empty()) return 0;
  double roll = rng.unit() * total;
  for (const auto& [kind, w] : offer) {
    if (roll < w) return kind;
    roll -= w;
  }
  return offer.back().first;
}

BoardRequest LevelDesigner::boardFor(const LevelPlan& plan, LevelRng& rng, const Kinds& kinds) {
  const double d = plan.difficulty;
  BoardRequest request;
  const double wave = plan.arcade ? 0.0 : StageCurve::wave(plan.number);
  // Late stages still vary: some tall and some low, so speed and garbage carry the tension too.
  // An arcade run plays round after round without a rest, so its boards stay a little lower.
  const double span = plan.arcade ? 4.0 : 5.0;
  request.height = plan.sprint ? rng.range(1, 3) : std::clamp(rounded(1.5 + d * (span + span * rng.unit()) + 1.2 * wave), 2, 11);
  if (kinds.has(5)) request.height = std::max(request.height, 5);
  if (kinds.has(4)) request.height = std::max(request.height, 4);
  request.shape = chooseShape(plan, rng, kinds);
  // Neighbouring stages show different pictures: seven on from the stage before, give or take one.
  request.picture = plan.number * 7 + rng.below(2);
  // Loose shapes hide many covered holes; tall ones would be a chore to dig through.
  if (request.shape == BoardShapes::Kind::Checkered || request.shape == BoardShapes::Kind::Scatter) request.height = std::min(request.height, 7);
  if (kinds.has(19)) request.garbageRows = rng.range(1, 2 + rounded(2.0 * d));
  else if (plan.garbageRows && rng.chance(0.15 * d)) request.garbageRows = 1;
  if (kinds.has(8)) request.eightCells = 2 + rounded(7.0 * d) + rng.range(0, 2);
  if (isColour(kinds.first)) request.colourImage = kinds.first - 10;
  if (isColour(kinds.second)) request.colourImage = kinds.second - 10;
  if (plan.locks && rng.chance(0.3 + 0.5 * d)) {
    request.lockShare = std::clamp(0.03 + 0.15 * d, 0.0, 0.18);
    request.doubleLocks = plan.doubleLocks ? std::clamp(0.1 + 0.4 * d, 0.0, 0.5) : 0.0;
  }
  return request;
}

BoardShapes::Kind LevelDesigner::chooseShape(const LevelPlan& plan, LevelRng& rng, const Kinds& kinds) {
  using K = BoardShapes::Kind;
  // Several rows at once want a well to drop a long piece into.
  if ((kinds.has(5) && rng.chance(0.7)) || (kinds.has(4) && rng.chance(0.4))) return K::Well;
  if (!plan.arcade && plan.number <= 10) {
    // The first stages keep low; a picture, taller than those, waits for stage 6.
    static constexpr K gentle[] = {K::Layers, K::Staircase, K::Towers, K::Valley, K::Mountain, K::Picture};
    return gentle[rng.below(plan.number <= 5 ? 5 : 6)];
  }
  if (plan.sprint) {
    static constexpr K flat[] = {K::Layers, K::Staircase, K::Valley, K::Bricks, K::Scatter};
    return flat[rng.below(5)];
  }
  return static_cast<K>(rng.below(static_cast<int>(K::count)));
}

int LevelDesigner::countFor(int kind, const LevelPlan& plan, LevelRng& rng, const DesignedLevel& design, bool paired) {
  const double d = plan.difficulty;
  const double f = (paired ? 0.75 : 1.0) * arcadeCountFactor(plan);
  switch (kind) {
    case 1: return std::max(500, 100 * rounded((700.0 + 5300.0 * d) * f / 100.0) + 100 * rng.range(-2, 2));
    case 2: return std::max(3, rounded((4.0 + 16.0 * d) * f) + rng.range(0, 2));
    case 3: return std::max(1, rounded((1.0 + 4.0 * d) * f));
    case 4: return std::max(1, rounded((1.0 + 2.0 * d) * (paired ? 0.75 : 1.0)));
    case 5: return d > 0.55 && !paired && !plan.arcade ? 2 : 1;
    case 8: return BoardBuilder::count(design.board, 8);
    case 19: {
      const int onBoard = BoardBuilder::count(design.board, 9);
      const int fromRules = (design.lineUp > 0 ? rounded((4.0 + 8.0 * d) * f) : 0) + (design.makeBlock > 0 ? 2 : 0);
      const int wanted = std::max(3, rounded(onBoard * (0.5 + 0.3 * d)) + fromRules);
      // Without garbage rules only the board's garbage can be cleared away.
      return fromRules == 0 ? std::min(wanted, onBoard) : wanted;
    }
    default: {
      const int onBoard = BoardBuilder::count(design.board, kind - 10);
      return std::max(3, rounded(onBoard * (0.5 + 0.3 * d)) + rounded((2.0 + 6.0 * d) * f));
    }
  }
}
