#pragma once
#include <cstdint>

// The generator's own random source. Every level draws from a stream of its own, made from the
// seed and the level's number alone, so a level comes out the same whichever thread makes it and
// in whatever order; the arithmetic is spelled out here so no library's distribution can change it.
class LevelRng {
 public:
  LevelRng(std::uint64_t seed, int level, int attempt);

  std::uint64_t next();
  // A whole number from 0 to n - 1 (n > 0).
  int below(int n);
  // A whole number from lo to hi, both included.
  int range(int lo, int hi);
  // A number from 0 up to, not including, 1.
  double unit();
  bool chance(double p);

 private:
  std::uint64_t state_;
};
