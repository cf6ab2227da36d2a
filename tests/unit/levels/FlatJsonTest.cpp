#include <gtest/gtest.h>

#include "modes/FlatJson.h"

namespace {

TEST(FlatJsonTest, MembersAreKeptAsText) {
  std::string why;
  const auto json = FlatJson::parse(
      R"( { "a" : "x\"y\u00e9\ud83d\ude00" , "n": -12.5e2, "t": true, "z": null, "o": {"k": [1, {"d": 2}]} } )", why);
  ASSERT_TRUE(json) << why;
  EXPECT_EQ(json->text("a"), "x\"y\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(json->text("n"), "-12.5e2");
  EXPECT_EQ(json->text("t"), "true");
  EXPECT_EQ(json->text("z"), "null");
  EXPECT_EQ(json->text("o"), R"({"k": [1, {"d": 2}]})");
  EXPECT_FALSE(json->text("missing"));
}

TEST(FlatJsonTest, AnythingButOneWellFormedObjectIsRefused) {
  const std::string deep = "{\"a\":" + std::string(40, '[') + std::string(40, ']') + "}";
  const char* const broken[] = {
      "",           "[]",          "{",           "{\"a\":1,}",     "{\"a\" 1}",     "{a:1}",         "{\"a\":01}",
      "{\"a\":1.}", "{\"a\":-}",   "{\"a\":1e}",  "{\"a\":\"\x01\"}", "{\"a\":\"\\x\"}", "{\"a\":\"\\ud800\"}",
      "{\"a\":\"\\udc00\"}",       "{\"a\":tru}", "{\"a\":1}{}",  "{\"a\":[1 2]}",  "{\"a\":\"open}",
  };
  for (const char* text : broken) {
    std::string why;
    EXPECT_FALSE(FlatJson::parse(text, why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
  std::string why;
  EXPECT_FALSE(FlatJson::parse(deep, why));
  EXPECT_NE(why.find("nested too deeply"), std::string::npos) << why;
}

}  // namespace
