#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/SavedProgress.h"


// The text of a cloud save: one JSON object of fourteen string members in a fixed order, kept
// as UTF-16 little-endian bytes. A text read back is checked whole before anything is used, so
// a damaged save can never apply half of itself.
class SaveText {
 public:
  // One member: its name in the text and where it lives in SavedProgress (a number or a
  // comma-terminated list).
  struct Member {
    const char* name;
    int SavedProgress::*number;
    std::string SavedProgress::*list;
  };
  static const std::vector<Member>& members();

  static std::string build(const SavedProgress& values);

  struct Parsed {
    std::optional<SavedProgress> values;
    std::string error;  // why the text was refused, when it was
  };
  static Parsed parse(const std::string& text);

  // Two bytes per UTF-16 code unit, low byte first, no byte-order mark.
  static std::vector<std::uint8_t> encode(const std::string& utf8);
  // The reverse; an odd last byte is a final code unit whose high byte is zero.
  static std::string decode(const std::vector<std::uint8_t>& bytes);

  // A save text is a few kilobytes; anything far larger is no save of ours.
  static constexpr std::size_t maxTextBytes = 1 << 16;
};
