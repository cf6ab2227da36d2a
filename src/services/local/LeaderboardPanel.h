#pragma once
#include "services/local/PlatformPanel.h"

// The platform's leaderboard screen: every board with the player's best and rank among the
// players who share the cloud folder. The player can sign out from here.
class LeaderboardPanel : public PlatformPanel {
 public:
  static constexpr const char* objectName = "LeaderboardPanel";
  static LeaderboardPanel& open(LocalGameServices& services);

 private:
  void build();
};
