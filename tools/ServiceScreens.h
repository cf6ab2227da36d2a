#pragma once
#include <string>

#include "art/Fonts.h"

// Pictures of the game-services platform's own screens over a scene: the sign-in panel, the
// leaderboard, achievement and saved-game screens, and a toast. True when every one was written.
bool shootServiceScreens(art::Fonts& fonts, const std::string& dir);
