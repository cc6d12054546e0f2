#!/usr/bin/env bash
# The built viewer on the bundled data, end to end: caesium's list, Cs-137's seven pathway
# screens and its chain report, back to the chart with the closing note, and the case file.
. "$(dirname "$0")/tmux_lib.sh"
DIST=$1

make_work_copy "$DIST"
start_shell
tm send-keys "./Tarvik_Viewer; echo EXIT=\$?" Enter
wait_for "Click on element to list its radioisotopes."

chart_to_cs137
cs137_through_to_exit

case_file="$WORK/OUTPUT/CaseFile.TXT"
[ "$(grep -c $'\r$' "$case_file")" = "$(wc -l < "$case_file")" ] || fail "a case-file line does not end in CR LF"
text=$(tr -d '\r' < "$case_file")
chain_line=$(printf '%s\n' "$text" | grep -n "^ Cs-137 Decay Chain: Half-lives and Branching Fractions$" | cut -d: -f1)
[ "$chain_line" = $((1 + 7 * 37 + 2)) ] || fail "the chain report starts at line $chain_line, not after 7 pathways of 37 lines"
[ "$(printf '%s\n' "$text" | grep -c "External Exposure Pathway")" = 7 ] || fail "not seven pathway blocks"
printf '%s\n' "$text" | tail -1 | grep -q "^ External dosimetric calculations for Cs-137" || fail "the remark is not last"
echo "nuclide end-to-end: ok"
