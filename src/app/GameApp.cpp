#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <optional>

#include "app/SceneRegistry.h"
#include "art/ArtCache.h"
#include "art/Fonts.h"
#include "art/SkinSheet.h"
#include "art/SpriteGenerator.h"
#include "platform/ClipLibrary.h"
#include "platform/DataDir.h"
#include "platform/DataDirLock.h"
#include "platform/Log.h"
#include "platform/PngCodec.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/SpriteLibrary.h"
#include "platform/SqlitePrefs.h"
#include "platform/null/HeadlessRuntime.h"
#include "platform/null/NullAudio.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWindowRuntime.h"
#include "services/local/HouseAdNetwork.h"
#include "services/local/JsonlAnalytics.h"

namespace {

void printLine(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

std::uint64_t seedFromClock() {
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// From the art cache when it holds this build's art, else painted and synthesized afresh.
void generateArt(art::Fonts& fonts, bool useCache) {
  art::ArtCache cache(useCache ? art::ArtCache::defaultDirectory() : std::string());
  cache.fill(sf::SpriteLibrary::shared(), sf::ClipLibrary::shared(), fonts);
}

}  // namespace

int GameApp::run() {
  art::Fonts fonts(options_.fontDir);
  if (auto problem = fonts.error()) {
    printLine("stackfall: " + *problem);
    return 1;
  }
  if (options_.renderSkins) return renderSkins(fonts);

  const std::string firstScene = options_.scene.value_or(SceneRegistry::firstScene());
  if (!SceneRegistry::has(firstScene)) {
    printLine("stackfall: there is no scene named " + firstScene + " (scenes: " + SceneRegistry::names() + ")");
    return 2;
  }
  const std::string dataDir = sf::DataDir::resolve(options_.dataDir);
  std::string dirError;
  const bool haveDir = !dataDir.empty() && sf::DataDir::create(dataDir, dirError);
  if (!haveDir) sf::Log::line(dataDir.empty() ? "no data directory could be found" : dirError);
  std::optional<sf::DataDirLock> lock;
  if (haveDir) lock.emplace(dataDir);
  const bool shared = lock && lock->state() == sf::DataDirLock::State::Taken;
  if (shared && !options_.headless) {
    printLine("stackfall: another copy of the game is running with the data directory " + dataDir);
    return 3;
  }
  // A headless run beside a running game (a screenshot, say) must not write over its progress.
  if (shared) sf::Log::line("another copy of the game is running with " + dataDir + "; this run plays on a copy of its settings in memory");
  sf::SqlitePrefs prefs(dataDir, shared ? sf::SqlitePrefs::Access::ReadOnlyCopy : sf::SqlitePrefs::Access::ReadWrite);
  JsonlAnalytics analytics(dataDir + "/analytics.jsonl");
  // Without a directory of our own the events are not written anywhere.
  if (haveDir && !shared) {
    sf::Services::setAnalytics(&analytics);
  } else {
    sf::Log::line("analytics events are not kept on this run");
  }
  HouseAdNetwork::Settings adSettings;
  if (options_.adsOff) adSettings.fillRate = 0.0f;
  HouseAdNetwork ads(adSettings);
  sf::Services::setAdNetwork(&ads);
  sf::Random::seed(options_.seed.value_or(seedFromClock()));

  // The art comes while the window opens: reading or making it and starting the display take
  // about as long as each other, and the first scene needs both.
  std::future<void> art = std::async(std::launch::async, [&] { generateArt(fonts, !options_.noArtCache); });
  const int code =
      options_.headless ? runHeadless(fonts, prefs, firstScene, art) : runWindow(fonts, prefs, firstScene, art);
  sf::Services::setAdNetwork(nullptr);
  sf::Services::setAnalytics(nullptr);
  return code;
}

int GameApp::renderSkins(art::Fonts& fonts) {
  art::SpriteGenerator::generate(sf::SpriteLibrary::shared(), fonts);
  std::string error;
  if (sf::PngCodec::write(*options_.renderSkins, art::SkinSheet::compose(sf::SpriteLibrary::shared(), fonts), error)) {
    return 0;
  }
  printLine("stackfall: " + error);
  return 1;
}

void GameApp::startScene(sf::Engine& engine, const std::string& firstScene, std::future<void>& art) {
  art.get();
  SceneRegistry::registerAll(engine.scenes());
  engine.loadSceneNow(firstScene);
}

int GameApp::runHeadless(art::Fonts& fonts, sf::Prefs& prefs, const std::string& firstScene, std::future<void>& art) {
  sf::HeadlessRuntime rt(1.0f / 120.0f, &prefs);
  startScene(rt.engine(), firstScene, art);
  rt.advance(options_.advanceSeconds);
  if (!options_.screenshot) return 0;
  const sf::Image shot = sf::OffscreenRenderer::capture(rt.engine(), fonts, 720, 1280);
  std::string error = "nothing was drawn";
  if (!shot.empty() && sf::PngCodec::write(*options_.screenshot, shot, error)) return 0;
  printLine("stackfall: could not write the screenshot: " + error);
  return 1;
}

int GameApp::runWindow(art::Fonts& fonts, sf::Prefs& prefs, const std::string& firstScene, std::future<void>& art) {
  // The backends outlive the engine: components still stop their sounds as the engine goes.
  sf::NullAudio silence;
  std::unique_ptr<sf::AudioBackend> audio;
  sf::Engine engine;
  engine.setPrefs(prefs);
  sf::WindowOptions windowOptions;
  windowOptions.width = options_.windowWidth;
  windowOptions.height = options_.windowHeight;
  windowOptions.fullscreen = options_.fullscreen;
  std::string whyNot;
  auto window = sf::SdlWindowRuntime::open(engine, fonts, windowOptions, whyNot);
  if (!window) {
    printLine("stackfall: " + whyNot);
    return 1;
  }
  std::string whyNoSound;
  audio = sf::SdlAudio::open(whyNoSound);
  if (audio) {
    engine.setAudio(*audio);
  } else {
    sf::Log::line("no sound: " + whyNoSound);
    engine.setAudio(silence);
  }
  startScene(engine, firstScene, art);
  window->run();
  return 0;
}
