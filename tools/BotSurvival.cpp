// How long the bot survives in the classic mode: piece style 0, skin 0, no continues, each game
// stopped once the bot has played the piece budget. Seeds run in parallel worker processes.
//   stackfall_bot_survival [--seeds N] [--first-seed S] [--pieces P] [--strength weak|medium|strong] [--jobs J]
// Prints one line per seed and the number of seeds that reached the budget.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/SceneRegistry.h"
#include "bot/BotPlayer.h"
#include "core/Vars.h"
#include "modes/ClassicManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/null/HeadlessRuntime.h"

namespace {

struct Options {
  int seeds = 20;
  int firstSeed = 1;
  int pieces = 10000;
  BotStrength strength = BotStrength::Strong;
  int jobs = static_cast<int>(std::thread::hardware_concurrency());
};

struct Result {
  int pieces = 0;
  int score = 0;
  bool lost = false;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    const bool number = end && *end == '\0' && n > 0 && n < 100000000;
    if (key == "--strength") {
      if (value == "weak") o.strength = BotStrength::Weak;
      else if (value == "medium") o.strength = BotStrength::Medium;
      else if (value == "strong") o.strength = BotStrength::Strong;
      else return false;
    } else if (!number) {
      return false;
    } else if (key == "--seeds") {
      o.seeds = static_cast<int>(n);
    } else if (key == "--first-seed") {
      o.firstSeed = static_cast<int>(n);
    } else if (key == "--pieces") {
      o.pieces = static_cast<int>(n);
    } else if (key == "--jobs") {
      o.jobs = static_cast<int>(n);
    } else {
      return false;
    }
  }
  return argc % 2 == 1;
}

// One game in this process; progress lines go to out as the game goes.
Result playOne(int seed, const Options& o, FILE* out) {
  const auto quiet = sf::Log::setSink([](const std::string&) {});
  Vars::resetToInitial();
  sf::Random::seed(static_cast<std::uint64_t>(seed));
  sf::HeadlessRuntime rt(1.0f / 60.0f);
  SceneRegistry::registerAll(rt.engine().scenes());
  rt.loadScene("CLASSIC");
  auto* game = rt.component<ClassicManager>(ClassicManager::objectName);
  Result result;
  if (!game || Vars::mode != 0 || Vars::selectBlock != 0) {
    std::fprintf(stderr, "seed %d: the classic game did not start with style 0 and skin 0\n", seed);
    result.lost = true;
    return result;
  }
  auto& bot = rt.engine().createObject("Bot").addComponent<BotPlayer>();
  bot.drive(*game, PieceStyle{Vars::mode, Vars::rotae}, o.strength);
  int reported = 0;
  while (bot.piecesPlayed() < o.pieces && !game->gameEnd) {
    rt.step();
    if (bot.piecesPlayed() >= reported + 100) {
      reported = bot.piecesPlayed();
      std::fprintf(out, "progress %d %d\n", seed, reported);
      std::fflush(out);
    }
  }
  result.pieces = bot.piecesPlayed();
  result.score = game->score;
  result.lost = game->gameEnd;
  sf::Log::setSink(quiet);
  return result;
}

void drawBar(const std::map<int, int>& progress, const Options& o) {
  long done = 0;
  for (const auto& [seed, pieces] : progress) done += pieces;
  const long total = static_cast<long>(o.seeds) * o.pieces;
  const int width = 40;
  const int filled = static_cast<int>(width * done / (total > 0 ? total : 1));
  std::fprintf(stderr, "\r[%s%s] %3ld%%", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(width - filled), '.').c_str(), 100 * done / (total > 0 ? total : 1));
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: %s [--seeds N] [--first-seed S] [--pieces P] [--strength weak|medium|strong] [--jobs J]\n",
                 argv[0]);
    return 2;
  }
  int fds[2];
  if (pipe(fds) != 0) return 1;
  std::vector<int> seeds;
  for (int i = 0; i < o.seeds; ++i) seeds.push_back(o.firstSeed + i);
  const int workers = std::max(1, std::min(o.jobs, o.seeds));
  for (int w = 0; w < workers; ++w) {
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      close(fds[0]);
      FILE* out = fdopen(fds[1], "w");
      for (std::size_t i = static_cast<std::size_t>(w); i < seeds.size(); i += static_cast<std::size_t>(workers)) {
        const Result r = playOne(seeds[i], o, out);
        std::fprintf(out, "done %d %d %d %d\n", seeds[i], r.pieces, r.score, r.lost ? 1 : 0);
        std::fflush(out);
      }
      std::fclose(out);
      _exit(0);
    }
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  std::map<int, int> progress;
  std::map<int, Result> results;
  char line[256];
  while (std::fgets(line, sizeof line, in)) {
    int seed = 0;
    int pieces = 0;
    int score = 0;
    int lost = 0;
    if (std::sscanf(line, "progress %d %d", &seed, &pieces) == 2) {
      progress[seed] = pieces;
    } else if (std::sscanf(line, "done %d %d %d %d", &seed, &pieces, &score, &lost) == 4) {
      progress[seed] = o.pieces;
      results[seed] = {pieces, score, lost != 0};
    }
    drawBar(progress, o);
  }
  std::fclose(in);
  bool failed = false;
  for (int w = 0; w < workers; ++w) {
    int status = 0;
    wait(&status);
    failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  std::fprintf(stderr, "\n");
  int survived = 0;
  for (const auto& [seed, r] : results) {
    const bool reached = r.pieces >= o.pieces;
    survived += reached ? 1 : 0;
    std::printf("seed %d: %d pieces, score %d, %s\n", seed, r.pieces, r.score, reached ? "reached the budget" : "lost");
  }
  std::printf("%d of %d seeds reached %d pieces\n", survived, o.seeds, o.pieces);
  return failed || static_cast<int>(results.size()) != o.seeds ? 1 : 0;
}
