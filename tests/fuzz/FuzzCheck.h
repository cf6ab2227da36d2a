#pragma once
#include <cstdio>
#include <cstdlib>

// A broken invariant must stop the run the way a crash does, so that libFuzzer keeps the input
// and the replay test fails; assert() would vanish from an optimised build.
inline void fuzzCheck(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
