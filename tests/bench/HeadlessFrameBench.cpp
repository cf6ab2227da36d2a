#include <benchmark/benchmark.h>

#include "platform/null/HeadlessRuntime.h"

// One frame of the headless runtime with an empty scene: the engine's own cost per frame.
static void BM_EmptyHeadlessFrame(benchmark::State& state) {
  sf::HeadlessRuntime rt;
  for (auto _ : state) rt.step(1);
}
BENCHMARK(BM_EmptyHeadlessFrame);
