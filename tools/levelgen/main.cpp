// Designs the game's levels and writes them as level files, then checks them:
//   stackfall_levelgen [--seed N] [--jobs N] [--out MAP_DIR] [--docs DOCS_DIR]
//   stackfall_levelgen --check MAP_DIR
// The same seed always writes the same files, whatever the number of jobs.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "LevelCheck.h"
#include "LevelDocs.h"
#include "LevelSet.h"
#include "ProgressBar.h"

namespace {

struct Options {
  std::uint64_t seed = 2026;
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string out = std::string(STACKFALL_SOURCE_DIR) + "/assets/map";
  std::string docs;
  std::string check;
};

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
    else return std::nullopt;
    if (end && *end != '\0') return std::nullopt;
  }
  if (o.jobs < 1) return std::nullopt;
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

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: stackfall_levelgen [--seed N] [--jobs N] [--out MAP_DIR] [--docs DOCS_DIR]\n"
                         "       stackfall_levelgen --check MAP_DIR\n");
    return 2;
  }
  if (!options->check.empty()) {
    return report(LevelCheck().checkFolder(options->check), options->check);
  }
  const std::vector<LevelPlan> plans = LevelSet::plans();
  ProgressBar bar("levels designed", static_cast<int>(plans.size()));
  const std::vector<DesignedLevel> designs = LevelSet::generate(plans, options->seed, options->jobs, [&bar](int done, int) { bar.show(done); });
  bar.finish();
  if (!write(designs, options->out)) return 1;
  const int checked = report(LevelCheck().checkFolder(options->out), options->out);
  if (checked != 0 || options->docs.empty()) return checked;
  return LevelDocs::write(designs, options->seed, options->docs, options->out + "/..") ? 0 : 1;
}
