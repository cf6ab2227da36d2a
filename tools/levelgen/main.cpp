// Designs the game's levels and writes them as level files, then checks them:
//   stackfall_levelgen [--seed N] [--jobs N] [--out MAP_DIR] [--docs DOCS_DIR] [--bot-check SEEDS]
//   stackfall_levelgen --check MAP_DIR
// The same seed always writes the same files, whatever the number of jobs. With --bot-check the
// strong bot plays every stage with SEEDS seeds; a stage it wins on none is designed again, until
// it wins or ten rounds have passed, and the retaken stages are kept in level-retakes.txt beside
// the map folder, from which every later run designs them.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "LevelCheck.h"
#include "LevelDocs.h"
#include "LevelSet.h"
#include "Retakes.h"
#include "ProgressBar.h"
#include "StagePlay.h"
#include "StageCurve.h"
#include "WorkerPool.h"
#include "platform/Assets.h"

namespace {

struct Options {
  std::uint64_t seed = 2026;
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string out = std::string(STACKFALL_SOURCE_DIR) + "/assets/map";
  std::string docs;
  std::string check;
  int botSeeds = 0;
};

constexpr int botPieces = 300;
constexpr int botRounds = 10;
// A retake jumps past the attempts the design of repeats may already have used.
constexpr int retakeStep = 100;

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    const std::string value = argv[++i];
    char* end = nullptr;
    if (arg == "--seed") o.seed = std::strtoull(value.c_str(), &end, 10);
    else if (arg == "--jobs") o.jobs = static_cast<int>(std::strtol(value.c_str(), &end, 10));
    else if (arg == "--out") o.out = value;
    else if (arg == "--docs") o.docs = value;
    else if (arg == "--check") o.check = value;
    else if (arg == "--bot-check") o.botSeeds = static_cast<int>(std::strtol(value.c_str(), &end, 10));
    else return std::nullopt;
    if (end && *end != '\0') return std::nullopt;
  }
  if (o.jobs < 1 || o.botSeeds < 0) return std::nullopt;
  return o;
}

int report(const std::vector<std::string>& problems, const std::string& dir) {
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  std::fprintf(stderr, "%s: %zu problem%s in %zu files\n", dir.c_str(), problems.size(), problems.size() == 1 ? "" : "s",
               LevelCheck::expectedFiles().size());
  return problems.empty() ? 0 : 1;
}

bool write(const std::vector<DesignedLevel>& designs, const std::string& dir) {
  ProgressBar bar("files written", static_cast<int>(designs.size()));
  int done = 0;
  for (const DesignedLevel& design : designs) {
    std::ofstream out(dir + "/" + std::to_string(design.number) + ".txt", std::ios::binary | std::ios::trunc);
    out << design.text();
    if (!out) {
      std::fprintf(stderr, "\ncannot write %s/%d.txt\n", dir.c_str(), design.number);
      return false;
    }
    bar.show(++done);
  }
  bar.finish();
  return true;
}

// The stages of the list the bot won on none of the seeds, in stage order.
std::vector<int> lostStages(const std::vector<int>& stages, const Options& o) {
  const int runs = static_cast<int>(stages.size()) * o.botSeeds;
  ProgressBar bar("stage runs of the bot", runs);
  const auto answers = WorkerPool::run(
      runs, o.jobs,
      [&](int job, const WorkerPool::Progress&) {
        return StagePlay::play(stages[static_cast<std::size_t>(job / o.botSeeds)], job % o.botSeeds, botPieces).won ? "1" : "0";
      },
      [&](double done) { bar.show(static_cast<int>(done)); });
  bar.finish();
  std::vector<int> lost;
  for (std::size_t s = 0; s < stages.size(); ++s) {
    bool won = false;
    for (int seed = 0; seed < o.botSeeds && answers; ++seed)
      won = won || (*answers)[s * static_cast<std::size_t>(o.botSeeds) + static_cast<std::size_t>(seed)] == "1";
    if (!won) lost.push_back(stages[s]);
  }
  return lost;
}

// Plays the stages, designs the lost ones again and plays those, round by round; the designs and
// the retakes end as the last round left them.
bool retakeLost(const std::vector<LevelPlan>& plans, const Options& o, Retakes& retakes, std::vector<DesignedLevel>& designs) {
  sf::Assets::setRoot(o.out + "/..");
  std::vector<int> check;
  for (int stage = 1; stage <= StageCurve::stages; ++stage) check.push_back(stage);
  for (int round = 1; round <= botRounds && !check.empty(); ++round) {
    const std::vector<int> lost = lostStages(check, o);
    std::fprintf(stderr, "round %d: %zu of %zu stages won on no seed\n", round, lost.size(), check.size());
    if (lost.empty()) return true;
    for (int stage : lost) retakes.set(stage, retakes.attemptFor(stage) + retakeStep);
    const std::vector<DesignedLevel> again = LevelSet::generate(plans, o.seed, o.jobs, {}, retakes);
    // Played again: the stages designed anew, and any a retake's new board pushed into a repeat.
    check.clear();
    for (std::size_t i = 0; i < again.size(); ++i)
      if (!plans[i].arcade && again[i].text() != designs[i].text()) check.push_back(plans[i].number);
    designs = again;
    if (!write(designs, o.out)) return false;
  }
  return check.empty() || lostStages(check, o).empty();
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: stackfall_levelgen [--seed N] [--jobs N] [--out MAP_DIR] [--docs DOCS_DIR] [--bot-check SEEDS]\n"
                         "       stackfall_levelgen --check MAP_DIR\n");
    return 2;
  }
  if (!options->check.empty()) {
    return report(LevelCheck().checkFolder(options->check), options->check);
  }
  const std::vector<LevelPlan> plans = LevelSet::plans();
  const std::string retakesPath = options->out + "/../" + Retakes::fileName;
  std::string error;
  std::optional<Retakes> retakes = Retakes::read(retakesPath, error);
  if (!retakes) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  ProgressBar bar("levels designed", static_cast<int>(plans.size()));
  std::vector<DesignedLevel> designs =
      LevelSet::generate(plans, options->seed, options->jobs, [&bar](int done, int) { bar.show(done); }, *retakes);
  bar.finish();
  if (!write(designs, options->out)) return 1;
  if (options->botSeeds > 0) {
    const bool allWon = retakeLost(plans, *options, *retakes, designs);
    if (!retakes->write(retakesPath)) {
      std::fprintf(stderr, "cannot write %s\n", retakesPath.c_str());
      return 1;
    }
    if (!allWon) std::fprintf(stderr, "some stages were still won on no seed after %d rounds\n", botRounds);
  }
  const int checked = report(LevelCheck().checkFolder(options->out), options->out);
  if (checked != 0 || options->docs.empty()) return checked;
  return LevelDocs::write(designs, options->seed, options->docs, options->out + "/..") ? 0 : 1;
}
