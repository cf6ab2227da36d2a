// Plays every stage with the strong bot, several seeds each, and writes what came of it:
//   stackfall_levelcheck [--seeds N] [--pieces P] [--every K] [--from S] [--to S] [--jobs J] [--assets DIR]
//                        [--out FILE]
// A stage is won on a seed when both its missions are done within the piece budget, with no
// continue. The table goes to FILE (docs/levels-check.md); the exit code is 1 when a stage checked
// was won on no seed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgressBar.h"
#include "WorkerPool.h"
#include "app/SceneRegistry.h"
#include "bot/BotPlayer.h"
#include "core/Vars.h"
#include "modes/GameManager.h"
#include "modes/missionManager.h"
#include "platform/Assets.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/null/HeadlessRuntime.h"

namespace {

constexpr int stages = 3000;

struct Options {
  int seeds = 3;
  int pieces = 300;
  int every = 1;
  int from = 1;
  int to = stages;
  int jobs = static_cast<int>(std::thread::hardware_concurrency());
  std::string assets = STACKFALL_SOURCE_DIR "/assets";
  std::string out;
};

struct Outcome {
  bool won = false;
  int pieces = 0;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    const bool number = end && *end == '\0' && n > 0 && n <= 100000;
    if (key == "--assets") o.assets = value;
    else if (key == "--out") o.out = value;
    else if (!number) return false;
    else if (key == "--seeds") o.seeds = static_cast<int>(n);
    else if (key == "--pieces") o.pieces = static_cast<int>(n);
    else if (key == "--every") o.every = static_cast<int>(n);
    else if (key == "--from") o.from = static_cast<int>(n);
    else if (key == "--to") o.to = static_cast<int>(n);
    else if (key == "--jobs") o.jobs = static_cast<int>(n);
    else return false;
  }
  return argc % 2 == 1;
}

// What the missions still ask for, as the bot's weights.
ScoreWeights weightsFor(const missionManager& m) {
  ScoreWeights w = ScoreWeights::strong();
  const int kinds[] = {m.missionClear_1 ? 0 : m.missionNum_1, m.missionClear_2 ? 0 : m.missionNum_2};
  const int counts[] = {m.missionCount_1, m.missionCount_2};
  for (int i = 0; i < 2; ++i) {
    if (kinds[i] == 1 || kinds[i] == 2) w = w.wantingRows(std::max(1, counts[i]));
  }
  for (int kind : kinds) {
    if (kind >= 3 && kind <= 5) w = w.wantingRowsAtOnce(kind - 1);
  }
  return w;
}

Outcome playStage(int stage, int seed, const Options& o) {
  const auto quiet = sf::Log::setSink([](const std::string&) {});
  Vars::resetToInitial();
  sf::Random::seed(static_cast<std::uint64_t>(stage) * 1000003u + static_cast<std::uint64_t>(seed));
  Outcome outcome;
  {
    sf::HeadlessRuntime rt(1.0f / 60.0f);
    SceneRegistry::registerAll(rt.engine().scenes());
    Vars::level = stage;
    rt.loadScene("LEVEL");
    auto* game = rt.component<GameManager>(GameManager::objectName);
    if (game) {
      auto& bot = rt.engine().createObject("Bot").addComponent<BotPlayer>();
      bot.drive(*game, PieceStyle{Vars::mode, Vars::rotae}, BotStrength::Strong);
      int lastKinds = -1;
      // A stage that never starts or stalls is lost once its time is up.
      for (int frame = 0; frame < o.pieces * 240; ++frame) {
        rt.step();
        const missionManager* m = game->mManager;
        if (m && m->bothComplete() && game->isStart) {
          outcome.won = true;
          break;
        }
        if (game->gameEnd || bot.piecesPlayed() >= o.pieces) break;
        if (!m) continue;
        const int kinds = (m->missionClear_1 ? 0 : m->missionNum_1) * 100 + (m->missionClear_2 ? 0 : m->missionNum_2);
        if (kinds != lastKinds) bot.setWeights(weightsFor(*m));
        lastKinds = kinds;
      }
      outcome.pieces = bot.piecesPlayed() + 1;
    }
  }
  sf::Log::setSink(quiet);
  return outcome;
}

// Ranks from 1, ties sharing their mean rank.
std::vector<double> ranks(const std::vector<double>& values) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<double> r(values.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) ++j;
    for (std::size_t k = i; k <= j; ++k) r[order[k]] = (static_cast<double>(i + j) / 2.0) + 1.0;
    i = j + 1;
  }
  return r;
}

