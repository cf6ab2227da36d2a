#include "CurveTuning.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "LevelSet.h"
#include "ProgressBar.h"
#include "StageCurve.h"
#include "StagePlay.h"
#include "WorkerPool.h"

namespace {

// Every stage played on every seed, answered as one measure per stage in stage order.
std::optional<std::vector<CurveTuning::Measure>> playAll(int attempt, const CurveTuning::Settings& s, const std::string& what) {
  const int runs = StageCurve::stages * s.seeds;
  ProgressBar bar(what, runs);
  const auto answers = WorkerPool::run(
      runs, s.jobs,
      [&](int job, const WorkerPool::Progress&) {
        return StagePlay::play(job / s.seeds + 1, job % s.seeds, s.pieces).answer();
      },
      [&](double done) { bar.show(static_cast<int>(done)); });
  bar.finish();
  if (!answers) return std::nullopt;
  std::vector<CurveTuning::Measure> measures(StageCurve::stages);
  for (int stage = 0; stage < StageCurve::stages; ++stage) {
    const StagePlay::Seeds seeds = StagePlay::summed(*answers, static_cast<std::size_t>(stage * s.seeds), s.seeds, s.pieces);
    measures[static_cast<std::size_t>(stage)] = {attempt, seeds.won, seeds.pieces};
  }
  return measures;
}

// Every stage with the attempt of candidate k; arcade levels keep their one design.
Retakes candidateAttempts(int k) {
  Retakes attempts;
  for (int stage = 1; stage <= StageCurve::stages && k > 0; ++stage) attempts.set(stage, k * CurveTuning::attemptStep);
  return attempts;
}

void writeMeasures(const std::vector<std::vector<CurveTuning::Measure>>& measures, const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  for (std::size_t i = 0; i < measures.size(); ++i)
    for (const CurveTuning::Measure& m : measures[i]) out << i + 1 << " " << m.attempt << " " << m.won << " " << m.pieces << "\n";
}

}  // namespace

double CurveTuning::targetPieces(int stage) {
  // From about 12 pieces to 65, rising fast early and slower later; the ten-stage wave keeps the
  // breather at the start of each ten and the hard tenth, small enough that the rank order of
  // the whole run still follows the stage number.
  const double t = static_cast<double>(stage - 1) / (StageCurve::stages - 1);
  return (12.0 + 53.0 * std::sqrt(t)) * (1.0 + 0.15 * StageCurve::wave(stage));
}

const CurveTuning::Measure& CurveTuning::choose(int stage, const std::vector<Measure>& measures, int seeds) {
  int mostWon = 0;
  for (const Measure& m : measures) mostWon = std::max(mostWon, m.won);
  const int needed = std::min(stage <= everySeedUpTo ? seeds : 1, mostWon);
  const double target = targetPieces(stage);
  const Measure* best = &measures.front();
  double bestMiss = 1e9;
  for (const Measure& m : measures) {
    const double miss = std::abs(std::log(m.pieces / target));
    if (m.won >= needed && miss < bestMiss) {
      best = &m;
      bestMiss = miss;
    }
  }
  return *best;
}

bool CurveTuning::tune(const std::vector<LevelPlan>& plans, const Settings& s, const Writer& write, Retakes& retakes,
                       std::vector<DesignedLevel>& designs, const std::string& measuresPath) {
  std::vector<std::vector<Measure>> measures(StageCurve::stages);
  for (int k = 0; k < s.candidates; ++k) {
    if (!write(LevelSet::generate(plans, s.seed, s.jobs, {}, candidateAttempts(k)))) return false;
    const auto played = playAll(k * attemptStep, s, "candidate " + std::to_string(k + 1) + " of " + std::to_string(s.candidates) + ", stage runs");
    if (!played) return false;
    for (std::size_t i = 0; i < played->size(); ++i) measures[i].push_back((*played)[i]);
  }
  if (!measuresPath.empty()) writeMeasures(measures, measuresPath);
  Retakes chosen;
  for (int stage = 1; stage <= StageCurve::stages; ++stage) {
    const Measure& m = choose(stage, measures[static_cast<std::size_t>(stage - 1)], s.seeds);
    if (m.attempt > 0) chosen.set(stage, m.attempt);
  }
  retakes = chosen;
  designs = LevelSet::generate(plans, s.seed, s.jobs, {}, retakes);
  return write(designs);
}
