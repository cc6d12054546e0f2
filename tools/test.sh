#!/usr/bin/env bash
# Builds everything and runs every test: once with warnings as errors (and the Debian packages of
# that build, installed into a scratch root, and the report printed by a browser), once more under the
# address and undefined-behaviour sanitizers; then each fuzz target runs briefly (clang build);
# then the Windows build, its tests and both programs under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)

# The presets of CMakePresets.json: ci (build/ci, RelWithDebInfo, warnings as errors) and asan
# (build/asan, Debug, with the sanitizers; its test preset sets ASAN_OPTIONS, UBSAN_OPTIONS and
# LSAN_OPTIONS with the suppressions of tests/lsan.supp).
# The browser test's pinned packages (tests/browser/package-lock.json); it runs offline after.
(cd tests/browser && npm ci --no-audit --no-fund --silent) ||
  { echo "test.sh: npm ci in tests/browser failed: the browser test's driver comes from the npm registry" >&2; exit 1; }

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
# The browser test once more with its own summary on the console.
tests/browser/run.sh build/ci/dist/tarvik build/ci/browser
# The Debian package of that build, installed into a scratch root and run from elsewhere.
tools/test_package.sh build/ci
# tarvik report's HTML rendered and printed by a real browser (chromium, headless).
tools/test_report_browser.sh build/ci/dist

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# Each fuzz target for a short while from its seeds; tools/fuzz.sh SECONDS runs them longer.
TARVIK_FUZZ_BUILD=build/fuzz TARVIK_JOBS="$jobs" tools/fuzz.sh "${TARVIK_FUZZ_SECONDS:-20}"

# The Windows programs, cross-built, and their tests under wine. The viewer's end-to-end run
# compares its case file with the Linux viewer's (build/ci above). The windows test preset runs a
# failed test once more: wine now and then fails to start a program at all under load (no output,
# at once); the same tests run above without a second chance on Linux.
tools/build_windows.sh
TARVIK_LINUX_DIST=$PWD/build/ci/dist ctest --preset windows -j "$jobs"
