#!/usr/bin/env bash
# Builds everything and runs every test: once with warnings as errors, once more under the
# address and undefined-behaviour sanitizers; then each fuzz target runs briefly (clang build);
# then the Windows build, its tests and both programs under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)

cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_WERROR=ON >/dev/null
cmake --build build/ci -j "$jobs"
ctest --test-dir build/ci --output-on-failure -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVIK_WERROR=ON -DTARVIK_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 ctest --test-dir build/asan --output-on-failure -j "$jobs"

# Each fuzz target for a short while from its seeds; tools/fuzz.sh SECONDS runs them longer.
TARVIK_FUZZ_BUILD=build/fuzz TARVIK_JOBS="$jobs" tools/fuzz.sh "${TARVIK_FUZZ_SECONDS:-20}"

# The Windows programs, cross-built, and their tests under wine. The viewer's end-to-end run
# compares its case file with the Linux viewer's (build/ci above).
tools/build_windows.sh
WINEDEBUG=-all TARVIK_LINUX_DIST=$PWD/build/ci/dist ctest --test-dir build/windows --output-on-failure -j "$jobs"
