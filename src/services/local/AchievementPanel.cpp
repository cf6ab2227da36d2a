#include "services/local/AchievementPanel.h"

#include "platform/ui/Sprite.h"
#include "platform/ui/UiKit.h"
#include "services/local/LocalGameServices.h"

AchievementPanel& AchievementPanel::open(LocalGameServices& services) {
  auto& panel = openPanel<AchievementPanel>(services, objectName);
  panel.build();
  return panel;
}

void AchievementPanel::build() {
  buildFrame("ACHIEVEMENTS");
  text("Player", services_->userName(), 0, 310, 30);
  float y = 210;
  int index = 0;
  for (const auto& row : services_->achievementRows()) {
    const std::string suffix = std::to_string(index++);
    auto& band = uikit::sprite(gameObject(), "Band" + suffix, "white", 0, y, depth + 2);
    band.setSize(540, 108);
    band.color = row.unlocked ? sf::Color{1.0f, 0.93f, 0.66f, 1} : sf::Color{0.86f, 0.86f, 0.9f, 1};
    auto& icon = uikit::sprite(gameObject(), "Icon" + suffix, "icon_score", -210, y, depth + 3);
    icon.setSize(72, 72);
    // A locked achievement shows its trophy dimmed, as platforms do.
    icon.color = row.unlocked ? sf::Color{1, 1, 1, 1} : sf::Color{0.35f, 0.35f, 0.4f, 0.6f};
    // Left-aligned text starts at the left edge of its box: the boxes begin right of the icon.
    text("Achievement" + suffix, row.title, 30, y + 20, 30, sf::Label::Align::Left).setSize(360, 40);
    text("About" + suffix, row.description, 30, y - 22, 21, sf::Label::Align::Left).setSize(360, 30);
    text("State" + suffix, row.unlocked ? "UNLOCKED" : "LOCKED", 200, y + 24, 20);
    y -= 122;
  }
  addButton("SignOutBtn", "btn_red", "SIGN OUT", -130, -400, "signOutBtn");
  addButton("CloseBtn", "btn_green", "CLOSE", 130, -400, "closePanel");
}
