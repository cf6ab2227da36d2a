#include "services/local/HouseAdPanel.h"

#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "services/local/HouseAdNetwork.h"

namespace {

constexpr int panelDepth = 1000;

sf::Sprite& addSprite(sf::GameObject& parent, const std::string& name, const std::string& sprite, float x, float y,
                      float w, float h, sf::Color color, int depth) {
  sf::GameObject& object = parent.addChild(name);
  object.localPosition = {x, y, 0};
  auto& widget = object.addComponent<sf::Sprite>(sprite, panelDepth + depth);
  if (w > 0) widget.setSize(w, h);
  widget.color = color;
  return widget;
}

sf::Label& addLabel(sf::GameObject& parent, const std::string& text, float x, float y, int size, sf::Color color,
                    int depth) {
  sf::GameObject& object = parent.addChild("Label");
  object.localPosition = {x, y, 0};
  auto& label = object.addComponent<sf::Label>(text, size, panelDepth + depth);
  label.color = color;
  label.setSize(600, static_cast<float>(size) * 1.4f);
  return label;
}

}  // namespace

HouseAdPanel& HouseAdPanel::open(HouseAd& ad, float seconds) {
  sf::Engine& engine = sf::Engine::current();
  sf::GameObject& object = engine.createObject(objectName, &engine.persistentRoot());
  auto& panel = object.addComponent<HouseAdPanel>();
  panel.ad_ = &ad;
  panel.left_ = seconds;
  panel.build();
  engine.setApplicationPaused(true);
  engine.setModal(&object);
  return panel;
}

void HouseAdPanel::awake() { op("closeAd", &HouseAdPanel::closeAd); }

void HouseAdPanel::build() {
  sf::GameObject& root = gameObject();
  addSprite(root, "Shade", "white", 0, 0, 2000, 2000, {0.02f, 0.03f, 0.08f, 0.9f}, 0);
  addSprite(root, "Card", "panel_large", 0, 20, 0, 0, {}, 1);
  addLabel(root, "AD", -262, 432, 22, {0.45f, 0.5f, 0.65f, 1}, 3).setSize(60, 30);
  addSprite(root, "Logo", "title_logo", 0, 300, 0, 0, {}, 2).gameObject().localScale = {0.85f, 0.85f, 1};
  for (int i = 0; i < 5; ++i) {
    const float x = -168.0f + 84.0f * static_cast<float>(i);
    const int skin = (i * 3 + 1) % 13;
    addSprite(root, "Block", "block_" + std::to_string(skin) + "_" + std::to_string(i + 1), x, 130, 76, 76, {}, 2);
  }
  const bool rewarded = ad_->rewarded();
  const sf::Color ink{0.16f, 0.19f, 0.36f, 1.0f};
  addLabel(root, rewarded ? "Watch to the end for 30 gold" : "Thirteen block skins", 0, 20, 34, ink, 3);
  addLabel(root, rewarded ? "Gold buys skins and continues." : "Each one looks and plays a little differently.",
           0, -30, 24, {0.35f, 0.38f, 0.55f, 1}, 3);
  countdown_ = &addLabel(root, "", 0, -140, 30, ink, 3);
  sf::GameObject& closeObject = root.addChild("HouseAdClose");
  closeObject.localPosition = {0, -300, 0};
  closeObject.addComponent<sf::Sprite>("btn_green", panelDepth + 3);
  close_ = &closeObject.addComponent<sf::Button>();
  close_->target = &root;
  close_->onClick = "closeAd";
  close_->pressScale = 0.94f;
  closeText_ = &addLabel(closeObject, "", 0, 0, 34, {1, 1, 1, 1}, 4);
  refresh();
}

void HouseAdPanel::refresh() {
  const bool done = left_ <= 0.0f;
  const int seconds = static_cast<int>(std::ceil(std::max(0.0f, left_)));
  if (ad_->rewarded()) {
    countdown_->text = done ? "Reward earned!" : "Reward in " + std::to_string(seconds);
    closeText_->text = done ? "CLOSE" : "SKIP";
    close_->isEnabled = true;
  } else {
    countdown_->text = done ? "" : "You can close this in " + std::to_string(seconds);
    closeText_->text = "CLOSE";
    close_->isEnabled = done;
  }
  close_->gameObject().getComponent<sf::Sprite>()->spriteName = close_->isEnabled ? "btn_green" : "btn_grey";
}

void HouseAdPanel::update(float dt) {
  if (!ad_) return;
  if (left_ > 0.0f) left_ -= dt;
  refresh();
}

void HouseAdPanel::abandon() {
  ad_ = nullptr;
  takeDown();
}

void HouseAdPanel::takeDown() {
  sf::Engine& engine = sf::Engine::current();
  engine.setModal(nullptr);
  gameObject().destroy();
  engine.setApplicationPaused(false);
}

void HouseAdPanel::closeAd() {
  if (!close_->isEnabled || !ad_) return;
  takeDown();
  HouseAd* ad = ad_;
  ad_ = nullptr;
  if (ad) ad->finishShowing(left_ <= 0.0f);
}
