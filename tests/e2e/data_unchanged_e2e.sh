#!/usr/bin/env bash
# The data files are only ever read: their CRC-32 and modification times are the same before and
# after a session that visits every screen (the chart, an element without data, a list, the seven
# pathway screens with the decay data, the chain report, help) and runs the checker.
. "$(dirname "$0")/fault_lib.sh"
DIST=$1

# One line per data file: its path, its CRC-32 (from gzip's trailer) and its modification time
# to the nanosecond.
fingerprint() {
  (cd "$RUN/DATA" && find . -type f | LC_ALL=C sort | while read -r f; do
    printf '%s %s %s\n' "$f" "$(gzip -c < "$f" | tail -c 8 | od -An -tx4 -N4 | tr -d ' ')" "$(stat -c %y "$f")"
  done)
}

new_run unchanged
before=$(fingerprint)
[ "$(printf '%s\n' "$before" | wc -l)" = 43 ] || fail "the data set does not hold 43 files"
start_viewer
wait_for "Click on element to list its radioisotopes."

# Helium has no data (columns 95..99, rows 6..8).
mouse_move 97 7
wait_for "Helium: No Data"
mouse_press 97 7
wait_for "No isotopes of Helium in Tarvik; continue?"
tm send-keys y

open_cs137
wait_for "Cs-137  External Exposure Pathway: Submersion"
cs137_to_chain_report
tm send-keys Space
wait_for "Click on element to list its radioisotopes."

help_and_check_data_files "$RUN/FileCheck.TXT"
mouse_move 110 20
tm send-keys Escape
wait_for "EXIT=0"

after=$(fingerprint)
diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") >&2 || fail "a data file changed"
echo "data files unchanged end-to-end: ok"
