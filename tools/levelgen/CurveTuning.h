#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DesignedLevel.h"
#include "LevelPlan.h"
#include "Retakes.h"

// Makes the bot's play the judge of a stage's difficulty: every stage is designed several times,
// the strong bot plays each design on a few seeds, and the design whose pieces-to-clear lies
// nearest the target curve is kept. Early stages must be won on every seed, and no stage is kept
// that the bot won on none while another design was won. The seeds are the level check's, so
// the check reads back the figures chosen here; the attempts chosen go into the retakes list.
class CurveTuning {
 public:
  struct Settings {
    std::uint64_t seed = 0;
    int jobs = 1;
    int seeds = 3;
    int pieces = 300;
    int candidates = 8;
  };
  // What the bot made of one design of a stage.
  struct Measure {
    int attempt = 0;
    int won = 0;          // seeds won
    double pieces = 0.0;  // mean over the seeds won; the budget when none was
  };
  using Writer = std::function<bool(const std::vector<DesignedLevel>&)>;

  // The pieces a stage should take the bot: a smooth rise from the first stage to the last.
  static double targetPieces(int stage);
  // The design to keep among a stage's measures; stages up to `everySeedUpTo` must be won on
  // every seed where any design was.
  static const Measure& choose(int stage, const std::vector<Measure>& measures, int seeds);

  // Designs, writes (through `write`, into the folder the bot reads) and plays every candidate,
  // then sets `retakes` to the chosen attempts and `designs` to the chosen levels, written.
  // `measuresPath`, when not empty, receives every measure ("stage attempt won pieces").
  static bool tune(const std::vector<LevelPlan>& plans, const Settings& settings, const Writer& write, Retakes& retakes,
                   std::vector<DesignedLevel>& designs, const std::string& measuresPath);

  static constexpr int everySeedUpTo = 500;
  // Candidate k is designed with attempt k times this, past the attempts a repeat may use.
  static constexpr int attemptStep = 100;
};
