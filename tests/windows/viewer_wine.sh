#!/usr/bin/env bash
# Tarvik_Viewer.exe under wine in a terminal, by keyboard (wine's terminal console passes no mouse
# on): caesium's list, Cs-137's seven pathway screens and its chain report, back to the chart, and
# the case file. With TARVIK_LINUX_DIST set to the Linux build's distribution folder, the Linux
# viewer runs the same keys and the two case files must be the same bytes.
# Usage: viewer_wine.sh WINE WINDOWS_DIST
. "$(dirname "$0")/../e2e/tmux_lib.sh"
WINE=$1 DIST=$2
export WINEDEBUG=-all

# session COMMAND: the keys of one visit to Cs-137 and out again, in a copy of the folder that
# holds COMMAND's program; the case file is left in $WORK/OUTPUT.
session() {
  tm send-keys "$1; echo EXIT=\$?" Enter
  wait_for "Click on element to list its radioisotopes." 60
  tm send-keys Right
  wait_for "Hydrogen: H"
  for element in Lithium: Sodium: Potassium: Rubidium: Cesium:; do
    tm send-keys Down
    wait_for "$element"
  done
  tm send-keys Enter
  wait_for "Select Radioisotope of Cesium..."
  local first target
  first=$(tm capture-pane -p | grep -n " Cs-1" | head -1 | cut -d: -f1)
  target=$(tm capture-pane -p | grep -n " Cs-137 " | head -1 | cut -d: -f1)
  [ -n "$first" ] && [ -n "$target" ] || fail "Cs-137 is not in caesium's list"
  for _ in $(seq $((target - first))); do tm send-keys Down; sleep 0.05; done
  tm send-keys Enter
  wait_for "Cs-137  External Exposure Pathway: Submersion" 20
  cs137_to_chain_report
  wait_for "Cs-137 Decay Chain: Half-lives and Branching Fractions"
  tm send-keys Space
  wait_for "See CaseFile.TXT in OUTPUT folder for hard copy of coefficients."
  wait_for "Click on element to list its radioisotopes."
  # wine's terminal console holds a lone Escape back; two at once come through as Escape.
  tm send-keys Escape Escape
  wait_for "EXIT=0" 60
}

make_work_copy "$DIST"
start_shell
session "$WINE Tarvik_Viewer.exe"
windows_case_file=$(mktemp)
cp "$WORK/OUTPUT/CaseFile.TXT" "$windows_case_file"
trap 'cleanup; rm -f "$windows_case_file"' EXIT
head -c 62 "$windows_case_file" | grep -q "^ *  Tarvik External Dose Rate Coefficients"$'\r'"$" || fail "case file header"
[ "$(grep -c "External Exposure Pathway" "$windows_case_file")" -eq 7 ] || fail "not seven pathway blocks"
grep -q "^ Cs-137 Decay Chain: Half-lives and Branching Fractions"$'\r'"$" "$windows_case_file" || fail "no chain report"
[ "$(grep -c $'\r$' "$windows_case_file")" -eq "$(wc -l < "$windows_case_file")" ] || fail "a line without CR LF"

if [ -n "${TARVIK_LINUX_DIST:-}" ]; then
  tm kill-server
  rm -rf "$WORK"
  make_work_copy "$TARVIK_LINUX_DIST"
  start_shell
  session "./Tarvik_Viewer"
  cmp "$windows_case_file" "$WORK/OUTPUT/CaseFile.TXT" || fail "the two case files differ"
fi
echo ok
