#include <gtest/gtest.h>

#include "modes/FastStringReader.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
  FastStringReader reader(&text);
  std::vector<std::string> out;
  while (auto line = reader.ReadLine()) out.push_back(*line);
  return out;
}

TEST(FastStringReaderTest, LinesEndAtLfCrOrCrLf) {
  using V = std::vector<std::string>;
  EXPECT_EQ(lines("a\nb\rc\r\nd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(lines("a\r\n\r\nb\n"), (V{"a", "", "b"})) << "CR LF is one line end; a final end makes no line";
  EXPECT_EQ(lines("\n\r"), (V{"", ""})) << "LF then CR are two line ends";
  EXPECT_EQ(lines(""), V{});
}

TEST(FastStringReaderTest, CharactersArePeekedReadAndCopied) {
  const std::string text = "xyz";
  FastStringReader reader(&text);
  EXPECT_EQ(reader.Peek(), 'x');
  EXPECT_EQ(reader.Read(), 'x');
  std::vector<char> buffer(4, '.');
  EXPECT_EQ(reader.Read(&buffer, 1, 3), 2) << "no more than what is left";
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), ".yz.");
  EXPECT_EQ(reader.Read(), -1);
  EXPECT_EQ(reader.Peek(), -1);
  EXPECT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.ReadToEnd(), "");
}

TEST(FastStringReaderTest, ReadToEndTakesTheRestAcrossLines) {
  const std::string text = "one\ntwo\r\nthree";
  FastStringReader reader(&text);
  reader.ReadLine();
  EXPECT_EQ(reader.ReadToEnd(), "two\r\nthree");
  EXPECT_FALSE(reader.ReadLine());
}

TEST(FastStringReaderTest, BadArgumentsAreRefusedBeforeAnythingIsRead) {
  EXPECT_THROW(FastStringReader(nullptr), std::invalid_argument);
  const std::string text = "abc";
  FastStringReader reader(&text);
  std::vector<char> buffer(2);
  EXPECT_THROW(reader.Read(nullptr, 0, 1), std::invalid_argument);
  EXPECT_THROW(reader.Read(&buffer, 1, 2), std::invalid_argument) << "one place left for two";
  EXPECT_THROW(reader.Read(&buffer, -1, 1), std::out_of_range);
  EXPECT_THROW(reader.Read(&buffer, 0, -1), std::out_of_range);
  EXPECT_EQ(reader.Peek(), 'a');
}

TEST(FastStringReaderTest, EveryReadOfAClosedReaderFails) {
  const std::string text = "abc";
  FastStringReader reader(&text);
  reader.Close();
  std::vector<char> buffer(2);
  const std::function<void()> reads[] = {[&] { reader.Peek(); }, [&] { reader.Read(); },
                                         [&] { reader.Read(&buffer, 0, 1); }, [&] { reader.ReadLine(); },
                                         [&] { reader.ReadToEnd(); }};
  for (const auto& read : reads) {
    try {
      read();
      ADD_FAILURE() << "a closed reader read";
    } catch (const ObjectDisposedError& e) {
      EXPECT_EQ(e.objectName(), "MyStringReader");
      EXPECT_STREQ(e.what(), "Cannot read from a closed MyStringReader");
    }
  }
}

}  // namespace
