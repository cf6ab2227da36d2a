#include "app/ClassicLayout.h"

#include "app/PlayFieldLayout.h"
#include "app/PlayPanels.h"
#include "app/ShopLayout.h"
#include "modes/ClassicManager.h"
#include "platform/ui/UiKit.h"

namespace {

using D = PlayFieldLayout;

void buildSideLabels(sf::GameObject& side, ClassicManager& game) {
  uikit::sprite(side, "scoreFrame", "score_frame", 0, -40, D::boardDepth).setSize(200, 156);
  uikit::label(side, "scoreTitle", "SCORE", 0, 12, 20, D::boardDepth + 1, D::pale);
  game.scoreTxt = &uikit::label(side, "scoreTxt", "0", 0, -18, 34, D::boardDepth + 1);
  game.scoreTxt->setSize(200, 44);
  uikit::label(side, "bestTitle", "BEST", 0, -58, 18, D::boardDepth + 1, D::pale);
  game.bestScoreTxt = &uikit::label(side, "bestScoreTxt", "0", 0, -86, 26, D::boardDepth + 1, D::gold);
  game.bestScoreTxt->setSize(200, 36);
  PlayPanels::goldCounter(side, game, 0, -170);
  uikit::button(side, "pauseBtn", "btn_pause", 0, -265, D::boardDepth + 1, &game.gameObject(), "pause");
}

void buildResult(sf::GameObject& root, ClassicManager& game) {
  sf::GameObject& panel = PlayPanels::result(root, game, "GAME OVER");
  uikit::panelText(panel, "scoreTitle", "SCORE", 0, 190, 28, D::panelDepth + 2);
  game.resultScoreTxt = &uikit::panelText(panel, "resultScoreTxt", "0", 0, 125, 72, D::panelDepth + 2);
  uikit::sprite(panel, "icon", "icon_score", 0, 30, D::panelDepth + 2).gameObject().localScale = {0.7f, 0.7f, 1};
  PlayPanels::resultBest(panel, game, -25);
  PlayPanels::roundButton(panel, {"replayBtn", "btn_replay", "REPLAY", "replay"}, -100, -110, game);
  PlayPanels::roundButton(panel, {"homeBtn", "btn_home", "HOME", "home"}, 100, -110, game);
}

}  // namespace

void ClassicLayout::build(sf::GameObject& root) {
  auto& background = uikit::sprite(root, "bg", "bg_game", 0, 0, 0).gameObject();
  auto [game, uiRoot] = PlayFieldLayout::start<ClassicManager>(root, background);
  const PlayFieldLayout::Parts parts = PlayFieldLayout::build(uiRoot, game);
  // Only the classic mode keeps a touch marker, which a release of the touch area sends away.
  game.boxPoint = &uikit::node(*game.controller, "boxPoint", 1000, 0);
  buildSideLabels(*parts.sideColumn, game);
  PlayPanels::readyImage(uiRoot, game);
  PlayPanels::keysOverlay(uiRoot, game);
  PlayPanels::pauseWithShop(uiRoot, game);
  PlayPanels::continueOffer(uiRoot, game, "The board is wiped,", "your score stays.");
  buildResult(uiRoot, game);
  game.shopPanel = [](sf::GameObject& parent) -> sf::GameObject& { return ShopLayout::build(parent); };
}
