#!/usr/bin/env bash
# Builds the Debian packages from source (release build, build/release) and prints their paths:
# tarvik (the viewer, the checker and the command line) and tarvik-pictures (tarvik's plots,
# drawn graphs and reports):
#   tools/package.sh && sudo apt install ./build/release/tarvik_*_amd64.deb ./build/release/tarvik-pictures_*_amd64.deb
# With "windows", the Windows distribution folder as a .zip instead (build/windows).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = windows ]; then
  echo "Building the Windows programs (tools/build_windows.sh)..." >&2
  tools/build_windows.sh >/dev/null
  echo "Making the .zip with cpack..." >&2
  (cd build/windows && cpack -G ZIP >/dev/null)
  ls "$PWD"/build/windows/Tarvik-*-windows-x86_64.zip
  exit 0
fi
echo "Checking the packages a release build needs (tools/deps.sh release)..." >&2
tools/deps.sh release >&2
echo "Configuring the release build in build/release..." >&2
cmake --preset release >/dev/null
echo "Building it..." >&2
cmake --build --preset release -j "$(nproc)" >/dev/null
echo "Making the packages with cpack..." >&2
rm -f build/release/tarvik_*.deb build/release/tarvik-pictures_*.deb
(cd build/release && cpack -G DEB >/dev/null)
ls "$PWD"/build/release/tarvik_*_amd64.deb "$PWD"/build/release/tarvik-pictures_*_amd64.deb
