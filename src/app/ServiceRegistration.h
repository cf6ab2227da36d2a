#pragma once
#include "services/local/LocalGameServices.h"

// What the game registers with the desktop game-services platform: its four leaderboards and
// five achievements under the configured identifiers, with the titles the platform's screens show.
class ServiceRegistration {
 public:
  static LocalGameServices::Registration local();
};
