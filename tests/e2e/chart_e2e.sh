#!/usr/bin/env bash
# The built viewer in a real terminal: the chart comes up with the mouse on, the hover text
# follows the pointer, Escape ends it and the terminal is left as it was found.
. "$(dirname "$0")/tmux_lib.sh"
DIST=$1

make_work_copy "$DIST"
start_shell
tm send-keys "./Tarvik_Viewer; echo EXIT=\$?" Enter
wait_for "Click on element to list its radioisotopes."
[ "$(pane_flag mouse_any_flag)" = 1 ] || fail "any-event mouse tracking is not on"
[ "$(pane_flag mouse_sgr_flag)" = 1 ] || fail "SGR mouse reports are not on"

# Iron is drawn on columns 41..45, rows 15..17.
mouse_move 43 16
wait_for "Iron: Fe"
hover=$(screen_row 35 | cut -c80-100)
[ "$hover" = "Iron: Fe" ] || fail "hover text is '$hover'"   # capture-pane drops trailing blanks
mouse_move 110 20
deadline=$(( $(date +%s) + 10 ))
while screen_row 35 | grep -qF "Iron"; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "the hover text stayed after the pointer left"
  sleep 0.05
done

# Helium has no data (columns 95..99, rows 6..8): the question, then Yes back to the chart.
mouse_move 97 7
wait_for "Helium: No Data"
mouse_press 97 7
wait_for "No isotopes of Helium in Tarvik; continue?"
tm send-keys y
wait_for "Click on element to list its radioisotopes."

tm send-keys Escape
wait_for "EXIT=0"
[ "$(pane_flag mouse_any_flag)" = 0 ] || fail "mouse tracking left on"
[ "$(pane_flag mouse_sgr_flag)" = 0 ] || fail "SGR mouse reports left on"
[ "$(pane_flag cursor_flag)" = 1 ] || fail "cursor left hidden"
[ "$(pane_flag alternate_on)" = 0 ] || fail "still on the alternate screen"

expected=$(printf '%20s  Tarvik External Dose Rate Coefficients\r\n' '' | od -c)
actual=$(od -c < "$WORK/OUTPUT/CaseFile.TXT")
[ "$expected" = "$actual" ] || fail "the case file holds something else: $actual"
echo "chart end-to-end: ok"
