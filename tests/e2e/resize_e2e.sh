#!/usr/bin/env bash
# The terminal shrinks below 114 x 41 during a session and grows back: the viewer says what it
# needs and what it has, then shows the screen again as it was. On the chart and on a
# coefficient screen, for a terminal too narrow, too short, and both.
. "$(dirname "$0")/fault_lib.sh"
DIST=$1

# shrink_and_grow WHAT: the screen now shown must come back the same after each smaller size.
shrink_and_grow() {
  local before after columns rows deadline
  before=$(tm capture-pane -p)
  for size in "100 41" "114 30" "80 24"; do
    read -r columns rows <<< "$size"
    tm resize-window -x "$columns" -y "$rows"
    wait_for "Tarvik_Viewer needs a terminal of at least 114 columns x 41 rows;"
    wait_for "this one has $columns x $rows."
    tm resize-window -x 114 -y 41
    deadline=$(( $(date +%s) + 10 ))
    until after=$(tm capture-pane -p); [ "$after" = "$before" ]; do
      if [ "$(date +%s)" -ge "$deadline" ]; then
        diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") >&2 || true
        fail "$1: the screen was not redrawn as it was after $columns x $rows"
      fi
      sleep 0.05
    done
  done
}

new_run resize
start_viewer
wait_for "Click on element to list its radioisotopes."
mouse_move 110 20
shrink_and_grow "the chart"
open_cs137
wait_for "Cs-137  External Exposure Pathway: Submersion"
shrink_and_grow "the Submersion screen"
# The screens go on afterwards.
next_screen
wait_for "External Exposure Pathway: Immersion"
kill -s TERM "$VIEWER_PID"
wait_for "EXIT=143"
check_terminal_restored "after the resizes"
echo "resize end-to-end: ok"
