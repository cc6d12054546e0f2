#!/usr/bin/env bash
# Builds the distribution folder and starts the viewer in it, on the bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_TESTS=OFF >/dev/null
cmake --build build/release --target dist
cd build/release/dist
exec ./Tarvik_Viewer
