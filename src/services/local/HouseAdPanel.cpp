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
  addSprite(root, "Shade", "white", 0, 0, 2000, 2000, {0.02f, 0.03f, 0.08f, 0.92f}, 0);
  addSprite(root, "Card", "white", 0, 40, 620, 860, {0.12f, 0.16f, 0.32f, 1.0f}, 1);
  for (int i = 0; i < 5; ++i) {
    const float x = -168.0f + 84.0f * static_cast<float>(i);
    addSprite(root, "Block", "block_" + std::to_string(i + 1) + "_" + std::to_string(i + 1), x, 300, 76, 76, {}, 2);
  }
  const bool rewarded = ad_->rewarded();
  addLabel(root, "STACKFALL", 0, 170, 64, {1, 0.85f, 0.3f, 1}, 3);
  addLabel(root, rewarded ? "Watch to earn 30 gold" : "Try ARCADE: thirty rounds of missions", 0, 80, 30, {1, 1, 1, 1},
           3);
  addLabel(root, "Every skin plays differently. Find yours in the shop!", 0, 20, 24, {0.8f, 0.85f, 1, 1}, 3);
  countdown_ = &addLabel(root, "", 0, -120, 34, {1, 1, 1, 1}, 3);
  sf::GameObject& closeObject = root.addChild("HouseAdClose");
  closeObject.localPosition = {0, -300, 0};
  auto& face = closeObject.addComponent<sf::Sprite>("white", panelDepth + 3);
  face.setSize(280, 90);
  face.color = {0.95f, 0.45f, 0.25f, 1};
  close_ = &closeObject.addComponent<sf::Button>();
  close_->target = &root;
  close_->onClick = "closeAd";
  close_->pressScale = 1.08f;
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
    countdown_->text = done ? "" : "Close in " + std::to_string(seconds);
    closeText_->text = "CLOSE";
    close_->isEnabled = done;
  }
  close_->gameObject().getComponent<sf::Sprite>()->setAlpha(close_->isEnabled ? 1.0f : 0.4f);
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
