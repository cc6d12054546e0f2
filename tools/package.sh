#!/usr/bin/env bash
# Builds the Debian package from source (release build, build/release) and prints its path:
#   tools/package.sh && sudo apt install ./build/release/tarvik_*_amd64.deb
# With "windows", the Windows distribution folder as a .zip instead (build/windows).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = windows ]; then
  tools/build_windows.sh >/dev/null
  (cd build/windows && cpack -G ZIP >/dev/null)
  ls "$PWD"/build/windows/Tarvik-*-windows-x86_64.zip
  exit 0
fi
tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
(cd build/release && cpack -G DEB >/dev/null)
ls "$PWD"/build/release/tarvik_*_amd64.deb
