#include "app/ServiceRegistration.h"

#include "services/ServiceIds.h"

LocalGameServices::Registration ServiceRegistration::local() {
  return {{{ServiceIds::leaderboard_level, "Highest stage", ""},
           {ServiceIds::leaderboard_arcade, "Arcade", ""},
           {ServiceIds::leaderboard_classic, "Classic", ""},
           {ServiceIds::leaderboard_multi, "Battle points", ""}},
          {{ServiceIds::achievement_score_3000arcade_mode, "Arcade 3000", "Score 3000 in one arcade game"},
           {ServiceIds::achievement_score_5000arcade_mode, "Arcade 5000", "Score 5000 in one arcade game"},
           {ServiceIds::achievement_score_10000arcade_mode, "Arcade 10000", "Score 10000 in one arcade game"},
           {ServiceIds::achievement_score_30000arcade_mode, "Arcade 30000", "Score 30000 in one arcade game"},
           {ServiceIds::achievement_score_50000arcade_mode, "Arcade 50000", "Score 50000 in one arcade game"}}};
}
