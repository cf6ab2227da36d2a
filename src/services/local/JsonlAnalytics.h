#pragma once
#include <string>

#include "platform/Analytics.h"

// The local analytics sink: one JSON object per line (name, optional integer parameter, time)
// appended to a file, flushed at every event so a crash loses none before it.
class JsonlAnalytics : public sf::Analytics {
 public:
  explicit JsonlAnalytics(std::string path) : path_(std::move(path)) {}
  void logEvent(const std::string& name, std::optional<int> parameter = std::nullopt) override;

  static std::string line(const std::string& name, std::optional<int> parameter, long long unixMillis);

 private:
  std::string path_;
  bool reportedFailure_ = false;
};