double spearman(const std::vector<double>& a, const std::vector<double>& b) {
  const std::vector<double> ra = ranks(a);
  const std::vector<double> rb = ranks(b);
  const double n = static_cast<double>(ra.size());
  const double mean = (n + 1.0) / 2.0;
  double cov = 0.0, va = 0.0, vb = 0.0;
  for (std::size_t i = 0; i < ra.size(); ++i) {
    cov += (ra[i] - mean) * (rb[i] - mean);
    va += (ra[i] - mean) * (ra[i] - mean);
    vb += (rb[i] - mean) * (rb[i] - mean);
  }
  return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0.0;
}

struct StageResult {
  int stage = 0;
  int won = 0;
  double meanPieces = 0.0;  // over the seeds won; the budget when none was
};

std::string report(const std::vector<StageResult>& results, const Options& o, const std::string& command) {
  int clearedOnce = 0, early = 0, earlyGood = 0;
  std::vector<double> numbers, pieces;
  for (const StageResult& r : results) {
    clearedOnce += r.won > 0 ? 1 : 0;
    if (r.stage <= 500) {
      ++early;
      earlyGood += r.won * 10 >= o.seeds * 8 ? 1 : 0;
    }
    numbers.push_back(r.stage);
    pieces.push_back(r.meanPieces);
  }
  const double rho = spearman(numbers, pieces);
  std::ostringstream md;
  md << "# The stages played by the bot\n\nWritten by `" << command << "`: the strong bot (docs/bot.md) plays each stage "
     << "with " << o.seeds << " seeds, no continues, at most " << o.pieces << " pieces; a seed is won when both "
     << "missions are done. The files are the same whatever the number of workers.\n\n"
     << "- Stages won on at least one seed: " << clearedOnce << " of " << results.size() << "\n"
     << "- Stages up to 500 won on at least 80 % of the seeds: " << earlyGood << " of " << early << "\n";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", rho);
  md << "- Spearman's rank correlation of the stage number with the pieces used (the budget where no seed "
        "was won): "
     << buffer << "\n\nThe arcade levels wait for the arcade mode.\n\n| Stage | Cleared | Pieces used | Seeds won |\n|---|---|---|---|\n";
  for (const StageResult& r : results) {
    std::snprintf(buffer, sizeof buffer, "%.1f", r.meanPieces);
    md << "| " << r.stage << " | " << (r.won > 0 ? "yes" : "no") << " | " << (r.won > 0 ? buffer : "-") << " | " << r.won
       << "/" << o.seeds << " |\n";
  }
  std::fprintf(stderr, "won on a seed: %d of %zu; up to 500 on 80 %% of seeds: %d of %d; Spearman %.3f\n", clearedOnce,
               results.size(), earlyGood, early, rho);
  return md.str();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: %s [--seeds N] [--pieces P] [--every K] [--from S] [--to S] [--jobs J] [--assets DIR] [--out FILE]\n", argv[0]);
    return 2;
  }
  sf::Assets::setRoot(o.assets);
  std::vector<int> checked;
  for (int stage = o.from; stage <= std::min(o.to, stages); stage += o.every) checked.push_back(stage);
  const int jobs = static_cast<int>(checked.size()) * o.seeds;
  ProgressBar bar("stage runs", jobs);
  const auto answers = WorkerPool::run(
      jobs, o.jobs,
      [&](int job, const WorkerPool::Progress&) {
        const Outcome r = playStage(checked[static_cast<std::size_t>(job / o.seeds)], job % o.seeds, o);
        return std::string(r.won ? "1 " : "0 ") + std::to_string(r.pieces);
      },
      [&](double done) { bar.show(static_cast<int>(done)); });
  bar.finish();
  if (!answers) {
    std::fprintf(stderr, "a worker failed\n");
    return 1;
  }
  std::vector<StageResult> results;
  for (std::size_t s = 0; s < checked.size(); ++s) {
    StageResult r;
    r.stage = checked[s];
    int wonPieces = 0;
    for (int seed = 0; seed < o.seeds; ++seed) {
      int won = 0, pieces = 0;
      std::sscanf((*answers)[s * static_cast<std::size_t>(o.seeds) + static_cast<std::size_t>(seed)].c_str(), "%d %d", &won, &pieces);
      r.won += won;
      if (won) wonPieces += pieces;
    }
    r.meanPieces = r.won > 0 ? static_cast<double>(wonPieces) / r.won : o.pieces;
    results.push_back(r);
  }
  std::string command = "build/stackfall_levelcheck";
  for (int i = 1; i < argc; ++i) command += std::string(" ") + argv[i];
  const std::string md = report(results, o, command);
  if (!o.out.empty()) std::ofstream(o.out) << md;
  const bool allWon = std::all_of(results.begin(), results.end(), [](const StageResult& r) { return r.won > 0; });
  return allWon ? 0 : 1;
}
