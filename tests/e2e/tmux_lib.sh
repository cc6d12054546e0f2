# Helpers for driving the built viewer in a real terminal under tmux: a private server with no
# user configuration and a fixed size, torn down on exit, and waits that poll with a deadline.
set -eu

TMUX_SOCKET="tarvik-e2e-$$"
tm() { tmux -L "$TMUX_SOCKET" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null || true; [ -n "${WORK:-}" ] && rm -rf "$WORK"; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  tm capture-pane -p >&2 2>/dev/null || true
  exit 1
}

# A copy of the distribution folder to run in, so the test writes nothing into the build.
make_work_copy() {
  WORK=$(mktemp -d)
  cp -r "$1"/. "$WORK"/
  rm -f "$WORK/OUTPUT/CaseFile.TXT" "$WORK/FileCheck.TXT"
}

start_shell() {
  tm new-session -d -x 114 -y 41 -c "$WORK" "env -u TMUX PS1='$ ' sh"
}

# wait_for TEXT [SECONDS]: until the screen shows TEXT.
wait_for() {
  local deadline=$(( $(date +%s) + ${2:-10} ))
  while ! tm capture-pane -p | grep -qF -- "$1"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "the screen never showed: $1"
    sleep 0.05
  done
}

# row N of the screen (1-based).
screen_row() { tm capture-pane -p | sed -n "$1p"; }

pane_flag() { tm display-message -p "#{$1}"; }

# mouse_move COLUMN ROW / mouse_press COLUMN ROW: SGR mouse reports, as a terminal sends them.
mouse_report() { tm send-keys -l "$(printf '\033[<%s;%s;%sM' "$1" "$2" "$3")"; }
mouse_move() { mouse_report 35 "$1" "$2"; }
mouse_press() { mouse_report 0 "$1" "$2"; tm send-keys -l "$(printf '\033[<0;%s;%sm' "$1" "$2")"; }

# Each pathway screen drops what is typed in its first 200 ms: answer after that.
next_screen() {
  sleep 0.4
  tm send-keys Space
}

# From the chart to Cs-137's choice in caesium's list (caesium is drawn on columns 4..8, rows
# 21..23); open_cs137 stops there, chart_to_cs137 waits for its first pathway screen.
open_cs137() {
  wait_for "Click on element to list its radioisotopes."
  mouse_move 6 22
  wait_for "Cesium: Cs"
  mouse_press 6 22
  wait_for "Select Radioisotope of Cesium..."
  local row
  row=$(tm capture-pane -p | grep -n "Cs-137 " | head -1 | cut -d: -f1)
  [ -n "$row" ] || fail "Cs-137 is not in caesium's list"
  mouse_move 45 "$row"
  mouse_press 45 "$row"
}
chart_to_cs137() {
  open_cs137
  wait_for "Cs-137  External Exposure Pathway: Submersion" 20
}

# From Cs-137's first pathway screen to its chain report, waiting on its closing prompt.
cs137_to_chain_report() {
  for pathway in Immersion "Ground Surface" "Soil - 1 cm" "Soil - 5 cm" "Soil - 15 cm" "Soil - Infinite"; do
    next_screen
    wait_for "External Exposure Pathway: $pathway"
  done
  wait_for "Press a key (or left click mouse) to view Cs-137 decay chain..."
  next_screen
  wait_for "External dosimetric calculations for Cs-137"
}

# From Cs-137's first pathway screen through its screens and chain report to the chart, then
# Escape: the viewer started by "...; echo EXIT=$?" must end with status 0.
cs137_through_to_exit() {
  cs137_to_chain_report
  wait_for "Cs-137 Decay Chain: Half-lives and Branching Fractions"
  tm send-keys Space
  wait_for "See CaseFile.TXT in OUTPUT folder for hard copy of coefficients."
  wait_for "Click on element to list its radioisotopes."
  mouse_move 110 20
  tm send-keys Escape
  wait_for "EXIT=0"
}

# The help and the checker from their buttons (Help columns 10..14, the checker 5..8, rows
# 29..30): the help is shown, and the checker's report REPORT must confirm the 43 data files.
help_and_check_data_files() {
  wait_for "Click on element to list its radioisotopes."
  mouse_move 12 29
  wait_for "Invoke Help"
  mouse_press 12 29
  wait_for "Tarvik help"
  tm send-keys Escape
  wait_for "Click on element to list its radioisotopes."
  mouse_move 6 29
  wait_for "Check Data Files"
  mouse_press 6 29
  wait_for "Data file check  (FileCheck.TXT)" 20
  tm send-keys Escape
  tr -d '\r' < "$1" | grep -qxF " The integrity of 43 data files confirmed." ||
    fail "the checker did not confirm the data files"
  wait_for "Click on element to list its radioisotopes."
}
