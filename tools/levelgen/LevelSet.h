#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "LevelPlan.h"
#include "DesignedLevel.h"
#include "Retakes.h"

// Every level of the game: stages 1 to 3000, then arcade levels 1 to 30.
class LevelSet {
 public:
  using Progress = std::function<void(int done, int total)>;

  static std::vector<LevelPlan> plans();
  // Designs the levels on `jobs` threads. Each level depends on the seed and its own number
  // only, and a repeat of an earlier board and missions is designed again in level order, so
  // the result is the same for any number of threads.
  static std::vector<DesignedLevel> generate(std::uint64_t seed, int jobs, const Progress& progress = {});
  // Stages in retakes are designed with their attempt instead of the first.
  static std::vector<DesignedLevel> generate(const std::vector<LevelPlan>& plans, std::uint64_t seed, int jobs,
                                         const Progress& progress = {}, const Retakes& retakes = {});
};
