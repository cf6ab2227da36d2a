#pragma once
#include <string>
#include <vector>

namespace sf {

// What the relay accepts as a nickname, and how it keeps the names within a room apart.
class NicknameRules {
 public:
  static constexpr std::size_t maxCharacters = 24;
  static constexpr std::size_t maxBytes = 96;
  // Why the nickname is refused, or "" when it is fine: 1 to 24 characters of valid UTF-8,
  // no control characters, not blank.
  static std::string problem(const std::string& nickname);
  // The nickname itself when no one in `taken` has it; else the name with the first free
  // suffix " 2", " 3", ..., shortened so that the whole stays within the limits.
  static std::string unique(const std::string& nickname, const std::vector<std::string>& taken);
};

}  // namespace sf
