#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

// One JSON object read from a line of a level file. Every member's value is kept as text:
// a string by its contents, a number, true, false or null as written, and a nested array or
// object as its source text. Anything that is not exactly one well-formed object is refused.
class FlatJson {
 public:
  // The object, or none with the reason in `error`.
  static std::optional<FlatJson> parse(std::string_view text, std::string& error);

  bool has(const std::string& key) const { return members_.count(key) != 0; }
  std::optional<std::string> text(const std::string& key) const;
  std::size_t size() const { return members_.size(); }

 private:
  std::map<std::string, std::string> members_;
  friend class FlatJsonParser;
};
