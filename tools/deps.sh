#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any are missing.
#   tools/deps.sh            what a build of everything and its tests need
#   tools/deps.sh release    only what a release build and its packages need (tools/package.sh)
#   tools/deps.sh windows    also the mingw-w64 cross compiler with its zlib (tarvik.exe tells the
#                            sample data set by CRC-32), wine to run its programs and tests,
#                            googletest's sources, and a virtual X display with xdotool for the
#                            viewer's mouse test in wine's console window
# Each package missing is named before it is installed.
set -euo pipefail
# The build: the compiler and cmake; ncurses for the viewer, zlib for the CRC-32s, Boost.Beast's
# HTTP for tarvik serve (libboost-dev, header-only). tarvik's pictures (the package
# tarvik-pictures) are drawn with PLplot (its cairo driver for PNG and the report's PDF plot),
# Graphviz's libgvc, cairo and pango (the report's PDF) and librsvg (the graph on the report's
# pages). The Debian packages are made by cpack with dpkg-shlibdeps (dpkg-dev) and file.
release_packages=(cmake g++ make ninja-build pkg-config libncurses-dev zlib1g-dev libboost-dev
                  libplplot-dev plplot-driver-cairo libgraphviz-dev libcairo2-dev libpango1.0-dev librsvg2-dev
                  dpkg-dev file)
# The tests: GoogleTest, tmux for the end-to-end runs, python3 to read their JSON and XML and the
# README's examples, clang for the fuzzers, clang-format; lintian for the packages and man-db and
# groff for their manual pages; poppler-utils (pdfinfo, pdftotext) to read the report's PDF back,
# and chromium to render and print its HTML. tarvik serve: wrk for tools/bench_serve.sh, and for
# its browser test chromium and node with npm (puppeteer-core, pinned in tests/browser): Debian's
# nodejs and npm where no node is installed already (one from elsewhere is kept).
test_packages=(libgtest-dev tmux bsdutils python3 clang libclang-rt-14-dev clang-format lintian man-db
               groff-base poppler-utils chromium wrk)
command -v node >/dev/null && command -v npm >/dev/null || test_packages+=(nodejs npm)
# wine comes with what it recommends: its commands (package wine), its fonts and the X libraries
# its display driver loads.
windows_packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 fonts-wine googletest xvfb xdotool)

packages=("${release_packages[@]}")
[ "${1:-}" = release ] || packages+=("${test_packages[@]}")

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
missing=($(missing_of "${packages[@]}"))
missing_windows=()
[ "${1:-}" = windows ] && missing_windows=($(missing_of "${windows_packages[@]}"))
[ ${#missing[@]} -eq 0 ] && [ ${#missing_windows[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_windows[@]} -gt 0 ]; then
  echo "Installing: ${missing_windows[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing_windows[@]}"
fi
