#pragma once
#include <string>

// The addresses the play modes use, set by the app at start from its settings; the values
// here are the built-in defaults.
struct ModeSettings {
  // The level server's folder that a test build fetches its stage files from.
  static inline std::string levelFolder = "http://127.0.0.1:8000/ZORVIK_NEW/";
  // The game's own page in the app store, opened by a yes to the review prompt.
  static inline std::string storePage = "market://details?id=com.ambertide.stackfall";
};
