#!/usr/bin/env bash
# Installs the Debian packages the build needs, and nothing when all are present.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libsqlite3-dev libpng-dev zlib1g-dev
          libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
          fonts-nanum fonts-droid-fallback
          libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
          libasio-dev libssl-dev openssl libhiredis-dev redis-server libcurl4-openssl-dev
          xvfb)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
