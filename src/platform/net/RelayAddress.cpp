#include "platform/net/RelayAddress.h"

#include <charconv>

namespace sf {

std::optional<RelayAddress> RelayAddress::parse(const std::string& text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  RelayAddress address;
  const char* digits = text.data() + colon + 1;
  const auto r = std::from_chars(digits, text.data() + text.size(), address.port);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || digits == r.ptr || address.port < 1 ||
      address.port > 65535) {
    return std::nullopt;
  }
  address.host = text.substr(0, colon);
  if (address.host.front() == '[' && address.host.back() == ']') address.host = address.host.substr(1, address.host.size() - 2);
  if (address.host.empty() || address.host.find_first_of(" /[]") != std::string::npos) return std::nullopt;
  return address;
}

}  // namespace sf
