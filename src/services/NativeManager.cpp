#include "services/NativeManager.h"

#include "core/Progress.h"
#include "platform/Log.h"

// The progress outlives the services: it must not report to one that has gone.
NativeManager::~NativeManager() { Progress::setReports(nullptr); }

void NativeManager::Init() {
  Progress::setReports(this);
  autoLogin = sf::Engine::current().prefs().getInt("autoLogin");
  if (autoLogin == 1 && !isLogin) login();
  getCountryCode();
}

void NativeManager::login() {
  sf::Log::line("login");
  // No game-services platform is connected on this build: the player stays signed out.
  sf::Log::line("login  not authenticated");
}

bool NativeManager::isConnected() const { return isLogin; }

void NativeManager::getCountryCode() {
  // The code comes from the Android locale only; elsewhere it keeps its value.
}

void NativeManager::sendStage(int starCount) { report("leaderboard_level", starCount); }
void NativeManager::sendArcade(int point) { report("leaderboard_arcade", point); }
void NativeManager::sendClassic(int score) { report("leaderboard_classic", score); }
void NativeManager::sendMulti(int score) { report("leaderboard_multi", score); }

void NativeManager::report(const std::string& board, int value) {
  if (!isConnected()) return;
  for (auto& entry : reports_) {
    if (entry.first.empty() || entry.first == board) {
      entry = {board, value};
      return;
    }
  }
}

int NativeManager::lastReport(const std::string& board) const {
  for (const auto& entry : reports_) {
    if (entry.first == board) return entry.second;
  }
  return 0;
}
