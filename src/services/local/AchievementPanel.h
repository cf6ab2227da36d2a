#pragma once
#include "services/local/PlatformPanel.h"

// The platform's achievement screen: each achievement, unlocked or not. The player can sign
// out from here.
class AchievementPanel : public PlatformPanel {
 public:
  static constexpr const char* objectName = "AchievementPanel";
  static AchievementPanel& open(LocalGameServices& services);

 private:
  void build();
};
