#!/usr/bin/env bash
# The viewer's --help and --version on a terminal, in a copy of the distribution folder: the text
# and status 0, and nothing else: no screen switched (no escape sequence at all), the case file
# left as it was. An unknown argument is a usage error, status 2, before anything is touched.
set -u
DIST=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$DIST"/. "$WORK"/
cd "$WORK" || exit 1
printf 'an earlier hard copy\r\n' > OUTPUT/CaseFile.TXT
rm -f FileCheck.TXT OUTPUT/CaseFile.1.TXT
fail() { echo "FAIL: $*" >&2; exit 1; }

# run STATUS ARGS...: the viewer under script(1), so that it has a terminal; all it prints in $WORK/out.
run() {
  local want=$1; shift
  script -qec "./Tarvik_Viewer $*" /dev/null > out 2>&1 < /dev/null
  local got=$?
  [ "$got" = "$want" ] || fail "Tarvik_Viewer $* exited $got, not $want: $(cat out)"
  ! grep -q $'\033' out || fail "Tarvik_Viewer $* wrote escape sequences to the terminal"
}

run 0 --help
head -1 out | tr -d '\r' | grep -qx "Usage: Tarvik_Viewer \[--data DIR\]" || fail "--help: $(head -1 out)"
run 0 --version
[ "$(tr -d '\r' < out)" = "Tarvik_Viewer 4.2" ] || fail "--version: $(cat out)"
run 2 --no-such-option
[ "$(tr -d '\r' < out | head -1)" = "Tarvik_Viewer: unknown option '--no-such-option'" ] || fail "a usage error: $(cat out)"
run 2 --data nowhere
[ "$(tr -d '\r' < out | head -1)" = "Tarvik_Viewer: can't use the data folder nowhere: No such file or directory" ] ||
  fail "a data folder that is not there: $(cat out)"
[ "$(cat OUTPUT/CaseFile.TXT)" = $'an earlier hard copy\r' ] || fail "the case file was touched"
[ ! -e OUTPUT/CaseFile.1.TXT ] && [ ! -e FileCheck.TXT ] || fail "a file was written"
echo "viewer arguments: ok"
