#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/local/JsonlAnalytics.h"

TEST(JsonlAnalyticsTest, EachEventIsOneJsonLine) {
  EXPECT_EQ(JsonlAnalytics::line("Continue_Classic", std::nullopt, 5), "{\"name\":\"Continue_Classic\",\"time\":5}\n");
  EXPECT_EQ(JsonlAnalytics::line("Stage", 12, 7), "{\"name\":\"Stage\",\"parameter\":12,\"time\":7}\n");
  EXPECT_EQ(JsonlAnalytics::line("a\"b\\c\n\x01", std::nullopt, 1), "{\"name\":\"a\\\"b\\\\c\\n\\u0001\",\"time\":1}\n");
}

TEST(JsonlAnalyticsTest, EventsAreAppended) {
  const auto dir = std::filesystem::temp_directory_path() / ("sf-analytics-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = (dir / "analytics.jsonl").string();
  JsonlAnalytics sink(path);
  sink.logEvent("One");
  sink.logEvent("Two", 2);
  std::ifstream in(path);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first.rfind("{\"name\":\"One\",\"time\":", 0), 0u);
  EXPECT_EQ(second.rfind("{\"name\":\"Two\",\"parameter\":2,", 0), 0u);
  std::filesystem::remove_all(dir);
}
