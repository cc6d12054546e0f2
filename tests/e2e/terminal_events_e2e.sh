#!/usr/bin/env bash
# Ordinary terminal events: Ctrl+Z and fg, a terminal that goes away without a HUP reaching the
# viewer, a move and a press in one burst on a button, a checker that hangs (Escape cancels it; a
# signal meanwhile ends the viewer at once), and a terminal without colours.
. "$(dirname "$0")/fault_lib.sh"
DIST=$1

chart="Click on element to list its radioisotopes."

leave() {
  wait_for "$chart"
  mouse_move 110 20
  tm send-keys Escape
  wait_for "EXIT=0"
  check_terminal_restored "$1"
}

# The viewer with a hanging checker beside it, from the chart to the check under way.
start_hanging_check() {
  printf '#!/bin/sh\nexec sleep 7777\n' > "$RUN/Fidelix"
  chmod +x "$RUN/Fidelix"
  start_viewer
  wait_for "$chart"
  mouse_move 6 29
  wait_for "Check Data Files"
  mouse_press 6 29
  wait_for "Checking the data files... press Escape to cancel."
}

checker_gone() {
  local deadline=$(( $(date +%s) + 10 ))
  while pgrep -f "sleep 7777" >/dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$1: the checker was left running"
    sleep 0.05
  done
}

# ---- Ctrl+Z: the shell gets its terminal back as it was; fg sets the viewer up again.
new_run suspend
start_viewer
wait_for "$chart"
mouse_move 43 16
wait_for "Iron: Fe"
tm send-keys C-z
# (The shell's "Stopped" may go to the viewer's screen: the script around the viewer stops first.)
deadline=$(( $(date +%s) + 10 ))
until ps -o stat= -p "$VIEWER_PID" | grep -q '^T'; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "Ctrl+Z: the viewer did not stop"
  sleep 0.05
done
check_terminal_restored "Ctrl+Z"
[ "$(pane_flag alternate_on)" = 0 ] || fail "Ctrl+Z: still on the alternate screen"
tm send-keys "fg" Enter
wait_for "$chart"
[ "$(pane_flag mouse_any_flag)" = 1 ] || fail "after fg: mouse tracking is not on again"
[ "$(pane_flag cursor_flag)" = 0 ] || fail "after fg: the cursor is shown on the chart"
mouse_move 6 22
wait_for "Cesium: Cs"
leave "after Ctrl+Z and fg"

# ---- The terminal goes away and no HUP reaches the viewer: it ends, it does not spin.
#      how it is started                 why no HUP comes
while read -r how prefix; do
  [ -n "$how" ] || continue
  new_run "gone-$how"
  start_viewer "$prefix"
  wait_for "$chart"
  tm kill-server
  deadline=$(( $(date +%s) + 10 ))
  while kill -0 "$VIEWER_PID" 2>/dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || { kill -9 "$VIEWER_PID"; fail "$how: the viewer outlived its terminal"; }
    sleep 0.05
  done
done <<'CASES'
setsid      exec setsid -w
hup-ignored trap '' HUP; exec
CASES

# ---- A move and a press (or a key) in one burst on "Check Data Files": the checker runs.
for what in press key; do
  new_run "burst-$what"
  start_viewer
  wait_for "$chart"
  mouse_move 43 16
  wait_for "Iron: Fe"
  move=$(printf '\033[<35;6;29M')
  if [ "$what" = press ]; then
    tm send-keys -l "$move$(printf '\033[<0;6;29M\033[<0;6;29m')"
  else
    tm send-keys -l "${move}x"
  fi
  wait_for "Data file check  (FileCheck.TXT)" 20
  tm send-keys q
  leave "burst with a $what"
done

# ---- A checker that hangs: said on the chart; Escape ends it and the chart goes on.
new_run hanging-checker
start_hanging_check
tm send-keys Escape
wait_for "The data file check was cancelled"
checker_gone "Escape"
tm send-keys Enter
# The index is open again: Cs-137's first screen.
open_cs137
wait_for "Cs-137  External Exposure Pathway: Submersion"
kill -s TERM "$VIEWER_PID"
wait_for "EXIT=143"
check_terminal_restored "TERM after a cancelled check"

# ---- A signal while the checker hangs ends the viewer at once, and the checker with it.
new_run signal-while-checking
start_hanging_check
kill -s TERM "$VIEWER_PID"
wait_for "EXIT=143"
check_terminal_restored "TERM while the checker runs"
checker_gone "TERM"

# ---- A terminal without colours: what stands out by its colour stands out in reverse video.
new_run no-colours
start_viewer "export TERM=vt100; exec"
wait_for "$chart"
# The buttons, rows 29 and 30.
tm capture-pane -e -p | sed -n 29p | grep -qF $'\033[7m' || fail "vt100: the buttons are not in reverse video"
mouse_move 6 22
wait_for "Cesium: Cs"
mouse_press 6 22
wait_for "Select Radioisotope of Cesium..."
# The box in reverse video, its first entry, highlighted, not: the last attribute set before the
# entry's text is no longer reverse.
row=$(tm capture-pane -p | grep -n "Cs-" | head -1 | cut -d: -f1)
before=$(tm capture-pane -e -p | sed -n "${row}p" | sed 's/Cs-.*//')
grep -qF $'\033[7m' <<< "$before" || fail "vt100: the list box is not in reverse video"
[ "$(grep -o $'\033\\[[0-9;]*m' <<< "$before" | tail -1)" != $'\033[7m' ] \
  || fail "vt100: the list box's highlight does not stand out"
tm send-keys Escape
leave "vt100"
echo "terminal events end-to-end: ok"
