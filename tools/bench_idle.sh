#!/usr/bin/env bash
# How much processor time the viewer takes while it sits on the chart: 30 s with the pointer over
# the chart, then 30 s with it outside the graphics area. Target: under 1 % of one core each.
# Usage: tools/bench_idle.sh [DIST_DIR] [SECONDS]
set -euo pipefail
DIST=${1:-build/release/dist}
SECONDS_EACH=${2:-30}
SOCKET="tarvik-bench-$$"
tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true' EXIT

tm new-session -d -x 114 -y 41 -c "$DIST" ./Tarvik_Viewer
for _ in $(seq 100); do tm capture-pane -p | grep -q "Click on element" && break; sleep 0.1; done
pid=$(tm display-message -p '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)

measure() {
  local what=$1 before after
  before=$(ticks)
  sleep "$SECONDS_EACH"
  after=$(ticks)
  awk -v t=$((after - before)) -v hz="$hz" -v s="$SECONDS_EACH" -v w="$what" \
    'BEGIN { printf "%-28s %6.3f %% of one core (%d ticks in %d s)\n", w, 100 * t / hz / s, t, s }'
}

tm send-keys -l "$(printf '\033[<35;43;16M')"   # over iron
sleep 0.5
measure "pointer over the chart:"
tm send-keys -l "$(printf '\033[<35;110;20M')"  # right of the graphics area
sleep 0.5
measure "pointer outside the area:"
