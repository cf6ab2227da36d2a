#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sf {

// Things the operating system does for the game.
class Device {
 public:
  // Starts a program with arguments, never through a shell; true when it started.
  using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

  // Opens an http, https or market address with the system's opener. Any other scheme, or an
  // address with control characters, is refused, so no text can become a command.
  static bool openUrl(const std::string& url);
  static bool isOpenableUrl(const std::string& url);
  // Replaces how the opener is started; tests use it to see what would run.
  static Spawner setSpawner(Spawner spawner);
};

}  // namespace sf
