#include "app/StageLayout.h"

#include "app/LevelPanels.h"
#include "app/PlayFieldLayout.h"
#include "app/PlayPanels.h"
#include "app/ShopLayout.h"
#include "modes/GameManager.h"
#include "modes/missionManager.h"
#include "platform/ui/TextureView.h"
#include "platform/ui/UiKit.h"

namespace {

using D = PlayFieldLayout;

void buildSide(sf::GameObject& panel, sf::GameObject& side, GameManager& game, missionManager& missions) {
  game.stageTxt = &uikit::label(panel, "stageTxt", "LEVEL", D::boardX, D::topBarY, 36, D::boardDepth + 1, D::gold);
  game.stageTxt->setSize(400, 48);
  PlayPanels::goldCounter(panel, game, D::sideX, D::topBarY);
  uikit::sprite(side, "scoreFrame", "score_frame", 0, 6, D::boardDepth).setSize(200, 80);
  uikit::label(side, "scoreTitle", "SCORE", 0, 26, 18, D::boardDepth + 1, D::pale);
  game.scoreTxt = &uikit::label(side, "scoreTxt", "0", 0, -6, 30, D::boardDepth + 1);
  game.scoreTxt->setSize(200, 40);
  LevelPanels::missionDisplays(side, missions, -92);
  uikit::button(side, "pauseBtn", "btn_pause", 0, -262, D::boardDepth + 1, &game.gameObject(), "pause");
}

sf::GameObject& previewItem(sf::GameObject& parent, const char* name, float y) {
  sf::GameObject& item = LevelPanels::missionSlot(parent, name, -170, y, D::panelDepth + 3);
  uikit::sprite(item, "scriptImg", "line1_", 245, 0, D::panelDepth + 3);
  return item;
}

void buildPreview(sf::GameObject& root, GameManager& game, missionManager& missions) {
  sf::GameObject& panel = uikit::node(root, "missionPreviewPanel", 0, 0);
  uikit::shade(panel, "panel_dim", D::panelDepth);
  uikit::sprite(panel, "frame", "panel_small", 0, -50, D::panelDepth + 1);
  uikit::label(panel, "title", "MISSION", 0, 92, 44, D::panelDepth + 2, D::gold);
  missions.levelTxt = &uikit::panelText(panel, "levelTxt", "LEVEL", 0, 40, 28, D::panelDepth + 2);
  missions.missionPreview_1 = &previewItem(panel, "missionPreview_1", -20);
  missions.missionPreview_2 = &previewItem(panel, "missionPreview_2", -140);
  // The slower-fall offer goes with the preview: it is made before play starts.
  auto& offer = uikit::button(panel, "speedDecreaseObj", "null", 0, -340, D::panelDepth + 2, &game.gameObject(),
                              "SpeedBtnClick_ad");
  offer.setSize(520, 140);
  auto& picture = offer.gameObject().addChild("continueScriptTxtImg").addComponent<sf::TextureView>("continue_en");
  picture.depth = D::panelDepth + 3;
  game.continueScriptTxtImg = &picture;
  game.speedDecreaseObj = &offer.gameObject();
  panel.setActive(false);
  game.missionPreviewPanel = &panel;
}

void buildReview(sf::GameObject& root, GameManager& game) {
  sf::GameObject& panel = PlayPanels::base(root, "reviewPanel", "panel_small", "ENJOYING IT?", 160);
  uikit::panelText(panel, "ask", "Would you rate Stackfall", 0, 80, 30, D::panelDepth + 2);
  uikit::panelText(panel, "ask2", "in the store?", 0, 40, 30, D::panelDepth + 2);
  auto& yes = uikit::button(panel, "reviewYesBtn", "btn_green", -120, -60, D::panelDepth + 2, &game.gameObject(),
                            "reviewYes");
  uikit::label(yes.gameObject(), "caption", "RATE", 0, 0, 32, D::panelDepth + 3);
  auto& no = uikit::button(panel, "reviewNoBtn", "btn_grey", 120, -60, D::panelDepth + 2, &game.gameObject(),
                           "reviewNo");
  uikit::label(no.gameObject(), "caption", "LATER", 0, 0, 32, D::panelDepth + 3);
  panel.setActive(false);
  game.reviewPanel = &panel;
}

}  // namespace

void StageLayout::build(sf::GameObject& root) {
  auto& background = uikit::sprite(root, "bg", "bg_game", 0, 0, 0).gameObject();
  auto [game, uiRoot] = PlayFieldLayout::start<GameManager>(root, background);
  auto& missions = uikit::node(root, "missionManager", 0, 0).addComponent<missionManager>();
  game.mManager = &missions;
  const PlayFieldLayout::Parts parts = PlayFieldLayout::build(uiRoot, game);
  buildSide(*parts.panel, *parts.sideColumn, game, missions);
  LevelPanels::bonusRows(*parts.panel, game);
  PlayPanels::readyImage(uiRoot, game);
  PlayPanels::keysOverlay(uiRoot, game);
  buildPreview(uiRoot, game, missions);
  PlayPanels::pause(uiRoot, game,
                    {{"resumeBtn", "btn_resume", "RESUME", "resume"},
                     {"countBtn", "btn_next", "3-2-1", "resumeCount"},
                     {"homeBtn", "btn_home", "HOME", "home"}});
  game.pauseLevelTxt = &uikit::panelText(*game.pausePanel, "pauseLevelTxt", "LEVEL", 0, 105, 28, D::panelDepth + 2);
  PlayPanels::continueOffer(uiRoot, game, "The top rows are wiped,", "score and missions stay.");
  LevelPanels::continueLabel(game, "continueLevelTxt");
  LevelPanels::result(uiRoot, game);
  buildReview(uiRoot, game);
  game.shopPanel = [](sf::GameObject& parent) -> sf::GameObject& { return ShopLayout::build(parent); };
}
