#!/usr/bin/env bash
# tarvik without its pictures' plugin, as the package tarvik installed alone: the pictures are
# refused (status 3) with the package to install, nothing written, and the rest works, the
# graph as DOT text too; a plugin file that can't be loaded is named with the reason. The
# program itself links none of the picture libraries.
# Usage: tests/cli/pictures_absent_test.sh TARVIK DATA_DIR
set -u
TARVIK=$(realpath "$1")
DATA=$(realpath -m "$2")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; failed=1; }
failed=0
mkdir -p "$WORK/bin"
cp "$TARVIK" "$WORK/bin/tarvik"
cd "$WORK" || exit 1

for library in $(readelf -d "$TARVIK" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
  case $library in libcairo* | libpango* | libplplot* | libgvc* | libcgraph* | librsvg* | libX11*)
    fail "tarvik links $library" ;;
  esac
done

# refused EXPECTED_MESSAGE ARG...: status 3, the message, nothing on standard output or beside.
refused() {
  local message=$1 status=0
  shift
  "$WORK/bin/tarvik" "$@" --data "$DATA" > out 2> err || status=$?
  [ "$status" = 3 ] || fail "tarvik $* ended with $status"
  grep -qF -- "$message" err || fail "tarvik $* said: $(cat err)"
  [ ! -s out ] || fail "tarvik $* wrote: $(head -c 200 out)"
}
missing="tarvik: the pictures (plot, the graph drawn, report) come with the package tarvik-pictures, which is not installed here: install it (apt install tarvik-pictures)"
refused "$missing" plot Cs-137 --out plot.svg
refused "$missing" chain Cs-137 --format svg
refused "$missing" report Cs-137 --out report.html
[ ! -e plot.svg ] && [ ! -e report.html ] || fail "a picture was written"
"$WORK/bin/tarvik" chain Cs-137 --format dot --data "$DATA" > out 2> err || fail "chain --format dot: $(cat err)"
grep -q '^digraph chain' out || fail "chain --format dot wrote no graph"
"$WORK/bin/tarvik" list Cs --data "$DATA" > out 2> err || fail "list Cs: $(cat err)"

# A file in the plugin's place that is none.
echo "not a library" > "$WORK/bin/tarvik-pictures.so"
refused "$WORK/bin/tarvik-pictures.so can't be loaded: " plot Cs-137 --out plot.svg
refused "; reinstall the package tarvik-pictures of tarvik" plot Cs-137 --out plot.svg
exit $failed
