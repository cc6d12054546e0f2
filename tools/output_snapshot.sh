#!/usr/bin/env bash
# Writes what the built programs give on the bundled data to a folder, for comparing two builds
# byte for byte (diff -r): a scripted viewer session's case file, `tarvik case` and
# `tarvik chain --format json` for every nuclide, `tarvik list` for every element, and the
# checker's report with its date and time lines masked.
#
#   tools/output_snapshot.sh DIST_FOLDER OUT_FOLDER
#   diff -r OUT_BEFORE OUT_AFTER
set -euo pipefail
dist=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
work=$(mktemp -d)
socket="tarvik-snapshot-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$dist"/. "$work"/
rm -f "$work/OUTPUT/CaseFile.TXT" "$work/FileCheck.TXT"
cd "$work"

symbols="H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se
Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm
Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr"
: > "$out/list.txt"
: > "$out/nuclides.txt"
for symbol in $symbols; do
  echo "== $symbol" >> "$out/list.txt"
  ./tarvik list "$symbol" >> "$out/list.txt" 2>&1 || echo "status $?" >> "$out/list.txt"
  ./tarvik list --format csv "$symbol" 2>/dev/null | tail -n +2 | cut -d, -f1 >> "$out/nuclides.txt" || true
done

# Every nuclide's case-file text, decay data and coefficients in one run each, and its chain in
# JSON one by one.
# shellcheck disable=SC2046
./tarvik case $(cat "$out/nuclides.txt") > "$out/case.txt" 2> "$out/case.err" || echo "status $?" >> "$out/case.err"
./tarvik show --format json $(cat "$out/nuclides.txt") > "$out/show.json" 2>&1 || echo "status $?" >> "$out/show.json"
# shellcheck disable=SC2046
./tarvik coefficients --format csv $(cat "$out/nuclides.txt") > "$out/coefficients.csv" 2>&1 ||
  echo "status $?" >> "$out/coefficients.csv"
mkdir -p "$out/chain"
while read -r nuclide; do
  ./tarvik chain --format json "$nuclide" > "$out/chain/$nuclide.json" 2>&1 || echo "status $?" >> "$out/chain/$nuclide.json"
done < "$out/nuclides.txt"

# The other commands and forms for a few nuclides whose chains are short, branched, long and
# stable-ended, at several times; the pictures in SVG (PLplot's and Graphviz's own text).
few="H-3 Co-60 Sr-90 I-131 Cs-137 Ba-140 Rn-222 Ra-226 Th-232 U-238 Pu-241 Cf-254"
mkdir -p "$out/more"
for nuclide in $few; do
  more="$out/more/$nuclide"
  for format in text csv json; do
    ./tarvik chain --format "$format" "$nuclide" --times 0 1 s 1 d 100 y 1e6 y > "$more.chain.$format" 2>&1 ||
      echo "status $?" >> "$more.chain.$format"
    ./tarvik chain --format "$format" "$nuclide" --from 1 s --to 1e9 y --steps 20 --log > "$more.range.$format" 2>&1 ||
      echo "status $?" >> "$more.range.$format"
    ./tarvik dose --format "$format" "$nuclide" --pathway 3 --concentration 1 kBq/m2 --age Adult --age Newborn \
      --organ Effective --organ Skin --times 1 d 10 y > "$more.dose.$format" 2>&1 || echo "status $?" >> "$more.dose.$format"
    ./tarvik coefficients --format "$format" "$nuclide" --pathway 1 --pathway 6 > "$more.coefficients.$format" 2>&1 ||
      echo "status $?" >> "$more.coefficients.$format"
    ./tarvik show --format "$format" "$nuclide" > "$more.show.$format" 2>&1 || echo "status $?" >> "$more.show.$format"
  done
  ./tarvik chain --format dot "$nuclide" > "$more.dot" 2>&1 || echo "status $?" >> "$more.dot"
  ./tarvik chain --format svg "$nuclide" > "$more.graph.svg" 2>&1 || echo "status $?" >> "$more.graph.svg"
  ./tarvik plot "$nuclide" --out "$more.plot.svg" > "$more.plot.out" 2>&1 || echo "status $?" >> "$more.plot.out"
done
for format in text csv json; do
  ./tarvik list --all --format "$format" > "$out/more/list-all.$format" 2>&1 || echo "status $?" >> "$out/more/list-all.$format"
  ./tarvik list --all --mode A --longer-than 1 d --format "$format" > "$out/more/list-alpha.$format" 2>&1 ||
    echo "status $?" >> "$out/more/list-alpha.$format"
done

# The checker's report; its run date and time are masked.
{ ./Fidelix 2>&1 || echo "status $?"; } | sed "s#$(pwd -P)#WORK#g" > "$out/fidelix.out"
sed -E 's/[0-9]{1,2}[:][0-9]{2}([:][0-9]{2})?/TIME/g; s#[0-9]{1,4}[-/][0-9]{1,2}[-/][0-9]{1,4}#DATE#g' FileCheck.TXT \
  > "$out/FileCheck.TXT"
rm -f FileCheck.TXT

# The viewer, driven by mouse reports and keys in a real terminal: Cs-137, then Ra-226, then
# U-238, each through its pathway screens and its chain report, then Escape.
wait_for() {
  local deadline=$(( $(date +%s) + ${2:-20} ))
  while ! tm capture-pane -p | grep -qF -- "$1"; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "the viewer never showed: $1" >&2; tm capture-pane -p >&2; exit 1; }
    sleep 0.05
  done
}
mouse() { tm send-keys -l "$(printf '\033[<%s;%s;%sM' "$1" "$2" "$3")"; }
press() { mouse 35 "$1" "$2"; sleep 0.1; mouse 0 "$1" "$2"; tm send-keys -l "$(printf '\033[<0;%s;%sm' "$1" "$2")"; }
# The cell where the chart shows SYMBOL (a word on rows 2 to 33 of columns 2 to 100).
symbol_cell() {
  tm capture-pane -p | awk -v s="$1" 'NR >= 2 && NR <= 33 {
      line = " " substr($0, 1, 100) " "
      if (match(line, "[^A-Za-z]" s "[^A-Za-z]")) { print RSTART, NR; exit } }'
}
view() {
  local element=$1 nuclide=$2 cell row
  wait_for "Click on element to list its radioisotopes."
  cell=$(symbol_cell "$element")
  [ -n "$cell" ] || { echo "no $element on the chart" >&2; exit 1; }
  # shellcheck disable=SC2086
  press $cell
  wait_for "Select Radioisotope of"
  row=$(tm capture-pane -p | grep -n "$nuclide " | head -1 | cut -d: -f1)
  press 45 "$row"
  wait_for "$nuclide  External Exposure Pathway: Submersion"
  local deadline=$(( $(date +%s) + 120 ))
  until tm capture-pane -p | grep -qF "See CaseFile.TXT in OUTPUT folder"; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "$nuclide's screens never ended" >&2; exit 1; }
    sleep 0.4
    tm send-keys Space
  done
}
tm new-session -d -x 114 -y 41 -c "$work" "env -u TMUX PS1='$ ' sh"
tm send-keys "./Tarvik_Viewer; echo EXIT=\$?" Enter
view Cs Cs-137
view Ra Ra-226
view U U-238
wait_for "Click on element to list its radioisotopes."
mouse 35 110 20
tm send-keys Escape
wait_for "EXIT=0"
cp OUTPUT/CaseFile.TXT "$out/CaseFile.TXT"
echo "snapshot in $out: $(wc -l < "$out/nuclides.txt") nuclides"
