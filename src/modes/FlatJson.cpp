#include "modes/FlatJson.h"

#include <cstdint>

namespace {

// Deep nesting is no level setting; the bound keeps a hostile line from exhausting the stack.
constexpr int maxDepth = 16;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

class FlatJsonParser {
 public:
  explicit FlatJsonParser(std::string_view text) : s_(text) {}

  std::optional<FlatJson> object() {
    FlatJson result;
    skipSpace();
    if (!take('{')) return fail("not a JSON object");
    skipSpace();
    if (take('}')) return finish(result);
    while (true) {
      skipSpace();
      std::string key;
      if (!string(key)) return fail(error_.empty() ? "a member name must be a string" : error_);
      skipSpace();
      if (!take(':')) return fail("a ':' must follow a member name");
      skipSpace();
      std::string value;
      if (!memberValue(value)) return std::nullopt;
      result.members_[key] = value;
      skipSpace();
      if (take('}')) return finish(result);
      if (!take(',')) return fail("members must be separated by ','");
    }
  }

  const std::string& error() const { return error_; }

 private:
  std::optional<FlatJson> finish(FlatJson& result) {
    skipSpace();
    if (pos_ != s_.size()) return fail("text follows the object");
    return result;
  }

  std::nullopt_t fail(const std::string& why) {
    if (error_.empty()) error_ = why + " at character " + std::to_string(pos_ + 1);
    return std::nullopt;
  }

  bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
  bool take(char c) {
    if (!at(c)) return false;
    ++pos_;
    return true;
  }
  void skipSpace() {
    while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
  }

  bool memberValue(std::string& out) {
    if (at('"')) return string(out) || failed("a string is not closed or holds a bad escape");
    const std::size_t start = pos_;
    if (!skipValue(0)) return false;
    out = std::string(s_.substr(start, pos_ - start));
    return true;
  }

  bool failed(const std::string& why) {
    fail(why);
    return false;
  }

  bool skipValue(int depth) {
    if (depth > maxDepth) return failed("nested too deeply");
    if (at('"')) {
      std::string ignored;
      return string(ignored) || failed("a string is not closed or holds a bad escape");
    }
    if (at('{')) return skipContainer('{', '}', depth, true);
    if (at('[')) return skipContainer('[', ']', depth, false);
    if (word("true") || word("false") || word("null")) return true;
    return number() || failed("not a JSON value");
  }

  bool skipContainer(char open, char close, int depth, bool named) {
    take(open);
    skipSpace();
    if (take(close)) return true;
    while (true) {
      skipSpace();
      if (named) {
        std::string key;
        if (!string(key)) return failed("a member name must be a string");
        skipSpace();
        if (!take(':')) return failed("a ':' must follow a member name");
        skipSpace();
      }
      if (!skipValue(depth + 1)) return false;
      skipSpace();
      if (take(close)) return true;
      if (!take(',')) return failed("values must be separated by ','");
    }
  }

  bool word(std::string_view w) {
    if (s_.substr(pos_, w.size()) != w) return false;
    pos_ += w.size();
    return true;
  }

  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
    return pos_ > start;
  }

  bool number() {
    take('-');
    if (take('0')) {
      if (pos_ < s_.size() && isDigit(s_[pos_])) return false;
    } else if (!digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (at('e') || at('E')) {
      ++pos_;
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }

  bool hex4(std::uint32_t& value) {
    if (pos_ + 4 > s_.size()) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = hexValue(s_[pos_++]);
      if (h < 0) return false;
      value = value * 16 + static_cast<std::uint32_t>(h);
    }
    return true;
  }

  bool escapedCodePoint(std::string& out) {
    std::uint32_t cp = 0;
    if (!hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      std::uint32_t low = 0;
      if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(out, cp);
    return true;
  }

  bool escape(std::string& out) {
    if (pos_ >= s_.size()) return false;
    const char c = s_[pos_++];
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': return escapedCodePoint(out);
      default: return false;
    }
  }

  bool string(std::string& out) {
    if (!take('"')) return false;
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
      } else if (!escape(out)) {
        return false;
      }
    }
    return false;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  std::string error_;
};

std::optional<FlatJson> FlatJson::parse(std::string_view text, std::string& error) {
  FlatJsonParser parser(text);
  auto result = parser.object();
  if (!result) error = parser.error().empty() ? "not a JSON object" : parser.error();
  return result;
}

std::optional<std::string> FlatJson::text(const std::string& key) const {
  const auto it = members_.find(key);
  if (it == members_.end()) return std::nullopt;
  return it->second;
}
