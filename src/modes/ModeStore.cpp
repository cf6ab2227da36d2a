#include "modes/ModeStore.h"

#include <limits>

#include "core/Vars.h"
#include "platform/Engine.h"

namespace {

sf::Prefs& prefs() { return sf::Engine::current().prefs(); }

}  // namespace

bool ModeStore::spendGold(int price) {
  if (price < 0 || Vars::goldCount < price) return false;
  Vars::goldCount -= price;
  prefs().setInt("gold", Vars::goldCount);
  return true;
}

void ModeStore::setPlayTime(int attempts) {
  Vars::playTime = attempts;
  prefs().setInt("playTime", attempts);
}

void ModeStore::raiseLastLevel(int stage) {
  if (lastLevel() < stage) prefs().setInt("lastLevel", stage);
}

int ModeStore::lastLevel() { return prefs().getInt("lastLevel"); }

int ModeStore::countNextPress() {
  const int before = prefs().getInt("nextTime");
  if (before < std::numeric_limits<int>::max()) prefs().setInt("nextTime", before + 1);
  return before;
}

bool ModeStore::reviewAccepted() { return prefs().getInt("reviewClick") > 0; }

void ModeStore::acceptReview() { prefs().setInt("reviewClick", 1); }
