#include "LevelSet.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <unordered_set>

#include "LevelDesigner.h"
#include "StageCurve.h"

namespace {

// Only stages are retaken; arcade levels share their small numbers with the first stages.
int firstAttempt(const LevelPlan& plan, const Retakes& retakes) { return plan.arcade ? 0 : retakes.attemptFor(plan.number); }

}  // namespace

std::vector<LevelPlan> LevelSet::plans() {
  std::vector<LevelPlan> all;
  for (int n = 1; n <= StageCurve::stages; ++n) all.push_back(StageCurve::stage(n));
  for (int n = 1; n <= StageCurve::arcadeLevels; ++n) all.push_back(StageCurve::arcade(n));
  return all;
}

std::vector<DesignedLevel> LevelSet::generate(std::uint64_t seed, int jobs, const Progress& progress) {
  return generate(plans(), seed, jobs, progress);
}

std::vector<DesignedLevel> LevelSet::generate(const std::vector<LevelPlan>& plans, std::uint64_t seed, int jobs,
                                          const Progress& progress, const Retakes& retakes) {
  std::vector<DesignedLevel> designs(plans.size());
  std::atomic<std::size_t> next{0};
  std::atomic<int> done{0};
  auto work = [&] {
    for (std::size_t i = next++; i < plans.size(); i = next++) {
      designs[i] = LevelDesigner::design(plans[i], seed, firstAttempt(plans[i], retakes));
      ++done;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < std::max(jobs, 1); ++t) threads.emplace_back(work);
  const int total = static_cast<int>(plans.size());
  while (progress && done < total) {
    progress(done, total);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (std::thread& t : threads) t.join();
  if (progress) progress(done, total);

  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    for (int attempt = firstAttempt(plans[i], retakes) + 1; !seen.insert(designs[i].identity()).second; ++attempt)
      designs[i] = LevelDesigner::design(plans[i], seed, attempt);
  }
  return designs;
}
