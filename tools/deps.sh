#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any are missing. With "windows",
# also the mingw-w64 cross compiler, wine to run its programs and tests, googletest's sources, and a
# virtual X display with xdotool for the viewer's mouse test in wine's console window.
set -euo pipefail
packages=(cmake g++ make ninja-build pkg-config libncurses-dev libgtest-dev tmux bsdutils zlib1g-dev
          clang libclang-rt-14-dev)
if [ "${1:-}" = windows ]; then
  packages+=(g++-mingw-w64-x86-64-posix wine64 googletest xvfb xdotool)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
