#pragma once
#include <cstdint>

#include "BoardBuilder.h"
#include "LevelPlan.h"
#include "LevelRng.h"
#include "DesignedLevel.h"

// Designs one level from its place on the curve: speeds, garbage rules, missions and a starting
// board that serves the missions. The same seed, plan and attempt always give the same level.
class LevelDesigner {
 public:
  static DesignedLevel design(const LevelPlan& plan, std::uint64_t seed, int attempt);

 private:
  struct Kinds {
    int first = 2;
    int second = 0;
    bool has(int kind) const { return first == kind || second == kind; }
  };

  static void pace(const LevelPlan& plan, LevelRng& rng, DesignedLevel& design);
  static void garbage(const LevelPlan& plan, LevelRng& rng, const Kinds& kinds, DesignedLevel& design);
  static Kinds chooseKinds(const LevelPlan& plan, LevelRng& rng);
  static int pickKind(const LevelPlan& plan, LevelRng& rng, int other);
  static BoardRequest boardFor(const LevelPlan& plan, LevelRng& rng, const Kinds& kinds);
  static BoardShapes::Kind chooseShape(const LevelPlan& plan, LevelRng& rng, const Kinds& kinds);
  static int countFor(int kind, const LevelPlan& plan, LevelRng& rng, const DesignedLevel& design, bool paired);
};
