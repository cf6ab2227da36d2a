#pragma once

// The stored values the play modes write, each through one operation, so every write of the
// modes is found in one place.
class ModeStore {
 public:
  // Takes the price of a continue from the gold; false (and nothing taken) when it is short.
  static bool spendGold(int price);
  static void setPlayTime(int attempts);
  // Remembers the highest stage ever started.
  static void raiseLastLevel(int stage);
  static int lastLevel();
  // One more press of the next-stage button; the presses before this one.
  static int countNextPress();
  static bool reviewAccepted();
  static void acceptReview();
};
