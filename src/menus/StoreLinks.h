#pragma once
#include <string>
#include <vector>

// Where the game sends players in the store: its own identifier, the maker's developer page and
// the maker's other apps for the more-games panel. These are settings; the app may replace them.
struct StoreLinks {
  std::string ownId = "com.ambertide.stackfall";
  std::string developerPage = "https://play.google.com/store/apps/dev?id=ambertide";
  // Store identifiers of the maker's apps, the game's own among them. The third part of each
  // names the app's icon.
  std::vector<std::string> apps = {
      "com.ambertide.stackfall",  "com.ambertide.sudoku",     "com.ambertide.sudokupro", "com.ambertide.mahjong",
      "com.ambertide.solitaire",  "com.ambertide.minesweep",  "com.ambertide.nonogram",  "com.ambertide.wordhunt",
      "com.ambertide.bubblepop",  "com.ambertide.jigsaw",     "com.ambertide.chessmate", "com.ambertide.reversi",
      "com.ambertide.gomoku",     "com.ambertide.colorflow",  "com.ambertide.pipeline",  "com.ambertide.hexmerge",
      "com.ambertide.slidebox",   "com.ambertide.pinball",    "com.ambertide.numberlink",
  };
  // What the test entry of the more-games panel reports as installed.
  std::vector<std::string> installedForTest = {"com.ambertide.sudokupro", "com.ambertide.jigsaw"};

  static inline StoreLinks* current = nullptr;
  // The links of this run: the app's, or the built-in ones.
  static const StoreLinks& active() {
    static const StoreLinks builtIn;
    return current ? *current : builtIn;
  }
};
