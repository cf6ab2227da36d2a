#!/usr/bin/env bash
# Configures once and builds incrementally with every core. The first argument picks the build:
#   scripts/build.sh             build/: the developer build that ./test runs (tests, benchmarks,
#                                warnings as errors)
#   scripts/build.sh --game      build/ as ./run needs it: the game alone, unless ./test has set
#                                it up already
#   scripts/build.sh --release   build-release/: the Release build a user or a packager makes,
#                                without the test libraries
#   scripts/build.sh --sanitize  build-asan/: the test build with AddressSanitizer and
#                                UndefinedBehaviorSanitizer
# Further -DNAME=VALUE arguments are cache settings for that build; the rest go on to
# `cmake --build` (for example --target stackfall).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
type=RelWithDebInfo
options=()
case "${1:-}" in
  --game) shift ;;
  --release) shift; dir=build-release; type=Release ;;
  # GCC warns falsely (maybe-uninitialized) in instrumented code, and advises against -Werror
  # with sanitizers; the other two builds hold the warnings to errors.
  --sanitize) shift; dir=build-asan; options=(-DSTACKFALL_TESTS=ON -DSTACKFALL_WERROR=OFF -DSTACKFALL_SANITIZE=ON) ;;
  *) options=(-DSTACKFALL_TESTS=ON -DSTACKFALL_BENCHMARKS=ON -DSTACKFALL_WERROR=ON) ;;
esac
build_args=()
for arg in "$@"; do
  case "$arg" in
    -D*) options+=("$arg") ;;
    *) build_args+=("$arg") ;;
  esac
done

# A build folder made earlier, or by ./run, is configured again when it lacks a setting asked for.
configured() {
  [ -f "$dir/build.ninja" ] || return 1
  local option
  for option in "${options[@]}"; do
    option=${option#-D}
    grep -Eq "^${option%%=*}:[A-Z]+=${option#*=}\$" "$dir/CMakeCache.txt" || return 1
  done
}
configured || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${options[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${build_args[@]}"
