#pragma once
#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>

namespace sf {

// Folds what a picture is made of into 64 bits, so that a frame can tell whether it would
// draw what the last one drew.
class LookHash {
 public:
  void add(std::uint64_t value) { hash_ = (hash_ ^ value) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull; }
  void add(float value) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }
  void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
  void add(bool value) { add(static_cast<std::uint64_t>(value)); }
  void add(const void* pointer) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer))); }
  void add(std::string_view text) {
    add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(text)));
    add(static_cast<std::uint64_t>(text.size()));
  }
  std::uint64_t value() const { return hash_ ^ (hash_ >> 29); }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace sf
