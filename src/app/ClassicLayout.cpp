#include "app/ClassicLayout.h"

#include "app/PlayFieldLayout.h"
#include "app/ShopLayout.h"
#include "platform/ui/UiKit.h"
#include "modes/ClassicManager.h"

namespace {

using D = PlayFieldLayout;
constexpr sf::Color gold{1.0f, 0.86f, 0.3f, 1.0f};
constexpr sf::Color pale{0.75f, 0.82f, 1.0f, 1.0f};

sf::GameObject& panelBase(sf::GameObject& root, const char* name, const char* frame, const char* title, float titleY) {
  sf::GameObject& panel = uikit::node(root, name, 0, 0);
  uikit::shade(panel, "panel_dim", D::panelDepth);
  uikit::sprite(panel, "frame", frame, 0, 40, D::panelDepth + 1);
  uikit::label(panel, "title", title, 0, titleY, 52, D::panelDepth + 2, gold);
  return panel;
}

void roundButton(sf::GameObject& panel, const char* name, const char* sprite, float x, float y, const char* text,
                 ClassicManager& game, const char* op) {
  auto& button = uikit::button(panel, name, sprite, x, y, D::panelDepth + 2, &game.gameObject(), op);
  uikit::panelText(button.gameObject(), "caption", text, 0, -72, 22, D::panelDepth + 3);
}

void buildSideLabels(sf::GameObject& side, ClassicManager& game) {
  uikit::sprite(side, "scoreFrame", "score_frame", 0, -40, D::boardDepth).setSize(200, 156);
  uikit::label(side, "scoreTitle", "SCORE", 0, 12, 20, D::boardDepth + 1, pale);
  game.scoreTxt = &uikit::label(side, "scoreTxt", "0", 0, -18, 34, D::boardDepth + 1);
  game.scoreTxt->setSize(200, 44);
  uikit::label(side, "bestTitle", "BEST", 0, -58, 18, D::boardDepth + 1, pale);
  game.bestScoreTxt = &uikit::label(side, "bestScoreTxt", "0", 0, -86, 26, D::boardDepth + 1, gold);
  game.bestScoreTxt->setSize(200, 36);
  uikit::sprite(side, "goldIcon", "icon_gold", -55, -170, D::boardDepth + 1);
  game.starCountTxt = &uikit::label(side, "starCountTxt", "0", 35, -170, 28, D::boardDepth + 1, gold);
  game.starCountTxt->setSize(120, 36);
  game.starCountTxt->align = sf::Label::Align::Left;
  uikit::button(side, "pauseBtn", "btn_pause", 0, -265, D::boardDepth + 1, &game.gameObject(), "pause");
}

void buildPause(sf::GameObject& root, ClassicManager& game) {
  // The shop opens from here, where play stands still, not over a running game.
  sf::GameObject& panel = panelBase(root, "pausePanel", "panel_small", "PAUSED", 150);
  roundButton(panel, "resumeBtn", "btn_resume", -160, 10, "RESUME", game, "resume");
  roundButton(panel, "shopOpenBtn", "btn_shop", 0, 10, "SHOP", game, "openShop");
  roundButton(panel, "homeBtn", "btn_home", 160, 10, "HOME", game, "home");
  game.pausePanel = &panel;
}

void buildContinue(sf::GameObject& root, ClassicManager& game) {
  sf::GameObject& panel = panelBase(root, "continuePanel", "panel_medium", "CONTINUE?", 290);
  uikit::sprite(panel, "icon", "icon_score", 0, 175, D::panelDepth + 2).gameObject().localScale = {1.6f, 1.6f, 1};
  uikit::panelText(panel, "pitch", "The board is wiped,", 0, 85, 30, D::panelDepth + 2);
  uikit::panelText(panel, "pitch2", "your score stays.", 0, 45, 30, D::panelDepth + 2);
  auto& buy = uikit::button(panel, "shopBtn", "btn_orange", 0, -70, D::panelDepth + 2, &game.gameObject(),
                            "continueBtnClick");
  uikit::sprite(buy.gameObject(), "coin", "icon_gold", -70, 0, D::panelDepth + 3);
  game.continueCostTxt = &uikit::label(buy.gameObject(), "continueCostTxt", "-30", 25, 0, 34, D::panelDepth + 3);
  game.continueCostTxt->setSize(140, 44);
  game.shopBtn = &buy.gameObject();
  auto& ad = uikit::button(panel, "continueBtn_ad", "btn_green", 0, -70, D::panelDepth + 2, &game.gameObject(),
                           "continueBtnClick_ad");
  uikit::label(ad.gameObject(), "caption", "WATCH AD", 0, 0, 32, D::panelDepth + 3);
  game.continueBtn_ad = &ad.gameObject();
  game.continueCountTxt = &uikit::panelText(panel, "continueCountTxt", "3/3", 0, -145, 26, D::panelDepth + 2);
  uikit::button(panel, "continueCloseBtn", "btn_close", 250, 290, D::panelDepth + 3, &game.gameObject(),
                "continueCloseBtnClick");
  game.continuePanel = &panel;
}

void buildResult(sf::GameObject& root, ClassicManager& game) {
  sf::GameObject& panel = panelBase(root, "gameOverPanel", "panel_medium", "GAME OVER", 290);
  uikit::panelText(panel, "scoreTitle", "SCORE", 0, 190, 28, D::panelDepth + 2);
  game.resultScoreTxt = &uikit::panelText(panel, "resultScoreTxt", "0", 0, 125, 72, D::panelDepth + 2);
  uikit::sprite(panel, "icon", "icon_score", 0, 30, D::panelDepth + 2);
  roundButton(panel, "replayBtn", "btn_replay", -100, -110, "REPLAY", game, "replay");
  roundButton(panel, "homeBtn", "btn_home", 100, -110, "HOME", game, "home");
  panel.setActive(false);
  game.gameOverPanel = &panel;
}

}  // namespace

void ClassicLayout::build(sf::GameObject& root) {
  auto& background = uikit::sprite(root, "bg", "bg_game", 0, 0, 0);
  sf::GameObject& uiRoot = uikit::node(root, "UI Root", 0, 0);
  sf::GameObject& managerObject = uikit::node(root, ClassicManager::objectName, 0, 0);
  auto& game = managerObject.addComponent<ClassicManager>();
  game.bg = &background.gameObject();
  const PlayFieldLayout::Parts parts = PlayFieldLayout::build(uiRoot, game);
  // Only the classic mode keeps a touch marker, which a release of the touch area sends away.
  game.boxPoint = &uikit::node(*game.controller, "boxPoint", 1000, 0);
  buildSideLabels(*parts.sideColumn, game);
  auto& ready = uikit::sprite(uiRoot, "readyImg", "num_3", -104, 142, D::effectDepth + 3);
  game.readyImg = &ready;
  buildPause(uiRoot, game);
  buildContinue(uiRoot, game);
  buildResult(uiRoot, game);
  game.shopPanel = [](sf::GameObject& parent) -> sf::GameObject& { return ShopLayout::build(parent); };
}
