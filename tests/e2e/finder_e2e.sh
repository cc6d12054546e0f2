#!/usr/bin/env bash
# The finder in a real terminal: "cs137" typed on the chart and Enter give Cs-137's seven screens
# and its chain report, back to the chart; the case file equals the one from clicking caesium and
# choosing Cs-137 in its list.
. "$(dirname "$0")/tmux_lib.sh"
DIST=$1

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

by_typing() {
  mouse_move 110 20
  tm send-keys -l "cs137"
  wait_for "Find: cs137_  Cs-137"
  tm send-keys Enter
  wait_for "Cs-137  External Exposure Pathway: Submersion" 20
}

walk chart_to_cs137
cp "$WORK/OUTPUT/CaseFile.TXT" "$WORK/by_list.TXT"
walk by_typing
cmp -s "$WORK/OUTPUT/CaseFile.TXT" "$WORK/by_list.TXT" || fail "the case file by the finder differs from the list's"
echo "finder end-to-end: ok"
