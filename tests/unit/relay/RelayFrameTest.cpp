#include <gtest/gtest.h>

#include "platform/net/NicknameRules.h"
#include "platform/net/RelayFrame.h"

namespace {

using sf::FrameType;
using sf::RelayCodec;
using sf::RelayFrame;

TEST(RelayFrame, FramesSurviveTheWireWhateverTheReadsLookLike) {
  const std::vector<RelayFrame> frames = {
      {FrameType::Hello, 0, {"stackfall", "1", "vorbel 1234"}},
      {FrameType::Call, 7, {"MessageReceived", "ann", "PARK$0,4,4|0,5,4|1,4,4|1,5,4|"}},
      {FrameType::CallFrom, 0xfffffffe, {"ann", "MessageReceived", "", std::string("\0\xff$^|", 5)}},
      {FrameType::JoinRandom, 1, {}},
      {FrameType::Joined, 2, {"n1-1", "ann", "ann", "2", "1", "ann", "bob"}},
  };
  std::string wire;
  for (const RelayFrame& f : frames) wire += *RelayCodec::encode(f);
  for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{64}, wire.size()}) {
    SCOPED_TRACE(chunk);
    sf::FrameDecoder decoder;
    std::vector<RelayFrame> got;
    for (std::size_t at = 0; at < wire.size(); at += chunk) {
      ASSERT_TRUE(decoder.feed(std::string_view(wire).substr(at, chunk)));
      while (auto f = decoder.next()) got.push_back(*f);
    }
    EXPECT_EQ(got, frames);
    EXPECT_FALSE(decoder.failed());
  }
}

TEST(RelayFrame, TheEncoderRefusesWhatCouldNotBeReadBack) {
  EXPECT_FALSE(RelayCodec::encode({FrameType::Call, 1, {"MessageReceived", std::string(4100, 'x')}}));
  EXPECT_FALSE(RelayCodec::encode({FrameType::Call, 1, {}})) << "a call needs a name";
  EXPECT_FALSE(RelayCodec::encode({FrameType::Bye, 0, {"extra"}}));
  EXPECT_FALSE(RelayCodec::encode({static_cast<FrameType>(0x7f), 0, {}}));
  // The largest frame that fits is exactly 4096 bytes.
  const std::string fits(4096 - 2 - 1 - 4 - 2 - 2 - 15, 'x');
  EXPECT_EQ(RelayCodec::encode({FrameType::Call, 1, {"MessageReceived", fits}})->size(), 4096u);
}

TEST(RelayFrame, TheDecoderRefusesBrokenStreamsWithAReason) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"an empty frame", std::string("\x00\x00", 2), "empty frame"},
      {"a length past 4 KiB", std::string("\x0f\xff", 2), "frame of 4095 bytes is over the 4 KiB limit"},
      {"an unknown type", std::string("\x00\x01\x7f", 3), "unknown frame type 127"},
      {"a session frame cut before its number", std::string("\x00\x03\x11\x00\x00", 5), "frame too short for its sequence number"},
      {"a field longer than its frame", std::string("\x00\x04\x05\x00\x09\x31", 6), "field runs past the end of its frame"},
      {"too few fields", std::string("\x00\x01\x01", 3), "frame has too few fields for its type"},
      {"too many fields", std::string("\x00\x05\x06\x00\x01\x41\x00", 7), "frame fields do not fit its type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sf::FrameDecoder decoder;
    decoder.feed(c.bytes);
    EXPECT_FALSE(decoder.next());
    EXPECT_EQ(decoder.error(), c.error);
    EXPECT_FALSE(decoder.feed(*RelayCodec::encode({FrameType::Bye, 0, {}}))) << "a broken stream stays broken";
    EXPECT_FALSE(decoder.next());
  }
}

TEST(NicknameRules, NicknamesAreCheckedForLengthAndControlCharacters) {
  struct Case {
    std::string name;
    bool fine;
  };
  const std::vector<Case> cases = {
      {"vorbel 1234", true},
      {"Zoë", true},
      {std::string(24, 'a'), true},
      {"\xe7\x8e\xa9\xe5\xae\xb6", true},  // two CJK characters
      {"", false},
      {"   ", false},
      {std::string(25, 'a'), false},
      {"tab\there", false},
      {std::string("nul\0x", 5), false},
      {"\x7f", false},
      {"\xc2\x85next line", false},  // a C1 control
      {"\xff\xfe", false},
      {"\xc0\xaf", false},  // an overlong slash
      {"\xed\xa0\x80", false},  // a lone surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sf::NicknameRules::problem(c.name).empty(), c.fine);
  }
}

TEST(NicknameRules, ANameTakenInTheRoomGetsTheFirstFreeSuffixWithinTheLimit) {
  using sf::NicknameRules;
  EXPECT_EQ(NicknameRules::unique("sam", {"ann"}), "sam");
  EXPECT_EQ(NicknameRules::unique("sam", {"sam"}), "sam 2");
  EXPECT_EQ(NicknameRules::unique("sam", {"sam", "sam 2", "sam 3"}), "sam 4");
  const std::string longest(24, 'z');
  const std::string made = NicknameRules::unique(longest, {longest});
  EXPECT_EQ(made, std::string(22, 'z') + " 2");
  EXPECT_TRUE(NicknameRules::problem(made).empty());
  // Shortening never cuts a character in half.
  const std::string wide = std::string(23, 'a') + "\xc3\xab";
  EXPECT_TRUE(NicknameRules::problem(NicknameRules::unique(wide, {wide})).empty());
}

}  // namespace
