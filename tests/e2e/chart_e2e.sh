#!/usr/bin/env bash
# The built viewer in a real terminal: the chart comes up with the mouse on, the hover text
# follows the pointer, Escape ends it and the terminal is left as it was found. The element under
# the pointer stands out with 16 colours and, on a terminal of 8 (TERM=xterm), in reverse video.
. "$(dirname "$0")/tmux_lib.sh"
DIST=$1

# The codes iron's symbol is drawn with (its neighbour manganese before it, on row 16), as numbers:
# capture-pane names only what changes from the cell before.
highlight_codes() {
  local row
  row=$(tm capture-pane -e -p | sed -n 16p)
  row=${row%% Fe *}
  row=${row##*Mn}
  grep -o $'\033\\[[0-9;]*m' <<< "$row" | tr -c '0-9\n' ' ' | tr '\n' ' ' | tr -s ' ' | sed 's/^ //; s/ $//'
}
# highlighted_with CODE... / highlighted_without CODE...: whether each code is among them.
highlighted_with() { local c; for c in "$@"; do [[ " $(highlight_codes) " == *" $c "* ]] || return 1; done; }
highlighted_without() { local c; for c in "$@"; do [[ " $(highlight_codes) " != *" $c "* ]] || return 1; done; }

make_work_copy "$DIST"
start_shell
tm send-keys "./Tarvik_Viewer; echo EXIT=\$?" Enter
wait_for "Click on element to list its radioisotopes."
[ "$(pane_flag mouse_any_flag)" = 1 ] || fail "any-event mouse tracking is not on"
[ "$(pane_flag mouse_sgr_flag)" = 1 ] || fail "SGR mouse reports are not on"

# Iron is drawn on columns 41..45, rows 15..17.
mouse_move 43 16
wait_for "Iron: Fe"
# With 16 colours, on bright yellow (103; black as the elements are), neither bold nor reversed.
highlighted_with 103 && highlighted_without 1 7 ||
  fail "iron is highlighted with '$(highlight_codes)', not black on bright yellow"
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

# A terminal of 8 colours (TERM=xterm) has no bright background: the highlight is reverse video
# of bold yellow on black, which shows bright yellow where bold is bright.
tm send-keys clear Enter
tm send-keys "TERM=xterm ./Tarvik_Viewer; echo EXIT=\$?" Enter
wait_for "Click on element to list its radioisotopes."
mouse_move 43 16
wait_for "Iron: Fe"
highlighted_with 1 7 33 40 || fail "TERM=xterm: iron is highlighted with '$(highlight_codes)'"
mouse_move 110 20
tm send-keys Escape
wait_for "EXIT=0"
[ "$(pane_flag mouse_any_flag)" = 0 ] || fail "TERM=xterm: mouse tracking left on"
[ "$(pane_flag cursor_flag)" = 1 ] || fail "TERM=xterm: cursor left hidden"
echo "chart end-to-end: ok"
