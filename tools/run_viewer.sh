#!/usr/bin/env bash
# Builds the distribution folder and starts the viewer in it, on the bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
# The release preset of CMakePresets.json: build/release, Release, without the tests.
cmake --preset release >/dev/null
cmake --build --preset release --target dist
cd build/release/dist
exec ./Tarvik_Viewer
