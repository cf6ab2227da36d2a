#include "app/ArcadeLayout.h"

#include <string>

#include "app/LevelPanels.h"
#include "app/PlayFieldLayout.h"
#include "app/PlayPanels.h"
#include "app/ShopLayout.h"
#include "modes/ArcadeManager.h"
#include "modes/missionManager.h"
#include "platform/ui/TextureView.h"
#include "platform/ui/UiKit.h"

namespace {

using D = PlayFieldLayout;

// A small caption that ends just left of x, and the value that starts at x.
sf::Label& captioned(sf::GameObject& panel, const char* name, const char* caption, float x, int size) {
  constexpr float captionWidth = 120.0f;
  constexpr float valueWidth = 160.0f;
  auto& title = uikit::label(panel, std::string(name) + "Caption", caption, x - 10 - captionWidth / 2, D::topBarY - 2, 22,
                             D::boardDepth + 1, D::pale);
  title.setSize(captionWidth, 30);
  title.align = sf::Label::Align::Right;
  auto& value = uikit::label(panel, name, "0", x + valueWidth / 2, D::topBarY, size, D::boardDepth + 1, D::gold);
  value.setSize(valueWidth, 48);
  value.align = sf::Label::Align::Left;
  return value;
}

void buildTopBar(sf::GameObject& panel, ArcadeManager& game) {
  game.stageTxt = &captioned(panel, "stageTxt", "ROUND", -230, 36);
  game.bestScoreTxt = &captioned(panel, "bestScoreTxt", "BEST", 0, 30);
  PlayPanels::goldCounter(panel, game, D::sideX, D::topBarY);
}

void buildSide(sf::GameObject& side, ArcadeManager& game, missionManager& missions) {
  uikit::sprite(side, "scoreFrame", "score_frame", 0, 6, D::boardDepth).setSize(200, 80);
  uikit::label(side, "scoreTitle", "SCORE", 0, 26, 18, D::boardDepth + 1, D::pale);
  game.scoreTxt = &uikit::label(side, "scoreTxt", "0", 0, -6, 30, D::boardDepth + 1);
  game.scoreTxt->setSize(200, 40);
  LevelPanels::missionDisplays(side, missions, -92);
  uikit::button(side, "pauseBtn", "btn_pause", -50, -262, D::boardDepth + 1, &game.gameObject(), "pause");
  uikit::button(side, "bgBtn", "btn_bg", 50, -262, D::boardDepth + 1, &game.gameObject(), "changeBg");
}

}  // namespace

void ArcadeLayout::build(sf::GameObject& root) {
  sf::GameObject& background = uikit::node(root, "bg", 0, 0);
  background.addComponent<sf::TextureView>("bg_1").depth = 0;
  auto [game, uiRoot] = PlayFieldLayout::start<ArcadeManager>(root, background);
  auto& missions = uikit::node(root, "missionManager", 0, 0).addComponent<missionManager>();
  game.mManager = &missions;
  const PlayFieldLayout::Parts parts = PlayFieldLayout::build(uiRoot, game);
  buildTopBar(*parts.panel, game);
  buildSide(*parts.sideColumn, game, missions);
  LevelPanels::bonusRows(*parts.panel, game);
  PlayPanels::readyImage(uiRoot, game);
  PlayPanels::keysOverlay(uiRoot, game);
  PlayPanels::pauseWithShop(uiRoot, game);
  PlayPanels::continueOffer(uiRoot, game, "The round starts again,", "your score stays.");
  LevelPanels::continueLabel(game, "cuntinueResultTxt");
  LevelPanels::result(uiRoot, game);
  PlayPanels::resultBest(*game.gameOverPanel, game, -62);
  game.shopPanel = [](sf::GameObject& parent) -> sf::GameObject& { return ShopLayout::build(parent); };
}
