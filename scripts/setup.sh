#!/usr/bin/env bash
# Installs what the build needs, builds, and either plays the example game
# ("play", an optimised build) or runs the whole test suite ("test", built
# with AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
case "$mode" in play|test) ;; *) echo "usage: $0 play|test" >&2; exit 2 ;; esac

packages=(cmake ninja-build g++ pkg-config zlib1g-dev libgtest-dev libbenchmark-dev
          libyaml-cpp-dev libcli11-dev libsimpleini-dev nlohmann-json3-dev
          libsdl2-dev libepoxy-dev libgl1-mesa-dri libpng-dev
          libopenal-dev libsndfile1-dev libjpeg62-turbo-dev
          libfreetype-dev libfontconfig-dev fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
if [ "$mode" = play ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQS_TESTS=OFF -DQS_BENCH=OFF
  cmake --build build/release -j "$jobs"
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/src/qsplay build/release/examples/demo
  fi
  # No display: play 10 seconds headless and keep the last picture.
  shot="$PWD/build/release/demo.png"
  build/release/src/qsplay --headless --ticks 300 --screenshot "300:$shot" build/release/examples/demo
  echo "No display found: played the example game headless for 300 ticks; last frame: $shot"
else
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQS_SANITIZE=ON -DQS_BENCH=OFF
  cmake --build build/asan -j "$jobs"
  cd build/asan && ctest --output-on-failure -j "$jobs"
fi
