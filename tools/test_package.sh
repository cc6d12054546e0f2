#!/usr/bin/env bash
# The Debian packages of a build, as a user gets them: built with cpack, lintian without errors
# or warnings, unpacked into a scratch root and run from an unrelated folder with a scratch home.
# The package tarvik alone depends on nothing of X11, cairo, pango, PLplot or Graphviz, and in a
# root of its own refuses the pictures with the package to install, while the rest works. With
# tarvik-pictures beside it: tarvik finds the installed data set; the viewer, in a real terminal
# under tmux, goes through caesium and Cs-137 and back, and its case file in the per-user folder
# holds exactly what `tarvik case` writes; its help and checker buttons reach the installed help
# and files; Fidelix confirms the 43 installed files; tarvik draws its pictures and its report
# with the libraries the packages depend on; the manual pages render; the tree installed by
# cmake under another prefix works too; nothing is written outside the per-user folder. Usage:
# tools/test_package.sh BUILD_DIR (a configured and built Linux build, build/ci by default).
set -euo pipefail
root_of_tree=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath "${1:-build/ci}")

rm -f "$BUILD"/tarvik_*.deb "$BUILD"/tarvik-pictures_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD"/tarvik_*.deb)
pictures_deb=$(ls "$BUILD"/tarvik-pictures_*.deb)
echo "packages: $deb $pictures_deb"
if command -v lintian >/dev/null; then
  for package in "$deb" "$pictures_deb"; do
    # Root gets a warning of its own from lintian; the package's tags are what counts.
    lintian --fail-on error,warning "$package" 2>&1 | grep -v "running with root privileges" || true
    lintian --fail-on error,warning "$package" >/dev/null 2>&1 ||
      { echo "FAIL: lintian reports errors or warnings for $package" >&2; exit 1; }
  done
else
  echo "no lintian here: the packages are not checked by it"
fi

SCRATCH=$(mktemp -d)
RESULTS=$(mktemp -d)
export HOME=$SCRATCH/home
unset XDG_DATA_HOME TARVIK_DATA
mkdir -p "$SCRATCH/root" "$SCRATCH/base" "$HOME" "$SCRATCH/elsewhere"
dpkg -x "$deb" "$SCRATCH/root"
dpkg -x "$pictures_deb" "$SCRATCH/root"
dpkg -x "$deb" "$SCRATCH/base"
BIN=$SCRATCH/root/usr/bin
USER_FOLDER=$HOME/.local/share/tarvik
touch "$RESULTS/before"
sleep 1  # file times in whole seconds on some file systems: what follows is newer

# The viewer in tmux, from the unrelated folder; WORK is where tmux_lib starts its shell.
WORK=$SCRATCH/elsewhere
. "$root_of_tree/tests/e2e/tmux_lib.sh"
cleanup() { tm kill-server 2>/dev/null || true; rm -rf "$SCRATCH" "$RESULTS"; }
cd "$WORK"

"$BIN/tarvik" list Cs > "$RESULTS/list" || fail "tarvik list Cs on the installed data set"
"$BUILD/dist/tarvik" list Cs --data "$BUILD/dist" > "$RESULTS/list.dist"
cmp -s "$RESULTS/list" "$RESULTS/list.dist" || fail "tarvik list Cs differs from the build's"
"$BIN/tarvik" case Cs-137 > "$RESULTS/case" || fail "tarvik case Cs-137 on the installed data set"
# The base package alone: none of the picture libraries, and the pictures refused with the
# package to install, everything else as before (the graph as DOT text too).
base_depends=$(dpkg-deb -f "$deb" Depends)
for library in libx11 libcairo libpango libplplot libgvc libcgraph librsvg plplot; do
  [[ $base_depends != *"$library"* ]] || fail "the package tarvik depends on $library: $base_depends"
done
for library in $(readelf -d "$SCRATCH/base/usr/bin/tarvik" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
  case $library in libcairo* | libpango* | libplplot* | libgvc* | libcgraph* | librsvg* | libX11*)
    fail "the base tarvik links $library" ;;
  esac
done
[ ! -e "$SCRATCH/base/usr/lib/tarvik" ] || fail "the package tarvik holds the pictures"
"$SCRATCH/base/usr/bin/tarvik" chain Th-232 --format dot > "$RESULTS/base.dot" ||
  fail "tarvik chain --format dot without the pictures"
