#!/usr/bin/env bash
# The finder in a real terminal: "cs137" typed on the chart and Enter, and Cs-137 chosen among the
# names offered for "cs13" with Tab, give Cs-137's seven screens and its chain report, back to
# the chart; each case file equals the one from clicking caesium and choosing Cs-137 in its list.
# The chart's key hint stands on row 41, grey on blue, and goes while the finder is open.
. "$(dirname "$0")/tmux_lib.sh"
DIST=$1

HINT="Esc quits  ? help  type a nuclide's name  arrows and Enter point"

make_work_copy "$DIST"
start_shell

# walk FIRST_STEP: a run from the chart to Cs-137 by FIRST_STEP, through its screens, and out.
walk() {
  tm send-keys "./Tarvik_Viewer; echo EXIT=\$?" Enter
  wait_for "Click on element to list its radioisotopes." 20
  "$1"
  cs137_through_to_exit
  tm send-keys clear Enter
  sleep 0.2
}

# The key hint on row 41 from column 2, grey (37) on the page's blue (capture-pane names a colour
# where it changes: no background other than blue, 44, on the row), or (gone) a blank row.
hint_shown() {
  [ "$(screen_row 41)" = " $HINT" ] || fail "row 41 is '$(screen_row 41)', not the key hint"
  local row
  row=$(tm capture-pane -e -p | sed -n 41p)
  grep -qF $'\033[37m'"$HINT" <<< "$row" || fail "the key hint is not grey"
  ! grep -qE $'\033\\[(4[0-35-9]|10[0-7])m' <<< "$row" || fail "the key hint is not on blue"
}
hint_gone() { [ -z "$(screen_row 41)" ] || fail "row 41 is '$(screen_row 41)' with the finder open"; }

# The name the finder's row shows highlighted (black on light green), or nothing.
highlighted() {
  tm capture-pane -e -p | sed -n 39p | sed -n 's/.*\x1b\[30m\x1b\[102m\([^\x1b]*\)\x1b.*/\1/p'
}

by_typing() {
  mouse_move 110 20
  tm send-keys -l "cs137"
  wait_for "Find: cs137_  Cs-137"
  tm send-keys Enter
  wait_for "Cs-137  External Exposure Pathway: Submersion" 20
}

by_tab() {
  mouse_move 110 20
  hint_shown
  tm send-keys -l "cs13"
  wait_for "Find: cs13_  Cs-13"
  hint_gone
  # Tab, as often as it takes, until Cs-137 is highlighted; Shift-Tab from there, then Tab back.
  local tabs=0
  until [ "$(highlighted)" = "Cs-137" ]; do
    [ "$tabs" -lt 30 ] || fail "Tab never highlighted Cs-137"
    tm send-keys Tab
    tabs=$((tabs + 1))
    local deadline=$(( $(date +%s) + 5 ))
    until [ -n "$(highlighted)" ]; do
      [ "$(date +%s)" -lt "$deadline" ] || fail "Tab highlighted nothing"
      sleep 0.05
    done
  done
  tm send-keys BTab
  local deadline=$(( $(date +%s) + 5 ))
  until [ -n "$(highlighted)" ] && [ "$(highlighted)" != "Cs-137" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "Shift-Tab did not move the highlight"
    sleep 0.05
  done
  tm send-keys Tab
  deadline=$(( $(date +%s) + 5 ))
  until [ "$(highlighted)" = "Cs-137" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "Tab did not come back to Cs-137"
    sleep 0.05
  done
  tm send-keys Enter
  wait_for "Cs-137  External Exposure Pathway: Submersion" 20
}

# Escape closes the finder and the hint comes back; an element's symbol alone opens its list.
hint_and_element() {
  mouse_move 110 20
  tm send-keys -l "fe"
  wait_for "Find: fe_  Fe-"
  hint_gone
  tm send-keys Escape
  local deadline=$(( $(date +%s) + 5 ))
  until [ "$(screen_row 41)" = " $HINT" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "the key hint did not come back after the finder"
    sleep 0.05
  done
  hint_shown
  tm send-keys -l "cs"
  wait_for "Find: cs_  Cs-"
  tm send-keys Enter
  wait_for "Select Radioisotope of Cesium..."
  hint_gone
  tm send-keys Escape
  wait_for "$HINT"
  chart_to_cs137
}

walk chart_to_cs137
cp "$WORK/OUTPUT/CaseFile.TXT" "$WORK/by_list.TXT"
walk by_typing
cmp -s "$WORK/OUTPUT/CaseFile.TXT" "$WORK/by_list.TXT" || fail "the case file by the finder differs from the list's"
walk by_tab
cmp -s "$WORK/OUTPUT/CaseFile.TXT" "$WORK/by_list.TXT" || fail "the case file by Tab differs from the list's"
walk hint_and_element
cmp -s "$WORK/OUTPUT/CaseFile.TXT" "$WORK/by_list.TXT" || fail "the case file after the element's list differs"
echo "finder end-to-end: ok"
