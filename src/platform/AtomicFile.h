#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sf {

// Whole-file reads and writes for the files the game keeps. A write goes to a new file created
// exclusively beside the target, reaches the disk, and only then takes the target's name, so a
// crash or a second writer never leaves half a file under that name.
class AtomicFile {
 public:
  static bool write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);
  // None, with the reason, when the file cannot be read or holds more than maxBytes.
  static std::optional<std::vector<std::uint8_t>> read(const std::string& path, std::size_t maxBytes,
                                                       std::string& error);
};

}  // namespace sf
