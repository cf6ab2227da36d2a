#include "modes/SessionRules.h"

namespace {

//                                           stage             arcade              classic             battle
constexpr const char* continueEvent[] =     {"Continue_Level", "Continue_Arcade",  "Continue_Classic", ""};
constexpr bool eventsCarryLevel[] =         {true,             false,              false,              false};
constexpr bool reviewPrompt[] =             {true,             false,              false,              false};
// The stage mode goes back to its list of stages; until a build has it, to the title.
constexpr std::array<const char*, 2> homeScenes[] = {
    {"STAGESELECT", "TITLE"}, {"TITLE", nullptr}, {"TITLE", nullptr}, {"TITLE", nullptr}};

constexpr SessionRules column(int i) {
  return SessionRules{
      .continueEvent = continueEvent[i],
      .eventsCarryLevel = eventsCarryLevel[i],
      .reviewPrompt = reviewPrompt[i],
      .homeScenes = homeScenes[i],
  };
}

constexpr SessionRules all[] = {column(0), column(1), column(2), column(3)};

}  // namespace

const SessionRules& SessionRules::of(Mode mode) { return all[static_cast<int>(mode)]; }
