#!/usr/bin/env bash
# Missing or unwritable files: DATA/ missing, the index missing, one coefficient file missing,
# OUTPUT/ missing or read-only, pipes or a link where the index and the case file belong, two data
# folders whose names differ only in case, a full disk for the case file (a file-size limit, with
# SIGXFSZ ignored as a full disk gives no signal). Each gets a clear message naming the file and why, and
# the rest of the viewer still works: Cs-137's screens or the chart, the checker, Escape.
. "$(dirname "$0")/fault_lib.sh"
DIST=$1

# Dismisses the message box now shown, which must say TEXT.
dismiss() {
  wait_for "$1"
  tm send-keys Enter
}

# Through Cs-137's screens and its chain report, back to the chart.
cs137_session() {
  open_cs137
  wait_for "Cs-137  External Exposure Pathway: Submersion"
  cs137_to_chain_report
  tm send-keys Space
}

# The checker from its button (columns 5..8, rows 29..30); its report, shown and in
# FileCheck.TXT, must say TEXT.
check_data_files() {
  wait_for "Click on element to list its radioisotopes."
  rm -f "$RUN/FileCheck.TXT"
  mouse_move 6 29
  wait_for "Check Data Files"
  mouse_press 6 29
  wait_for "Data file check  (FileCheck.TXT)" 20
  tm send-keys Escape
  tr -d '\r' < "$RUN/FileCheck.TXT" | grep -qxF " $1" || fail "the checker's report does not say: $1"
}

leave() {
  wait_for "Click on element to list its radioisotopes."
  mouse_move 110 20
  tm send-keys Escape
  wait_for "EXIT=0"
  check_terminal_restored "$1"
}

# ---- DATA/ missing: the chart, an element without nuclides, the checker finds nothing.
new_run no-data-folder
rm -rf "$RUN/DATA"
start_viewer
dismiss "Can't open the nuclide index DATA/ExtDC.NDX: No such file or directory. The chart works, but"
wait_for "Click on element to list its radioisotopes."
mouse_move 6 22
wait_for "Cesium: Cs"
mouse_press 6 22
# Caesium has no nuclide to list: the chart stays.
wait_for "Click on element to list its radioisotopes."
kill -0 "$VIEWER_PID" || fail "the viewer ended on a click on caesium"
check_data_files "Integrity issue with 43  file(s)."
leave "DATA/ missing"

# ---- the index missing: as above, and the checker names it.
new_run no-index
rm "$RUN/DATA/ExtDC.NDX"
start_viewer
dismiss "Can't open the nuclide index DATA/ExtDC.NDX: No such file or directory. The chart works, but"
check_data_files "Integrity issue with 1  file(s)."
grep -q "^ ExtDC.NDX may be corrupted; CRC was 00000000" "$RUN/FileCheck.TXT" || fail "the report does not name the index"
leave "the index missing"

# ---- one coefficient file missing: named when its screen comes, then the screens go on.
new_run no-adult-immersion
rm "$RUN/DATA/Immersion/Adult_Imm.DAT"
start_viewer
open_cs137
wait_for "Cs-137  External Exposure Pathway: Submersion"
next_screen
wait_for "Can't find file: DATA/Immersion/Adult_Imm.DAT"
tm send-keys Space
wait_for "External Exposure Pathway: Immersion"
for pathway in "Ground Surface" "Soil - 1 cm" "Soil - 5 cm" "Soil - 15 cm" "Soil - Infinite"; do
  next_screen
  wait_for "External Exposure Pathway: $pathway"
done
wait_for "Press a key (or left click mouse) to view Cs-137 decay chain..."
next_screen
wait_for "External dosimetric calculations for Cs-137"
tm send-keys Space
check_data_files "Integrity issue with 1  file(s)."
leave "a coefficient file missing"
check_crlf_lines "$RUN/OUTPUT/CaseFile.TXT"

# ---- OUTPUT/ missing: said once at start; the screens work without a hard copy.
new_run no-output-folder
rm -rf "$RUN/OUTPUT"
start_viewer
dismiss "Can't create OUTPUT/CaseFile.TXT: No such file or directory. The screens work, but no hard copy"
cs137_session
leave "OUTPUT/ missing"
[ ! -e "$RUN/OUTPUT" ] || fail "OUTPUT/ was created"

# ---- OUTPUT/ read-only. Root may write anywhere, so the viewer then runs as nobody.
new_run read-only-output
chmod 555 "$RUN/OUTPUT"
prefix=exec
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$WORK" "$RUN"
  prefix="exec setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
start_viewer "$prefix"
dismiss "Can't create OUTPUT/CaseFile.TXT: Permission denied. The screens work, but no hard copy"
cs137_session
leave "OUTPUT/ read-only"
[ -z "$(ls -A "$RUN/OUTPUT")" ] || fail "something was written into the read-only OUTPUT/"

# ---- pipes where the index and the case file belong: refused at once, not waited on, and said.
new_run pipes
rm "$RUN/DATA/ExtDC.NDX"
mkfifo "$RUN/DATA/ExtDC.NDX" "$RUN/OUTPUT/CaseFile.TXT"
start_viewer
dismiss "Can't open the nuclide index DATA/ExtDC.NDX: Not a regular file. The chart works, but"
dismiss "Can't create OUTPUT/CaseFile.TXT: Not a regular file. The screens work, but no hard copy"
leave "pipes for the index and the case file"
[ -p "$RUN/DATA/ExtDC.NDX" ] && [ -p "$RUN/OUTPUT/CaseFile.TXT" ] || fail "a pipe was replaced"

# ---- a link where the case file belongs, and a second data folder beside DATA/: the link's
# target is left alone; the viewer reads neither folder, and the checker confirms neither.
new_run link-and-twin-folders
echo "not the case file" > "$RUN/elsewhere.txt"
ln -s ../elsewhere.txt "$RUN/OUTPUT/CaseFile.TXT"
cp -r "$RUN/DATA" "$RUN/Data"
start_viewer
dismiss "Can't open the nuclide index DATA/ExtDC.NDX: DATA and Data differ only in case."
dismiss "Can't create OUTPUT/CaseFile.TXT: Is a symbolic link, not written through."
check_data_files "Integrity issue with 43  file(s)."
leave "a linked case file and two data folders"
[ "$(cat "$RUN/elsewhere.txt")" = "not the case file" ] || fail "the case file's link was written through"

# ---- a full disk: the case file stops at the limit, the failure is said, the screens go on.
new_run full-disk
limit_kib=8
start_viewer "trap \"\" XFSZ; ulimit -f $limit_kib; exec"
cs137_session
dismiss "Can't write OUTPUT/CaseFile.TXT: File too large. The screens go on, but the hard copy in"
check_data_files "The integrity of 43 data files confirmed."
leave "a full disk"
case_file="$RUN/OUTPUT/CaseFile.TXT"
[ "$(stat -c %s "$case_file")" -le $((limit_kib * 1024)) ] || fail "the case file grew past the limit"
# Only whole lines: the line the limit cut is taken back, so the file ends in CR LF.
[ "$(wc -l < "$case_file")" -gt 0 ] || fail "no whole line in the case file"
[ "$(grep -c $'\r$' "$case_file")" = "$(wc -l < "$case_file")" ] || fail "a whole line of the case file lacks its CR"
[ "$(tail -c 2 "$case_file" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the case file ends in a half line"
echo "missing files end-to-end: ok"
