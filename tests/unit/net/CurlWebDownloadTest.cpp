#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/net/CurlWebDownload.h"
#include "support/LocalHttpServer.h"

namespace {

using Result = sf::WebDownload::Result;
using Kind = sf::WebDownload::Kind;

// Asks for one address and delivers, as the frames would, until the answer comes.
std::optional<Result> fetch(sf::WebDownload& web, const std::string& url, Kind kind = Kind::Level) {
  std::optional<Result> answer;
  int calls = 0;
  web.get(url, kind, [&](Result r) {
    ++calls;
    answer = std::move(r);
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!answer && std::chrono::steady_clock::now() < until) {
    web.deliver();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  web.deliver();
  EXPECT_LE(calls, 1);
  return answer;
}

sf::CurlWebDownload::Settings quick() {
  sf::CurlWebDownload::Settings settings;
  settings.timeout = std::chrono::milliseconds(400);
  return settings;
}

TEST(CurlWebDownloadTest, AnAnswerIsDeliveredOnlyFromDeliver) {
  LocalHttpServer server;
  server.route("/ZORVIK_NEW/12.txt", {200, "level text", "", false});
  sf::CurlWebDownload web(quick());
  bool called = false;
  web.get(server.url("/ZORVIK_NEW/12.txt"), Kind::Level, [&](Result) { called = true; });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(called) << "nothing arrives between the caller's frames";
  const auto answer = fetch(web, server.url("/ZORVIK_NEW/12.txt"));
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->ok) << answer->error;
  EXPECT_EQ(answer->body, "level text");
  EXPECT_TRUE(called);
}

TEST(CurlWebDownloadTest, RequestsThatMustNotSucceedEndAsFailures) {
  LocalHttpServer server;
  server.route("/big", {200, std::string(sf::WebDownload::levelCap + 1, 'x'), "", false});
  server.route("/slow", {200, "", "", true});
  server.route("/to-file", {302, "", "Location: file:///etc/hostname\r\n", false});
  server.route("/loop", {302, "", "Location: /loop\r\n", false});
  sf::CurlWebDownload web(quick());
  const std::pair<std::string, const char*> cases[] = {
      {server.url("/big"), "over the level cap"},
      {server.url("/slow"), "no answer before the time-out"},
      {server.url("/missing"), "an error status"},
      {server.url("/to-file"), "a redirect to another scheme"},
      {server.url("/loop"), "endless redirects"},
      {"file:///etc/hostname", "a file address"},
      {"ftp://127.0.0.1/x", "another scheme"},
      {"http://127.0.0.1/a b", "a space in the address"},
  };
  for (const auto& [url, why] : cases) {
    SCOPED_TRACE(why);
    const auto answer = fetch(web, url);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_TRUE(answer->body.empty());
    EXPECT_FALSE(answer->error.empty());
  }
  EXPECT_NE(fetch(web, server.url("/big"))->error.find("longer than 65536"), std::string::npos);
  EXPECT_NE(fetch(web, "ftp://127.0.0.1/x")->error.find("not http or https"), std::string::npos);
}

TEST(CurlWebDownloadTest, APictureMayBeLargerThanALevel) {
  LocalHttpServer server;
  server.route("/face.png", {200, std::string(sf::WebDownload::levelCap * 2, 'p'), "", false});
  sf::CurlWebDownload web(quick());
  const auto answer = fetch(web, server.url("/face.png"), Kind::Image);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->ok) << answer->error;
  EXPECT_EQ(answer->body.size(), sf::WebDownload::levelCap * 2);
}

TEST(CurlWebDownloadTest, GoingAwayStopsARunningRequestAndCallsNoOne) {
  LocalHttpServer server;
  server.route("/slow", {200, "", "", true});
  bool called = false;
  const auto before = std::chrono::steady_clock::now();
  {
    sf::CurlWebDownload::Settings settings;
    settings.timeout = std::chrono::seconds(30);
    sf::CurlWebDownload web(settings);
    web.get(server.url("/slow"), Kind::Level, [&](Result) { called = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(called);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
}

}  // namespace
