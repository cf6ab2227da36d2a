#include "modes/FastStringReader.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The line-end characters, one table for every reader.
const std::array<char, 2>& lineEnds() {
  static const std::array<char, 2> ends = {'\n', '\r'};
  return ends;
}

bool isLineEnd(char c) {
  const auto& ends = lineEnds();
  return std::find(ends.begin(), ends.end(), c) != ends.end();
}

}  // namespace

FastStringReader::FastStringReader(const std::string* s) {
  if (!s) throw std::invalid_argument("s");
  // Positions are ints; a text too long for them is refused rather than read wrong.
  if (s->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::length_error("s");
  source_ = *s;
  sourceLength_ = static_cast<int>(s->size());
}

void FastStringReader::checkOpen() const {
  if (!source_) throw ObjectDisposedError("MyStringReader", "Cannot read from a closed MyStringReader");
}

int FastStringReader::Peek() const {
  checkOpen();
  if (left() <= 0) return -1;
  return static_cast<unsigned char>((*source_)[static_cast<std::size_t>(nextChar_)]);
}

int FastStringReader::Read() {
  const int c = Peek();
  if (c >= 0) ++nextChar_;
  return c;
}

int FastStringReader::Read(std::vector<char>* buffer, int index, int count) {
  if (!buffer) throw std::invalid_argument("buffer");
  if (index < 0) throw std::out_of_range("index");
  if (count < 0) throw std::out_of_range("count");
  if (static_cast<long long>(buffer->size()) - index < count) throw std::invalid_argument("buffer is too short");
  checkOpen();
  const int n = std::min(count, left());
  std::copy_n(source_->begin() + nextChar_, n, buffer->begin() + index);
  nextChar_ += n;
  return n;
}

std::optional<std::string> FastStringReader::ReadLine() {
  checkOpen();
  if (left() <= 0) return std::nullopt;
  const std::string& text = *source_;
  const int start = nextChar_;
  int end = start;
  while (end < sourceLength_ && !isLineEnd(text[static_cast<std::size_t>(end)])) ++end;
  std::string line = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  nextChar_ = end;
  if (nextChar_ < sourceLength_) {
    const bool crlf = text[static_cast<std::size_t>(nextChar_)] == '\r' && nextChar_ + 1 < sourceLength_ &&
                      text[static_cast<std::size_t>(nextChar_) + 1] == '\n';
    nextChar_ += crlf ? 2 : 1;
  }
  return line;
}

std::string FastStringReader::ReadToEnd() {
  checkOpen();
  std::string rest = source_->substr(static_cast<std::size_t>(nextChar_));
  nextChar_ = sourceLength_;
  return rest;
}

void FastStringReader::Close() { source_.reset(); }
