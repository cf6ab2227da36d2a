#pragma once
#include <memory>
#include <string>
#include <vector>

namespace sf {
class HeadlessRuntime;
}

// Checks level files the way the game reads them, with the game's own loader, and adds what
// makes a level fit to ship: every status key, legal cells, no full row, a free spawn place,
// room to play above the stack and missions that can be met at all. A problem reads
// "<name>: <what>".
class LevelCheck {
 public:
  LevelCheck();
  ~LevelCheck();

  // The problems of one level text; `name` names it in them.
  std::vector<std::string> check(const std::string& text, const std::string& name);
  // Every stage and arcade file of a map folder: each must exist, pass, and differ from the rest.
  std::vector<std::string> checkFolder(const std::string& dir);
  // The file names a map folder must hold: 1.txt to 3000.txt and 10001.txt to 10030.txt.
  static std::vector<std::string> expectedFiles();

 private:
  std::unique_ptr<sf::HeadlessRuntime> rt_;
};
