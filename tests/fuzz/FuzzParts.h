#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A fuzz input cut at its 0xff bytes into the texts between them (0xff itself never appears
// in one): a way to feed several stored values from one input.
inline std::vector<std::string> fuzzParts(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xff) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  return parts;
}
