#include "platform/sdl/WindowOptions.h"

#include <charconv>

namespace sf {
namespace {
constexpr int largestSide = 16384;

std::optional<int> parseSide(const char* begin, const char* end) {
  int value = 0;
  auto [stop, problem] = std::from_chars(begin, end, value);
  if (problem != std::errc() || stop != end) return std::nullopt;
  if (value < 1 || value > largestSide) return std::nullopt;
  return value;
}
}  // namespace

std::optional<WindowOptions::Size> WindowOptions::parseSize(const std::string& text) {
  const auto cross = text.find_first_of("xX");
  if (cross == std::string::npos) return std::nullopt;
  const char* begin = text.data();
  auto width = parseSide(begin, begin + cross);
  auto height = parseSide(begin + cross + 1, begin + text.size());
  if (!width || !height) return std::nullopt;
  return Size{*width, *height};
}

}  // namespace sf
