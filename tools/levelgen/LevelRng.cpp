#include "LevelRng.h"

namespace {

std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

LevelRng::LevelRng(std::uint64_t seed, int level, int attempt)
    : state_(mix(mix(seed) ^ mix(static_cast<std::uint64_t>(level) * 0x9E3779B97F4A7C15ull)) ^
             mix(static_cast<std::uint64_t>(attempt) + 0x632BE59BD9B4E019ull)) {}

std::uint64_t LevelRng::next() {
  state_ += 0x9E3779B97F4A7C15ull;
  return mix(state_);
}

int LevelRng::below(int n) {
  if (n <= 1) return 0;
  // Rejection keeps every outcome equally likely.
  const std::uint64_t bound = static_cast<std::uint64_t>(n);
  const std::uint64_t limit = ~0ull - (~0ull % bound);
  std::uint64_t v = next();
  while (v >= limit) v = next();
  return static_cast<int>(v % bound);
}

int LevelRng::range(int lo, int hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }

double LevelRng::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

bool LevelRng::chance(double p) { return unit() < p; }
