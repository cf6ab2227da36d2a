#include "app/StageLayout.h"

#include <string>

#include "app/PlayFieldLayout.h"
#include "app/PlayPanels.h"
#include "app/ShopLayout.h"
#include "engine/Board.h"
#include "modes/GameManager.h"
#include "modes/Levels.h"
#include "modes/missionManager.h"
#include "platform/WithNumber.h"
#include "platform/ui/Animator.h"
#include "platform/ui/TextureView.h"
#include "platform/ui/UiKit.h"

namespace {

using D = PlayFieldLayout;
constexpr sf::Color gold{1.0f, 0.86f, 0.3f, 1.0f};
constexpr sf::Color pale{0.75f, 0.82f, 1.0f, 1.0f};
constexpr float boardX = -104.0f;
constexpr float topBarY = 604.0f;
constexpr float sideX = 238.0f;

// A mission's icons with its count beside them; the mission code moves the count a little
// right when a second icon stands next to the first.
sf::GameObject& missionSlot(sf::GameObject& parent, const std::string& name, float x, float y, int depth) {
  sf::GameObject& slot = uikit::node(parent, name, x, y);
  uikit::sprite(slot, "img", "icon_line", -62, 0, depth).gameObject().localScale = {0.65f, 0.65f, 1};
  auto& second = uikit::sprite(slot, "img2", "icon_x1", -24, 0, depth + 1);
  second.gameObject().localScale = {0.6f, 0.6f, 1};
  sf::GameObject& countBox = uikit::node(slot, "countBox", 22, 12);
  uikit::label(countBox, "countTxt", "x0", 0, -12, 30, depth + 1).setSize(90, 40);
  return slot;
}

void buildMissionDisplays(sf::GameObject& side, missionManager& missions) {
  const float ys[] = {-92, -178};
  const char* names[] = {"mission_1", "mission_2"};
  for (int i = 0; i < 2; ++i) {
    sf::GameObject& slot = missionSlot(side, names[i], 0, ys[i], D::boardDepth + 1);
    uikit::sprite(slot, "frame", "mission_frame", 0, 0, D::boardDepth).setSize(200, 80);
    sf::GameObject& mark = uikit::node(slot, "clearObj", 74, 26);
    mark.addComponent<sf::Sprite>("clear_mark", D::boardDepth + 3);
    mark.setActive(false);
    (i == 0 ? missions.mission_1 : missions.mission_2) = &slot;
  }
}

void buildSide(sf::GameObject& panel, sf::GameObject& side, GameManager& game, missionManager& missions) {
  game.stageTxt = &uikit::label(panel, "stageTxt", "LEVEL", boardX, topBarY, 36, D::boardDepth + 1, gold);
  game.stageTxt->setSize(400, 48);
  PlayPanels::goldCounter(panel, game, sideX, topBarY);
  uikit::sprite(side, "scoreFrame", "score_frame", 0, 6, D::boardDepth).setSize(200, 80);
  uikit::label(side, "scoreTitle", "SCORE", 0, 26, 18, D::boardDepth + 1, pale);
  game.scoreTxt = &uikit::label(side, "scoreTxt", "0", 0, -6, 30, D::boardDepth + 1);
  game.scoreTxt->setSize(200, 40);
  buildMissionDisplays(side, missions);
  uikit::button(side, "pauseBtn", "btn_pause", 0, -262, D::boardDepth + 1, &game.gameObject(), "pause");
}

sf::GameObject& previewItem(sf::GameObject& parent, const char* name, float y) {
  sf::GameObject& item = missionSlot(parent, name, -170, y, D::panelDepth + 3);
  uikit::sprite(item, "scriptImg", "line1_", 245, 0, D::panelDepth + 3);
  return item;
}

void buildPreview(sf::GameObject& root, GameManager& game, missionManager& missions) {
  sf::GameObject& panel = uikit::node(root, "missionPreviewPanel", 0, 0);
  uikit::shade(panel, "panel_dim", D::panelDepth);
  uikit::sprite(panel, "frame", "panel_small", 0, -50, D::panelDepth + 1);
  uikit::label(panel, "title", "MISSION", 0, 92, 44, D::panelDepth + 2, gold);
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

void buildResult(sf::GameObject& root, GameManager& game) {
  sf::GameObject& panel = PlayPanels::result(root, game, "LEVEL");
  game.resultTxt = panel.findChild("title")->getComponent<sf::Label>();
  game.resultImg = &uikit::sprite(panel, "resultImg", "text_clear", 0, 150, D::panelDepth + 2);
  uikit::panelText(panel, "scoreTitle", "SCORE", 0, 55, 26, D::panelDepth + 2);
  game.resultScoreTxt = &uikit::panelText(panel, "resultScoreTxt", "0", 0, 5, 56, D::panelDepth + 2);
  PlayPanels::roundButton(panel, {"homeBtn", "btn_home", "HOME", "home"}, -150, -135, game);
  PlayPanels::roundButton(panel, {"replayBtn", "btn_replay", "REPLAY", "replay"}, 0, -135, game);
  PlayPanels::roundButton(panel, {"nextBtn", "btn_next", "NEXT", "next"}, 150, -135, game);
  game.homeBtn = panel.findChild("homeBtn");
  game.replayBtn = panel.findChild("replayBtn");
  game.nextBtn = panel.findChild("nextBtn");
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

// The last five rows of the bonus count pop harder and brighter, the last one most.
sf::Animator::Clip bonusClip(int strength) {
  const float peak = 1.0f + 0.12f * static_cast<float>(strength);
  return {0.35f + 0.05f * static_cast<float>(strength), [peak](sf::GameObject& object, float t) {
            const float grow = t < 0.4f ? 0.6f + (peak - 0.6f) * t / 0.4f : peak - (peak - 1.0f) * (t - 0.4f) / 0.6f;
            object.localScale = {1.0f, grow, 1};
          }};
}

void buildBonusRows(sf::GameObject& panel, GameManager& game) {
  sf::GameObject& rows = uikit::node(panel, "bonusRows", 0, 0);
  for (int i = 0; i < GameManager::bonusImages; ++i) {
    const int row = Levels::rows - 1 - i;
    sf::GameObject& image = uikit::node(rows, "clearImg_" + std::to_string(i), boardX, Board::placePosition(row, 0).y);
    auto& bar = uikit::sprite(image, "bar", "row_flash", 0, 0, D::effectDepth);
    bar.setSize(440, 40);
    bar.setAlpha(0.55f + 0.02f * static_cast<float>(i));
    uikit::label(image, "points", sf::withNumber("+", 10 * (i + 1)), 0, 0, 26, D::effectDepth + 1, gold).setSize(200, 36);
    auto& animator = image.addComponent<sf::Animator>();
    for (int k = 1; k <= 5; ++k) animator.addClip("end_" + std::to_string(k), bonusClip(k));
    image.setActive(false);
    game.clearImgArr.push_back(&image);
  }
}

}  // namespace

void StageLayout::build(sf::GameObject& root) {
  auto& background = uikit::sprite(root, "bg", "bg_game", 0, 0, 0);
  sf::GameObject& uiRoot = uikit::node(root, "UI Root", 0, 0);
  sf::GameObject& managerObject = uikit::node(root, GameManager::objectName, 0, 0);
  auto& game = managerObject.addComponent<GameManager>();
  auto& missions = uikit::node(root, "missionManager", 0, 0).addComponent<missionManager>();
  game.mManager = &missions;
  game.bg = &background.gameObject();
  const PlayFieldLayout::Parts parts = PlayFieldLayout::build(uiRoot, game);
  buildSide(*parts.panel, *parts.sideColumn, game, missions);
  buildBonusRows(*parts.panel, game);
  PlayPanels::readyImage(uiRoot, game);
  buildPreview(uiRoot, game, missions);
  PlayPanels::pause(uiRoot, game,
                    {{"resumeBtn", "btn_resume", "RESUME", "resume"},
                     {"countBtn", "btn_next", "3-2-1", "resumeCount"},
                     {"homeBtn", "btn_home", "HOME", "home"}});
  game.pauseLevelTxt = &uikit::panelText(*game.pausePanel, "pauseLevelTxt", "LEVEL", 0, 105, 28, D::panelDepth + 2);
  PlayPanels::continueOffer(uiRoot, game, "The top rows are wiped,", "score and missions stay.");
  game.continueLevelTxt = &uikit::panelText(*game.continuePanel, "continueLevelTxt", "LEVEL", 0, 235, 28,
                                            D::panelDepth + 2);
  buildResult(uiRoot, game);
  buildReview(uiRoot, game);
  game.shopPanel = [](sf::GameObject& parent) -> sf::GameObject& { return ShopLayout::build(parent); };
}