grep -q "^digraph chain" "$RESULTS/base.dot" || fail "tarvik chain --format dot without the pictures wrote no graph"
for picture in "plot U-238 --out $RESULTS/base.svg" "chain U-238 --format svg" "report Cs-137 --out $RESULTS/base.pdf"; do
  status=0
  # shellcheck disable=SC2086
  "$SCRATCH/base/usr/bin/tarvik" $picture > "$RESULTS/base.out" 2> "$RESULTS/base.err" || status=$?
  [ "$status" = 3 ] || fail "tarvik $picture without the pictures ended with $status"
  grep -q "come with the package tarvik-pictures, which is not installed here: install it (apt install tarvik-pictures)" \
    "$RESULTS/base.err" || fail "tarvik $picture without the pictures said: $(cat "$RESULTS/base.err")"
  [ ! -s "$RESULTS/base.out" ] || fail "tarvik $picture without the pictures wrote: $(head -c 200 "$RESULTS/base.out")"
done
[ ! -e "$RESULTS/base.svg" ] && [ ! -e "$RESULTS/base.pdf" ] || fail "a picture written without the pictures"
rm -rf "$SCRATCH/base"

# The pictures, through the libraries and drivers the packages depend on, and the dose's note on
# the installed sample set.
dpkg-deb -f "$pictures_deb" Depends | grep -q "tarvik (= " || fail "tarvik-pictures does not depend on its tarvik"
dpkg-deb -f "$pictures_deb" Depends | grep -q plplot-driver-cairo ||
  fail "tarvik-pictures does not depend on plplot-driver-cairo"
