#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64 and assembles their distribution folder,
# build/windows/dist: Tarvik_Viewer.exe and Fidelix.exe side by side, DATA\, OUTPUT\ and the help
# file. The sample data and the checker's expected CRCs are made at build time under wine.
# Extra arguments go to cmake's configuration (e.g. -DTARVIK_TESTS=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh windows
export WINEDEBUG=${WINEDEBUG:--all}
# wine's configuration folder is made once, here, rather than by the first of several programs
# the build starts at the same time; on a machine where wine never ran that takes a while, and
# wineboot returns before it is done: wait until every wine process of it has ended.
wine wineboot --init >/dev/null 2>&1 || true
wineserver -w || true
# The windows preset of CMakePresets.json: build/windows, the toolchain file
# cmake/mingw-w64-x86_64.cmake, Release, warnings as errors.
cmake --preset windows "$@" >/dev/null
cmake --build --preset windows -j "$(nproc)"
echo "Windows distribution folder: build/windows/dist"
