/*
 * Formats a level as the text of a level file: a status line, a mission line, then the board rows,
 * joined by text(). The first two are flat JSON objects whose values are all quoted strings, so
 * numbers are turned into text before member() wraps them. identity() in the header reuses the
 * mission and board text, so a change of format here also changes what counts as a repeated level.
 */
#include "DesignedLevel.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

// Whole numbers as they are, others with one decimal: "12", "2.5".
std::string percent(double value) {
  // Rounding to tenths first lets the test and the print agree: 2.04 becomes 20 tenths and prints
  // "2", while 2.46 becomes 25 and prints "2.5".
  const double tenths = std::round(value * 10.0);
  char buffer[32];
  if (std::fmod(tenths, 10.0) == 0.0) {
    std::snprintf(buffer, sizeof buffer, "%.0f", tenths / 10.0);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.1f", tenths / 10.0);
  }
  return buffer;
}

std::string member(const char* key, const std::string& value) { return std::string("\"") + key + "\":\"" + value + "\""; }

// {"a":"1","b":"2"}, built by appending: g++ 12 at -O3 takes `"{" + text` for an overlapping copy.
std::string object(std::initializer_list<std::string> members) {
  std::string out = "{";
  for (const std::string& m : members) {
    if (out.size() > 1) out += ",";
    out += m;
  }
  out += "}";
  return out;
}

}  // namespace

std::string DesignedLevel::statusLine() const {
  return object({member("startSpeed", percent(startSpeed)), member("maxSpeed", percent(maxSpeed)),
                 member("increaseSpeed", std::to_string(increaseSpeed)), member("upSpeed", percent(upSpeed)),
                 member("lineUp", std::to_string(lineUp)), member("makeBlock", std::to_string(makeBlock))});
}

std::string DesignedLevel::missionLine() const {
  return object({member("mission1", mission1.text()), member("mission2", mission2.text())});
}

std::string DesignedLevel::boardLines() const {
  std::string out;
  for (int row = Levels::boardLines - 1; row >= 0; --row) {
    for (int value : board[static_cast<std::size_t>(row)]) out += std::to_string(value) + ",";
    out += "\n";
  }
  return out;
}

std::string DesignedLevel::text() const { return statusLine() + "\n" + missionLine() + "\n" + boardLines(); }