"$BIN/tarvik" plot U-238 --out "$RESULTS/u238.png" || fail "tarvik plot to PNG"
[ "$(head -c 8 "$RESULTS/u238.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "tarvik plot wrote no PNG"
"$BIN/tarvik" plot U-238 --out "$RESULTS/u238.svg" || fail "tarvik plot to SVG"
# PLplot writes each character of a text as a reference (&#x55;): read back, the legend's entry.
shown=$(printf '%b' "$(sed -e 's/&#x\([0-9a-fA-F]\{2\}\);/\\x\1/g' "$RESULTS/u238.svg")")
[[ $shown == *"U-238  4.468 gy"* ]] || fail "the plot's SVG has no legend entry for U-238"
"$BIN/tarvik" chain U-238 --format svg > "$RESULTS/graph.svg" || fail "tarvik chain --format svg"
grep -q "<svg" "$RESULTS/graph.svg" || fail "tarvik chain --format svg wrote no SVG"
"$BIN/tarvik" report Cs-137 Th-232 --out "$RESULTS/report.pdf" || fail "tarvik report to PDF"
[ "$(head -c 5 "$RESULTS/report.pdf")" = "%PDF-" ] || fail "tarvik report wrote no PDF"
"$BIN/tarvik" report Cs-137 --out "$RESULTS/report.html" || fail "tarvik report to HTML"
grep -q "<svg" "$RESULTS/report.html" || fail "tarvik report's HTML holds no picture"
shown=$("$BIN/tarvik" dose Cs-137 --pathway 1 --concentration 1 Bq/m3) || fail "tarvik dose"
[[ $shown == " These are demonstration coefficients"* ]] ||
  fail "tarvik dose does not say the installed coefficients are demonstration values"

start_shell
tm send-keys "'$BIN/Tarvik_Viewer'; echo EXIT=\$?" Enter
wait_for "Click on element to list its radioisotopes." 20
chart_to_cs137
cs137_to_chain_report
wait_for "Cs-137 Decay Chain: Half-lives and Branching Fractions"
tm send-keys Space
# The help and the checker from their buttons: the installed help, and the checker beside the
# viewer checking the installed files, its report in the per-user folder.
help_and_check_data_files "$USER_FOLDER/FileCheck.TXT"
mouse_move 110 20
tm send-keys Escape
wait_for "EXIT=0"
wait_for "The case file is $USER_FOLDER/OUTPUT/CaseFile.TXT"
tail -n +2 "$USER_FOLDER/OUTPUT/CaseFile.TXT" > "$RESULTS/case.viewer"
cmp -s "$RESULTS/case" "$RESULTS/case.viewer" || fail "tarvik case Cs-137 differs from the viewer's case file"

rm "$USER_FOLDER/FileCheck.TXT"
status=0
"$BIN/Fidelix" > "$RESULTS/fidelix.out" 2> "$RESULTS/fidelix.err" || status=$?
[ "$status" = 0 ] || fail "Fidelix on the installed data set ended with $status: $(cat "$RESULTS/fidelix.err")"
grep -q "all 43 data files confirmed" "$RESULTS/fidelix.err" || fail "Fidelix said: $(cat "$RESULTS/fidelix.err")"
grep -q " The integrity of 43 data files confirmed." "$USER_FOLDER/FileCheck.TXT" || fail "the report in the per-user folder"

grep -qx "Data folder checked: $SCRATCH/root/usr/share/tarvik/DATA" "$RESULTS/fidelix.out" ||
  fail "Fidelix did not name the installed folder it checked: $(cat "$RESULTS/fidelix.out")"

# A folder of the user's own called "data" (no index in it) is passed over for the installed set
# by all three programs, and nothing is written into it.
mkdir -p "$SCRATCH/own/data/photos"
(cd "$SCRATCH/own" && "$BIN/tarvik" list Cs) > "$RESULTS/list.own" || fail "tarvik beside a folder called data"
cmp -s "$RESULTS/list.own" "$RESULTS/list.dist" || fail "tarvik beside a folder called data read another set"
status=0
(cd "$SCRATCH/own" && "$BIN/Fidelix") > "$RESULTS/fidelix.out" 2> "$RESULTS/fidelix.err" || status=$?
[ "$status" = 0 ] || fail "Fidelix beside a folder called data ended with $status: $(cat "$RESULTS/fidelix.err")"
[ -z "$(find "$SCRATCH/own" -type f)" ] || fail "written beside a folder called data: $(find "$SCRATCH/own" -type f)"
# The set TARVIK_DATA names is the one Fidelix checks, wherever it is started.
mkdir "$SCRATCH/altered"
cp -r "$SCRATCH/root/usr/share/tarvik/DATA" "$SCRATCH/altered/DATA"
printf 'x' | dd of="$SCRATCH/altered/DATA/ExtDC.NDX" bs=1 seek=20 conv=notrunc 2>/dev/null
status=0
(cd "$SCRATCH/own" && TARVIK_DATA=$SCRATCH/altered "$BIN/Fidelix") > "$RESULTS/fidelix.out" 2> "$RESULTS/fidelix.err" ||
  status=$?
[ "$status" = 1 ] || fail "Fidelix on an altered TARVIK_DATA ended with $status: $(cat "$RESULTS/fidelix.err")"
grep -qx "Data folder checked: $SCRATCH/altered/DATA" "$RESULTS/fidelix.out" || fail "Fidelix checked: $(cat "$RESULTS/fidelix.out")"
rm -rf "$SCRATCH/own" "$SCRATCH/altered"

for page in "$SCRATCH"/root/usr/share/man/man1/*.1.gz; do
  name=$(basename "$page" .1.gz)
  lexgrog "$page" | grep -q "$name" || fail "lexgrog finds no name line in $page"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "man -l $page shows no NAME"
done

# The same tree installed by cmake under another prefix works from there too.
cmake --install "$BUILD" --prefix "$SCRATCH/prefix" >/dev/null
"$SCRATCH/prefix/bin/tarvik" list Cs > "$RESULTS/list.prefix" || fail "tarvik list Cs under the prefix"
cmp -s "$RESULTS/list.prefix" "$RESULTS/list.dist" || fail "tarvik list Cs under the prefix differs"
"$SCRATCH/prefix/bin/tarvik" plot Cs-137 --out "$RESULTS/prefix.svg" || fail "tarvik plot under the prefix"
touch "$RESULTS/installed"
sleep 1

# Nothing written outside the per-user folder: no file or link newer than the start, and the
# unrelated folder still empty. (The folders above the per-user folder were made for it.)
written=$(find "$SCRATCH" \( -type f -o -type l \) -newer "$RESULTS/before" ! -path "$USER_FOLDER/*" \
  ! -path "$SCRATCH/prefix/*")
written+=$(find "$SCRATCH/prefix" \( -type f -o -type l \) -newer "$RESULTS/installed")
[ -z "$written" ] || fail "written outside the per-user folder: $written"
[ -z "$(ls -A "$WORK")" ] || fail "written in the working folder: $(ls -A "$WORK")"
echo "package: ok"
