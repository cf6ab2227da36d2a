// Walks the menus and plays the classic scene headless into each of their screens, writing a
// picture of every one:
//   stackfall_screens OUTPUT_DIR
// The pictures in docs/screens are made by this program, so they always show the game as built.
#include <cstdio>
#include <string>

#include "ServiceScreens.h"
#include "app/MoreLayout.h"
#include "app/SceneRegistry.h"
#include "art/Fonts.h"
#include "art/SoundGenerator.h"
#include "art/SpriteGenerator.h"
#include "core/Vars.h"
#include "menus/ChseckRedudiv.h"
#include "modes/ClassicManager.h"
#include "platform/ClipLibrary.h"
#include "platform/PngCodec.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/SpriteLibrary.h"
#include "platform/null/HeadlessRuntime.h"
#include "platform/sdl/OffscreenRenderer.h"
#include "services/local/HouseAdNetwork.h"

namespace {

class Tour {
 public:
  Tour(art::Fonts& fonts, std::string dir) : fonts_(fonts), dir_(std::move(dir)) {}

  bool shoot(const std::string& name) { return shootScreen(rt_.engine(), fonts_, dir_, name); }

  int run() {
    HouseAdNetwork::Settings settings;
    settings.fillRate = 1.0f;
    HouseAdNetwork ads(settings);
    sf::Services::setAdNetwork(&ads);
    SceneRegistry::registerAll(rt_.engine().scenes());
    rt_.prefs().setInt("gold", 840);
    rt_.prefs().setString("buyBlock", "1,0,0,1,0,1,0,0,0,0,0,0,0,");
    rt_.prefs().setInt("selectBlock", 3);
    rt_.prefs().setInt("classicBestScore", 4816);
    bool ok = walkMenus();
    rt_.loadScene("CLASSIC");
    auto* game = rt_.component<ClassicManager>(ClassicManager::objectName);
    rt_.advance(0.5f);
    playAWhile(*game);
    ok = shoot("classic-play") && ok;
    clearTwoRows(*game);
    ok = shoot("classic-clear") && ok;
    ok = rt_.pressButton("pauseBtn") && ok;
    ok = rt_.pressButton("shopOpenBtn") && ok;
    rt_.step(2);
    ok = shoot("shop-gold") && ok;
    ok = rt_.pressButton("blockBtn") && ok;
    rt_.step(2);
    ok = shoot("shop-skins") && ok;
    ok = rt_.pressButton("closeBtn") && ok;
    ok = rt_.pressButton("resumeBtn") && ok;
    rt_.step(2);
    stackToTheTop(*game);
    ok = shoot("classic-continue") && ok;
    ok = rt_.pressButton("continueCloseBtn") && ok;
    rt_.step(2);
    ok = shoot("classic-result") && ok;
    ok = rt_.pressButton("replayBtn") && ok;
    rt_.step(2);
    ok = shoot("house-ad") && ok;
    sf::Services::setAdNetwork(nullptr);
    return ok ? 0 : 1;
  }

 private:
  // A Korean player's first start: the consent screen, then the title, its panels and the
  // more-games panel.
  bool walkMenus() {
    ChseckRedudiv::deviceCountry = [] { return std::string("KR"); };
    rt_.loadScene("CONSENT");
    rt_.step(2);
    bool ok = rt_.pressButton("check_1");
    ok = shoot("consent-kr") && ok;
    ok = rt_.pressButton("check_2") && ok;
    rt_.advance(1.5f);
    ok = shoot("title") && ok;
    ok = rt_.pressButton("optionBtn") && ok;
    rt_.advance(0.2f);
    ok = shoot("title-options") && ok;
    ok = rt_.pressButton("optionOkBtn") && ok;
    rt_.advance(0.2f);
    rt_.tapKey(sf::Key::Escape);
    ok = shoot("title-exit") && ok;
    rt_.tapKey(sf::Key::Escape);
    ok = rt_.pressButton("moreGamesBtn") && ok;
    rt_.advance(0.5f);
    ok = shoot("more-games") && ok;
    ChseckRedudiv::deviceCountry = nullptr;
    return ok;
  }

  // Lays a few rows the way a game in progress looks, then lets pieces fall into it.
  void playAWhile(ClassicManager& game) {
    const char* rows[] = {"22334455 66", "2233445 566", "1 77788 999", "1  7  8    "};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 11; ++c) {
        const char cell = rows[r][c];
        if (cell != ' ') game.board().setFromValue(r, c, (cell - '0') * 10);
      }
    }
    game.score = 3260;
    game.showScore();
    rt_.advance(2.6f);
  }

  // Two full rows under the falling piece: it lands, and the pass clears both at once.
  void clearTwoRows(ClassicManager& game) {
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 11; ++c) game.board().setFromValue(r, c, (1 + (c + r) % 8) * 10);
    }
    const int spawns = game.spawnCount;
    while (!game.isPark && game.spawnCount == spawns) game.downMoveBlock();
    rt_.advance(0.8f);
  }

  void stackToTheTop(ClassicManager& game) {
    for (int row = 0; row < 20; ++row) {
      for (int col = 0; col < 11; ++col) {
        if (col != (row * 7) % 11) game.board().setFromValue(row, col, (1 + (row + col) % 8) * 10);
      }
    }
    rt_.advance(3.0f);
  }

  art::Fonts& fonts_;
  std::string dir_;
  sf::HeadlessRuntime rt_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stackfall_screens OUTPUT_DIR\n");
    return 2;
  }
  art::Fonts fonts;
  if (auto problem = fonts.error()) {
    std::fprintf(stderr, "stackfall_screens: %s\n", problem->c_str());
    return 1;
  }
  sf::Random::seed(2026);
  art::SpriteGenerator::generate(sf::SpriteLibrary::shared(), fonts);
  art::SoundGenerator::generate(sf::ClipLibrary::shared());
  MoreLayout::paintIcons(sf::SpriteLibrary::shared(), fonts);
  const int tour = Tour(fonts, argv[1]).run();
  return shootServiceScreens(fonts, argv[1]) ? tour : 1;
}
