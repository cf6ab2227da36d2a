#include "services/local/JsonlAnalytics.h"

#include <chrono>
#include <cstdio>

#include "platform/Log.h"

namespace {

std::string escapeJson(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

}  // namespace

std::string JsonlAnalytics::line(const std::string& name, std::optional<int> parameter, long long unixMillis) {
  std::string text = "{\"name\":\"" + escapeJson(name) + "\"";
  if (parameter) text += ",\"parameter\":" + std::to_string(*parameter);
  text += ",\"time\":" + std::to_string(unixMillis) + "}\n";
  return text;
}

void JsonlAnalytics::logEvent(const std::string& name, std::optional<int> parameter) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  const std::string text = line(name, parameter, millis);
  std::FILE* file = std::fopen(path_.c_str(), "ab");
  const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = file && std::fclose(file) == 0;
  if ((written && closed) || reportedFailure_) return;
  reportedFailure_ = true;
  sf::Log::line("analytics events cannot be written to " + path_);
}
