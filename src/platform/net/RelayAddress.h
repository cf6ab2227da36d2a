#pragma once
#include <optional>
#include <string>

namespace sf {

// A "HOST:PORT" as a player or an operator writes it; an IPv6 host goes in brackets.
struct RelayAddress {
  std::string host;
  int port = 0;

  static std::optional<RelayAddress> parse(const std::string& text);
};

}  // namespace sf
