#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any are missing. With "windows",
# also the mingw-w64 cross compiler with its zlib (tarvik.exe tells the sample data set by CRC-32),
# wine to run its programs and tests, googletest's sources, and a
# virtual X display with xdotool for the viewer's mouse test in wine's console window.
set -euo pipefail
# python3 reads the end-to-end runs' JSON and XML and the README's examples. The Debian package is
# made by cpack with dpkg-shlibdeps (dpkg-dev) and file, checked with
# lintian, and its manual pages with man-db and groff. tarvik draws its pictures with PLplot (the
# cairo driver for PNG) and Graphviz's libgvc.
packages=(cmake g++ make ninja-build pkg-config libncurses-dev libgtest-dev tmux bsdutils zlib1g-dev python3
          clang libclang-rt-14-dev clang-format dpkg-dev file lintian man-db groff-base
          libplplot-dev plplot-driver-cairo libgraphviz-dev
          libboost-dev wrk chromium)
# tarvik serve: Boost.Beast's HTTP (libboost-dev, header-only), wrk for tools/bench_serve.sh, and
# for its browser test chromium and node with npm (puppeteer-core, pinned in tests/browser):
# Debian's nodejs and npm where no node is installed already (one from elsewhere is kept).
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
# wine comes with what it recommends: its commands (package wine), its fonts and the X libraries
# its display driver loads.
windows_packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 fonts-wine googletest xvfb xdotool)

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
