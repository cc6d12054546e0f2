#!/usr/bin/env bash
# Ctrl+S and Ctrl+Q in a real terminal: while the viewer runs, the terminal's flow control is off,
# so Ctrl+S freezes nothing; the chart ignores both keys and the finder does not take them as
# text. Every way out leaves the terminal's modes (`stty -a`) as they were before the viewer
# started, flow control on or off: Escape, the no-data question's No, INT, TERM and HUP, a crash,
# Escape while the terminal is too small, and after Ctrl+Z and fg.
. "$(dirname "$0")/fault_lib.sh"
DIST=$1

chart="Click on element to list its radioisotopes."
finder_row=39

# The pane's flow control bits, read from outside while anything runs in it: "ixon -ixoff".
flow_control() {
  stty -F "$(pane_flag pane_tty)" -a | tr ' ' '\n' | grep -E '^-?ix(on|off)$' | tr '\n' ' ' | sed 's/ $//'
}

# The pane's `stty -a` now, as a command run in it sees it, into FILE.
pane_stty_into() {
  rm -f "$1"
  tm send-keys "stty -a > '$1'" Enter
  local deadline=$(( $(date +%s) + 10 ))
  until [ -s "$1" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "stty -a did not run in the pane"
    sleep 0.05
  done
}

# The keys that froze the screen: Ctrl+S on the chart, then the pointer still names the element
# under it; Ctrl+S and Ctrl+Q in the finder are not typed text.
ctrl_s_and_ctrl_q() {
  local what=$1
  [ "$(flow_control)" = "-ixon -ixoff" ] || fail "$what: flow control is on while the viewer runs: $(flow_control)"
  mouse_move 110 20
  tm send-keys C-s
  mouse_move 43 16
  wait_for "Iron: Fe"
  tm send-keys C-q
  mouse_move 110 20
  screen_row "$finder_row" | grep -qF "Find:" && fail "$what: Ctrl+S or Ctrl+Q opened the finder"
  tm send-keys c C-s C-q s137
  wait_for "Find: cs137_  Cs-137"
  tm send-keys Escape
  local deadline=$(( $(date +%s) + 10 ))
  while screen_row "$finder_row" | grep -qF "Find:"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$what: Escape did not close the finder"
    sleep 0.05
  done
}
# The viewer started by the pane's shell as a job of its own; its process id in VIEWER_PID.
start_as_job() {
  local shell deadline
  shell=$(pane_flag pane_pid)
  tm send-keys "./Tarvik_Viewer" Enter
  deadline=$(( $(date +%s) + 10 ))
  until VIEWER_PID=$(pgrep -P "$shell" -x Tarvik_Viewer); do
    [ "$(date +%s)" -lt "$deadline" ] || fail "the viewer did not start"
    sleep 0.05
  done
}

# A viewer built with the address sanitizer takes SEGV to the sanitizer's own report after the
# terminal is restored (the crash handler passes it on), which ends it with the sanitizer's status.
segv_status=139
[ -n "${ASAN_OPTIONS:-}" ] && segv_status=1

# way          the terminal's own flow control   exit status
cases="
escape         ixon -ixoff    0
escape         -ixon -ixoff   0
no-data        ixon ixoff     0
INT            ixon -ixoff    130
TERM           -ixon ixoff    143
HUP            ixon -ixoff    129
SEGV           ixon ixoff     $segv_status
too-small      ixon -ixoff    0
suspend        ixon -ixoff    0
suspend        -ixon ixoff    0
"
while read -r way ixon ixoff status; do
  [ -n "$way" ] || continue
  own="$ixon $ixoff"
  what="$way, the terminal's own flow control $own"
  new_run "$way$ixon$ixoff"
  # A shell that keeps no terminal modes of its own (bash puts its own back when a job stops),
  # with the terminal's own flow control set.
  tm send-keys "exec env PS1='$ ' sh" Enter
  deadline=$(( $(date +%s) + 10 ))
  until [ "$(pane_flag pane_current_command)" = sh ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$what: sh did not start"
    sleep 0.05
  done
  tm send-keys "stty $own" Enter
  pane_stty_into "$RUN/before.txt"
  if [ "$way" = suspend ]; then
    # Started by the shell itself, as the job Ctrl+Z stops (a script around it would stop first).
    start_as_job
  else
    # SEGV's own action dumps core: not into the test's folder.
    start_viewer "ulimit -c 0; exec"
  fi
  wait_for "$chart" 20
  ctrl_s_and_ctrl_q "$what"
  case $way in
    escape)
      tm send-keys Escape
      ;;
    no-data)
      # Helium has no data (columns 95..99, rows 6..8).
      mouse_move 97 7
      wait_for "Helium: No Data"
      mouse_press 97 7
      wait_for "No isotopes of Helium in Tarvik; continue?"
      tm send-keys n
      ;;
    too-small)
      tm resize-window -x 100 -y 41
      wait_for "Tarvik_Viewer needs a terminal of at least 114 columns x 41 rows;"
      tm send-keys Escape
      ;;
    suspend)
      tm send-keys C-z
      deadline=$(( $(date +%s) + 10 ))
      until ps -o stat= -p "$VIEWER_PID" | grep -q '^T'; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "$what: Ctrl+Z did not stop the viewer"
        sleep 0.05
      done
      [ "$(flow_control)" = "$own" ] || fail "$what: stopped, the terminal's flow control is $(flow_control)"
      tm send-keys 'fg; echo EXIT=$?' Enter
      wait_for "$chart"
      ctrl_s_and_ctrl_q "$what, after fg"
      tm send-keys Escape
      ;;
    *)
      kill -s "$way" "$VIEWER_PID"
      ;;
  esac
  wait_for "EXIT=$status"
  if [ "$way" = too-small ]; then
    tm resize-window -x 114 -y 41
    deadline=$(( $(date +%s) + 10 ))
    until [ "$(stty -F "$(pane_flag pane_tty)" size)" = "41 114" ]; do
      [ "$(date +%s)" -lt "$deadline" ] || fail "$what: the pane did not grow back"
      sleep 0.05
    done
  fi
  check_terminal_restored "$what"
  pane_stty_into "$RUN/after.txt"
  diff "$RUN/before.txt" "$RUN/after.txt" >&2 || fail "$what: the terminal's modes are not as they were"
  grep -qE "(^| )$ixon( |$)" "$RUN/after.txt" && grep -qE "(^| )$ixoff( |$)" "$RUN/after.txt" ||
    fail "$what: the terminal's own flow control is not $own"
done <<< "$cases"
echo "flow control end-to-end: ok"
