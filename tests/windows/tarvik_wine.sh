#!/usr/bin/env bash
# tarvik.exe under wine in a copy of the Windows distribution folder: a table of commands whose
# standard output, standard error and exit status must be those of the Linux tarvik on the same
# bundled data set, byte for byte; then what the Windows build refuses (pictures, serve, --data),
# each plainly and with status 2.
# Usage: tarvik_wine.sh WINE WINDOWS_DIST, with TARVIK_LINUX_DIST set to the Linux build's
# distribution folder (tools/test.sh sets it); without it the test is skipped (status 77).
set -euo pipefail
WINE=$1 DIST=$2
if [ -z "${TARVIK_LINUX_DIST:-}" ]; then
  echo "TARVIK_LINUX_DIST is not set: no Linux tarvik to compare with"
  exit 77
fi
LINUX_TARVIK=$(realpath "$TARVIK_LINUX_DIST/tarvik")
export WINEDEBUG=-all
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$DIST" "$WORK/windows"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$LINUX_TARVIK" ] || fail "no Linux tarvik at $LINUX_TARVIK"

# Each row: the arguments, as the shell splits them.
cases=(
  "case Cs-137 Co-60"
  "coefficients Cs-137"
  "coefficients Co-60 I-131 --pathway submersion --age adult --age newborn --format csv"
  "coefficients Cs-137 --pathway ground-surface --organ thyroid --format json"
  "chain Cs-137"
  "chain U-238 --time 1e6 y"
  "chain Th-232 --format csv"
  "chain Ra-226 --from 1 d --to 1e4 y --steps 12 --log --format json"
  "chain Tc-99m --times 0 1 6 h --format json"
  "chain Cs-137 U-238 Pu-241"
  "chain --all --format csv"
  "dose Cs-137 --pathway ground-surface --concentration 1 kBq/m2 --time 1 y"
  "dose Co-60 Sr-90 --pathway submersion --concentration 2 kBq/m3 --times 0 1 10 y --format csv"
  "dose U-238 --pathway soil-15cm --concentration 5 Bq/m3 --time 100 y --format json"
  "show Cs-137 Am-241"
  "show Co-60 --format json"
  "list Cs"
  "list --all --format csv"
  "chain --help"
  "chain Xx-999"
  "dose Cs-137 --pathway nowhere --concentration 1 Bq/m3"
)

checked=0
for row in "${cases[@]}"; do
  read -r -a args <<<"$row"
  linux_status=0 windows_status=0
  (cd "$WORK/windows" && "$LINUX_TARVIK" "${args[@]}" >"$WORK/linux.out" 2>"$WORK/linux.err") || linux_status=$?
  (cd "$WORK/windows" && timeout 120 "$WINE" tarvik.exe "${args[@]}" >"$WORK/windows.out" 2>"$WORK/windows.err") ||
    windows_status=$?
  [ "$windows_status" -eq "$linux_status" ] ||
    fail "tarvik $row: status $windows_status on Windows, $linux_status on Linux; $(head -c 400 "$WORK/windows.err")"
  cmp -s "$WORK/linux.out" "$WORK/windows.out" ||
    { diff "$WORK/linux.out" "$WORK/windows.out" | head -20 >&2; fail "tarvik $row: standard output differs"; }
  cmp -s "$WORK/linux.err" "$WORK/windows.err" ||
    { diff "$WORK/linux.err" "$WORK/windows.err" | head -20 >&2; fail "tarvik $row: standard error differs"; }
  checked=$((checked + 1))
done


# The graph's text names the data set by its folder, which differs, and by its index's CRC-32,
# which must not (the index is held unshared on Windows, and read for it through its open file).
(cd "$WORK/windows" && "$LINUX_TARVIK" chain Cs-137 --format dot >"$WORK/linux.out" 2>/dev/null)
(cd "$WORK/windows" && timeout 120 "$WINE" tarvik.exe chain Cs-137 --format dot >"$WORK/windows.out" 2>/dev/null) ||
  fail "tarvik chain Cs-137 --format dot failed on Windows"
crc_of() { grep -o 'index CRC-32 [0-9a-f]*' "$1" | head -1; }
[ -n "$(crc_of "$WORK/linux.out")" ] || fail "no index CRC-32 in the Linux graph"
[ "$(crc_of "$WORK/windows.out")" = "$(crc_of "$WORK/linux.out")" ] ||
  fail "the graph's index CRC-32: '$(crc_of "$WORK/windows.out")' on Windows, '$(crc_of "$WORK/linux.out")' on Linux"
# Apart from the folder's name, the same graph.
sed 's/Data set: .*\\nindex CRC-32/Data set: FOLDER\\nindex CRC-32/' "$WORK/linux.out" >"$WORK/linux.dot"
sed 's/Data set: .*\\nindex CRC-32/Data set: FOLDER\\nindex CRC-32/' "$WORK/windows.out" >"$WORK/windows.dot"
cmp -s "$WORK/linux.dot" "$WORK/windows.dot" ||
  { diff "$WORK/linux.dot" "$WORK/windows.dot" | head -10 >&2; fail "the graph's text differs beyond its folder"; }

# What the Windows build has not: each refused with a message that says so, status 2, nothing
# on standard output.
refused=(
  "plot Cs-137 --out chain.svg|pictures are not part of the Windows build"
  "chain Cs-137 --format svg|pictures are not part of the Windows build"
  "report Cs-137 --out report.html|pictures are not part of the Windows build"
  "serve|serve is not part of the Windows build"
  "chain Cs-137 --data C:\\elsewhere|--data is not available on Windows"
)
for row in "${refused[@]}"; do
  read -r -a args <<<"${row%%|*}"
  expected=${row#*|}
  status=0
  (cd "$WORK/windows" && timeout 120 "$WINE" tarvik.exe "${args[@]}" >"$WORK/windows.out" 2>"$WORK/windows.err") ||
    status=$?
  [ "$status" -eq 2 ] || fail "tarvik ${row%%|*}: status $status, not 2; $(cat "$WORK/windows.err")"
  grep -qF -- "$expected" "$WORK/windows.err" || fail "tarvik ${row%%|*}: said $(cat "$WORK/windows.err")"
  [ ! -s "$WORK/windows.out" ] || fail "tarvik ${row%%|*}: wrote to standard output"
  [ ! -e "$WORK/windows/chain.svg" ] || fail "tarvik ${row%%|*}: left a file"
done
echo "ok: $checked commands the same bytes as on Linux, ${#refused[@]} refused as they should be"
