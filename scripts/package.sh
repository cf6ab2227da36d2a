#!/usr/bin/env bash
# Builds the game for Release and makes its .deb: build-release/stackfall_<version>_<arch>.deb.
# Arguments are cache settings for the Release build (for example -DSTACKFALL_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --package
scripts/build.sh --release "$@"
cd build-release
cpack -G DEB
