#!/usr/bin/env bash
# How long the viewer takes to take in a paste, in a real terminal (tmux): into the finder on the
# chart, into the pager's search line in the help, and into caesium's list box. The paste is KIB
# KiB of a character and a Backspace, over and over, so that every byte changes the line; the time
# runs from the paste to the screen showing the keys typed after it. Target: under a second for
# each 64 KiB.
# Usage: tools/bench_paste.sh [DIST_DIR] [KIB]
set -euo pipefail
DIST=${1:-build/release/dist}
KIB=${2:-64}
TARGET_S=1
[ -x "$DIST/Tarvik_Viewer" ] || { echo "no viewer in $DIST (cmake --build --preset release --target dist)" >&2; exit 2; }
SOCKET="tarvik-bench-$$"
WORK=$(mktemp -d)
tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT

# wait_for TEXT SECONDS: until the screen shows TEXT; wait_gone TEXT SECONDS: until it does not.
wait_for() {
  local deadline=$(( $(date +%s) + $2 ))
  until tm capture-pane -p | grep -qF -- "$1"; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "the screen never showed: $1" >&2; exit 1; }
    sleep 0.01
  done
}
wait_gone() {
  local deadline=$(( $(date +%s) + $2 ))
  while tm capture-pane -p | grep -qF -- "$1"; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "the screen still shows: $1" >&2; exit 1; }
    sleep 0.01
  done
}

# x and DEL, KIB KiB of them.
awk -v n=$((KIB * 512)) 'BEGIN { for (i = 0; i < n; ++i) printf "x\177" }' > "$WORK/paste"
cp -r "$DIST"/. "$WORK/dist"
tm new-session -d -x 114 -y 41 -c "$WORK/dist" ./Tarvik_Viewer
wait_for "Click on element to list its radioisotopes." 20
tm send-keys -l "$(printf '\033[<35;110;20M')"   # the pointer right of the chart, on no button
tm load-buffer "$WORK/paste"

over=0
# paste WHAT AFTER SHOWN: pastes, then types AFTER, and times until the screen shows SHOWN.
paste() {
  local start end seconds
  start=$(date +%s.%N)
  tm paste-buffer -r
  tm send-keys -l "$2"
  wait_for "$3" 600
  end=$(date +%s.%N)
  seconds=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }')
  printf '%-36s %6s s for %d KiB\n' "$1" "$seconds" "$KIB"
  awk -v s="$seconds" -v t="$TARGET_S" -v k="$KIB" 'BEGIN { exit !(s * 64 / k < t) }' || over=1
}

tm send-keys -l c
wait_for "Find: c_" 10
paste "the finder on the chart:" "s137" "Find: cs137_  Cs-137"
# (An Escape with the next key hard on its heels would be one Alt key.)
tm send-keys Escape
wait_gone "Find: cs137_" 10
tm send-keys -l "?"
wait_for "Tarvik help" 10
tm send-keys -l "/"
wait_for "Find: _" 10
paste "the pager's search line:" "dose" "Find: dose_"
tm send-keys Escape
wait_gone "Find: dose_" 10
tm send-keys q
wait_gone "Tarvik help" 10
# Caesium is drawn on columns 4..8, rows 21..23; its list box says where its highlight is ("1/17").
tm send-keys -l "$(printf '\033[<35;6;22M\033[<0;6;22M\033[<0;6;22m')"
wait_for "Select Radioisotope of Cesium..." 10
entries=$(tm capture-pane -p | sed -n 's|.* 1/\([0-9]*\) .*|\1|p' | head -1)
[ -n "$entries" ] || { echo "caesium's list box does not say how many entries it has" >&2; exit 1; }
tm send-keys -l "$(printf '\033[<35;110;20M')"   # the pointer off the box, so no entry is under it
paste "caesium's list box:" "$(printf '\033[F')" " $entries/$entries "   # End
tm send-keys Escape
wait_gone "Select Radioisotope of Cesium..." 10
tm send-keys Escape

if [ "$over" = 0 ]; then
  echo "within the target of $TARGET_S s for each 64 KiB"
else
  echo "over the target of $TARGET_S s for each 64 KiB" >&2
  exit 1
fi
