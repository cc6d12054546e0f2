#!/usr/bin/env bash
# INT, TERM, HUP and QUIT while a coefficient screen or the chain report is shown: the terminal is
# restored, the viewer ends by the signal, and the case file holds every line written up to then,
# each CR LF ended, as a run to the end writes them.
. "$(dirname "$0")/fault_lib.sh"
DIST=$1

# The case file of a whole Cs-137 run, to compare with.
new_run reference
start_viewer
open_cs137
wait_for "Cs-137  External Exposure Pathway: Submersion"
cs137_to_chain_report
tm send-keys Space
wait_for "Click on element to list its radioisotopes."
tm send-keys Escape
wait_for "EXIT=0"
reference="$RUN/OUTPUT/CaseFile.TXT"
check_crlf_lines "$reference"
# The header, then seven pathway blocks of 37 lines: the lines the first screen has written.
first_screen_lines=38

# signal    number  shown at the signal
cases="
INT  2 coefficients
TERM 15 coefficients
HUP  1 coefficients
INT  2 chain
TERM 15 chain
HUP  1 chain
QUIT 3 coefficients
QUIT 3 chain
"
while read -r signal number shown; do
  [ -n "$signal" ] || continue
  what="$signal on the $shown screen"
  new_run "$signal-$shown"
  # QUIT's own action dumps core: not into the test's folder.
  start_viewer "ulimit -c 0; exec"
  open_cs137
  wait_for "Cs-137  External Exposure Pathway: Submersion"
  [ "$shown" = coefficients ] || cs137_to_chain_report
  [ "$(pane_flag mouse_any_flag)" = 1 ] || fail "$what: mouse tracking was not on"
  kill -s "$signal" "$VIEWER_PID"
  wait_gone "$VIEWER_PID"
  wait_for "EXIT=$((128 + number))"
  check_terminal_restored "$what"

  case_file="$RUN/OUTPUT/CaseFile.TXT"
  check_crlf_lines "$case_file"
  lines=$(wc -l < "$case_file")
  if [ "$shown" = chain ]; then
    cmp -s "$case_file" "$reference" || fail "$what: the case file is not the whole run's"
  else
    [ "$lines" -ge "$first_screen_lines" ] || fail "$what: $lines lines, not the $first_screen_lines shown"
    cmp -s "$case_file" <(head -n "$lines" "$reference") || fail "$what: the case file differs from the whole run's"
  fi
done <<< "$cases"
echo "signals end-to-end: ok"
