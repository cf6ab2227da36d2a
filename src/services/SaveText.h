#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The fourteen values a cloud save carries.
struct SaveValues {
  int bgm = 0;
  int snd = 0;
  int controllType = 0;
  int hand = 0;
  int goldCount = 0;
  int rotae = 0;
  std::string buyBlock;
  int selectBlock = 0;
  std::string clearLevel;
  int arcadeBestScore = 0;
  int classicBestScore = 0;
  int multiWin = 0;
  int multiLose = 0;
  int multiPoint = 0;

  bool operator==(const SaveValues&) const = default;
};

// The text of a cloud save: one JSON object of fourteen string members in a fixed order, kept
// as UTF-16 little-endian bytes. A text read back is checked whole before anything is used, so
// a damaged save can never apply half of itself.
class SaveText {
 public:
  // One member: its name in the text, the stored key it is restored to, and where it lives in
  // SaveValues (a number or a comma-terminated list).
  struct Member {
    const char* name;
    const char* storedKey;
    int SaveValues::*number;
    std::string SaveValues::*list;
  };
  static const std::vector<Member>& members();

  static std::string build(const SaveValues& values);

  struct Parsed {
    std::optional<SaveValues> values;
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
