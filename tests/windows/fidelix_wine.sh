#!/usr/bin/env bash
# Fidelix.exe under wine on a copy of the packaged data: the report of an intact data set, then of
# one with an altered file. Usage: fidelix_wine.sh WINE FIDELIX_EXE DATA_FOLDER
set -euo pipefail
WINE=$1 FIDELIX=$2 DATA=$3
export WINEDEBUG=-all
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$DATA" "$WORK/DATA"
cp "$FIDELIX" "$WORK/Fidelix.exe"

fail() { echo "FAIL: $*" >&2; echo "---- FileCheck.TXT ----" >&2; cat "$WORK/FileCheck.TXT" >&2 || true; exit 1; }

# run_check STATUS: the exit status it must end with (0 all confirmed, 1 an issue found).
run_check() {
  rm -f "$WORK/FileCheck.TXT"
  before=$(date +%m-%d-%Y)
  local status=0
  (cd "$WORK" && timeout 120 "$WINE" Fidelix.exe >/dev/null 2>&1) || status=$?
  [ "$status" -eq "$1" ] || fail "Fidelix.exe ended with $status, not $1"
  after=$(date +%m-%d-%Y)
  [ -f "$WORK/FileCheck.TXT" ] || fail "no report"
  # Every line ends in CR LF; the checks below look at the lines without it.
  [ "$(tr -d '\r' < "$WORK/FileCheck.TXT" | wc -c)" -eq "$(( $(wc -c < "$WORK/FileCheck.TXT") - $(wc -l < "$WORK/FileCheck.TXT") ))" ] \
    || fail "a line without CR LF"
  tr -d '\r' < "$WORK/FileCheck.TXT" > "$WORK/report"
}

line() { sed -n "$1p" "$WORK/report"; }

# The CRC-32 of a file, from the trailer gzip writes (stored least significant byte first).
crc_of() { gzip -c < "$1" | tail -c 8 | od -An -tx4 -N4 | tr -d ' \n' | tr 'a-f' 'A-F'; }

ENTRIES=(ExtDC.NDX)
for age in Newborn 1-y-old 5-y-old 10-y-old 15-y-old Adult; do
  ENTRIES+=("GRD_Surface\\${age}_GrdPl.DAT" "Immersion\\${age}_Imm.DAT")
  for depth in 00 01 05 15; do ENTRIES+=("GRD_Volume\\${age}_Soil_${depth}.DAT"); done
  ENTRIES+=("Submersion\\${age}_Sub.DAT")
done
[ ${#ENTRIES[@]} -eq 43 ] || fail "the list has ${#ENTRIES[@]} entries"

# A valid row: the entry to column 36, the file's UTC date in the user's short date (month/day/
# year under wine) with one blank to column 51, then "Valid".
valid_row() {
  local file="$WORK/DATA/${1//\\//}"
  printf ' %-35s%-15sValid' "$1" "$(date -u -r "$file" +%-m/%-d/%Y) "
}

expect_head() {
  case "$(line 1)" in
    " CRC Check of Tarvik_Viewer Data Files    $before" | " CRC Check of Tarvik_Viewer Data Files    $after") ;;
    *) fail "line 1: $(line 1)" ;;
  esac
  [ "$(line 2)" = " " ] || fail "line 2"
  [ "$(line 3)" = " Operating System: Windows 7; Version - 6.1 Build Number - 7601" ] || fail "line 3: $(line 3)"
  [ "$(line 4)" = " " ] || fail "line 4"
  [ "$(line 5)" = " Data\\Folder\\File                     Date         Staus" ] || fail "line 5: $(line 5)"
  [ "$(line 6)" = " -------------------------------------------------------" ] || fail "line 6"
  [ "$(line 50)" = " -------------------------------------------------------" ] || fail "line 50"
  [ "$(line 51)" = "" ] || fail "line 51"
}

# 1. The data set as packaged.
run_check 0
expect_head
for i in "${!ENTRIES[@]}"; do
  [ "$(line $((7 + i)))" = "$(valid_row "${ENTRIES[$i]}")" ] || fail "row $((i + 1)): '$(line $((7 + i)))'"
done
[ "$(line 52)" = " The integrity of 43 data files confirmed." ] || fail "summary: $(line 52)"
[ "$(wc -l < "$WORK/report")" -eq 52 ] || fail "$(wc -l < "$WORK/report") lines"

# 2. One byte of one file changed: its own row says so, with the CRC it has now.
altered="$WORK/DATA/Immersion/5-y-old_Imm.DAT"
printf 'X' | dd of="$altered" bs=1 seek=100 conv=notrunc status=none
crc=$(crc_of "$altered")
run_check 1
expect_head
for i in "${!ENTRIES[@]}"; do
  if [ "$i" -eq 16 ]; then
    expected=" Immersion\\5-y-old_Imm.DAT may be corrupted; CRC was $crc"
  else
    expected=$(valid_row "${ENTRIES[$i]}")
  fi
  [ "$(line $((7 + i)))" = "$expected" ] || fail "row $((i + 1)): '$(line $((7 + i)))', not '$expected'"
done
[ "$(line 52)" = " Integrity issue with 1  file(s)." ] || fail "summary: $(line 52)"
[ "$(line 53)" = " Reinstall the software to resolve this issue." ] || fail "summary: $(line 53)"
[ "$(wc -l < "$WORK/report")" -eq 53 ] || fail "$(wc -l < "$WORK/report") lines"
echo "ok"
