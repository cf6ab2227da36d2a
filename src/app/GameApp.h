#pragma once
#include <memory>
#include <string>

#include "app/AppOptions.h"

namespace art {
class Fonts;
}
namespace sf {
class Engine;
class Prefs;
class Relay;
}  // namespace sf

// One run of the game: settings store, art and sound, outside services, the scenes, and then
// a window, or a headless run that may end in a screenshot.
class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  // The process exit code.
  int run();
  // Readies an engine for a run with these options: every scene, and the debug keys when asked.
  static void wire(sf::Engine& engine, const AppOptions& options);

 private:
  int renderSkins(art::Fonts& fonts);
  int runHeadless(art::Fonts& fonts, sf::Prefs& prefs, const std::string& firstScene);
  int runWindow(art::Fonts& fonts, sf::Prefs& prefs, const std::string& firstScene);
  void startScene(sf::Engine& engine, const std::string& firstScene);

  AppOptions options_;
  // Outlives every engine of the run: the relay's worker may still be saying goodbye.
  std::unique_ptr<sf::Relay> relay_;
};
