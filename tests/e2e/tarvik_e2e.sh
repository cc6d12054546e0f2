#!/usr/bin/env bash
# The built `tarvik` on the bundled data, as a script uses it: exit statuses, standard output
# and standard error apart, JSON that python3 -m json.tool accepts, CSV that python's csv module
# reads whole, no trailing blanks, and the case-file lines in CR LF.
# Usage: tests/cli/tarvik_e2e.sh TARVIK DATA_DIR
set -u
TARVIK=$(realpath "$1")
DATA=$(realpath -m "$2")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1

fail() { echo "FAIL: $*" >&2; exit 1; }

# run STATUS ARGS...: runs tarvik from an empty folder with --data, checks the status; the output
# lands in $WORK/out and the messages in $WORK/err.
run() {
  local want=$1; shift
  "$TARVIK" "$@" >out 2>err
  local got=$?
  [ "$got" = "$want" ] || fail "tarvik $* exited $got, not $want: $(cat err)"
}

[ -f "$DATA/ExtDC.NDX" ] || { echo "no bundled data at $DATA: skipped"; exit 0; }

run 0 --version
grep -qx "tarvik [0-9.]*" out || fail "--version: $(cat out)"

# Usage errors and names that are not there: one line on standard error (two with the hint),
# nothing on standard output.
run 2 chain --data "$DATA"
[ ! -s out ] && [ "$(wc -l < err)" = 2 ] || fail "a usage error: '$(cat out)' '$(cat err)'"
run 1 show Cs-999 --data "$DATA"
[ ! -s out ] && [ "$(wc -l < err)" = 1 ] || fail "an unknown nuclide: '$(cat out)' '$(cat err)'"
grep -q "nearest of Cesium: Cs-" err || fail "no nearest names: $(cat err)"
run 3 list Cs --data "$WORK"
run 3 list Cs

# A pipe where the index belongs is refused at once (the deadline only keeps a hang from holding
# the run), and so is an index of no records.
mkdir -p pipe/DATA && mkfifo pipe/DATA/ExtDC.NDX
timeout 60 "$TARVIK" list Cs --data pipe >out 2>err
[ $? = 3 ] && grep -qx "tarvik: Can't open the nuclide index DATA/ExtDC.NDX: Not a regular file" err ||
  fail "a pipe for the index: $(cat err)"
mkdir -p empty/DATA && : > empty/DATA/ExtDC.NDX
run 3 list Fe --data empty
grep -qx "tarvik: Can't use the nuclide index DATA/ExtDC.NDX: too short to hold its header record" err ||
  fail "an empty index: $(cat err)"

# The text forms, with --data naming DATA itself or the folder that holds it.
run 0 list cs --data "$DATA"
grep -q "^Cs-137 " out || fail "Cs-137 is not in caesium's list"
run 0 list cs --data "$DATA/.."
# TARVIK_DATA names the folder as --data does; --data comes first.
TARVIK_DATA="$DATA" run 0 list cs
grep -q "^Cs-137 " out || fail "TARVIK_DATA: Cs-137 is not in caesium's list"
TARVIK_DATA="$WORK/nowhere" run 0 list cs --data "$DATA"
TARVIK_DATA="$WORK/nowhere" run 3 list cs
grep -qx "tarvik: can't use the data folder $WORK/nowhere: No such file or directory" err || fail "TARVIK_DATA: $(cat err)"
run 0 show 137Cs --data "$DATA"
grep -q "Cs-137" out || fail "137Cs is not read as Cs-137: $(cat out)"
run 0 chain Cs-137 --data "$DATA"
grep -q "^ Cs-137: Activity, Transformations, and Cumulative Energies (MeV) at 100y$" out || fail "the chain title"

if command -v python3 >/dev/null; then
  check_json() { python3 -m json.tool out >/dev/null || fail "tarvik $* is not JSON"; }
  run 0 coefficients Cs-137 Co-60 --format json --data "$DATA"; check_json coefficients
  python3 - out <<'EOF' || fail "the coefficient rows in json"
import json, sys
rows = json.load(open(sys.argv[1]))
assert len(rows) == 2 * 7 * 6 * 30, len(rows)
# The bundled sample set: each row says its coefficients are demonstration values.
assert all(set(r) == {"nuclide", "pathway", "unit", "age", "organ", "text", "value", "demonstration_coefficients",
                      "note"} for r in rows)
assert all(r["demonstration_coefficients"] is True and "demonstration coefficients" in r["note"] for r in rows)
assert all(isinstance(r["value"], (int, float)) for r in rows)
EOF
  run 0 chain U-238 --time 1e3 y --format json --data "$DATA"; check_json chain
  run 0 show Cs-137 Tc-99m --format json --data "$DATA"; check_json show
  run 0 list U --format json --data "$DATA"; check_json list
  run 0 list --all --mode alpha --format json --data "$DATA"; check_json list --all
  run 0 chain Th-232 --from 1 d --to 1e4 y --steps 20 --log --format json --data "$DATA"; check_json chain over time
  python3 - out <<'EOF2' || fail "the chain over time in json"
import json, sys
doc = json.load(open(sys.argv[1]))
assert len(doc["times"]) == 21, len(doc["times"])
assert len(doc["rows"]) == 21 * len(doc["members"]), len(doc["rows"])
assert all(isinstance(r["time_s"], float) or isinstance(r["time_s"], int) for r in doc["rows"])
assert doc["units"]["transformations"] == "s"
EOF2
  run 0 dose Cs-137 Th-232 --pathway ground-surface --concentration 1 kBq/m2 --times 1 10 y --format json --data "$DATA"
  check_json dose
  python3 - out <<'EOF2' || fail "the dose in json"
import json, sys
doc = json.load(open(sys.argv[1]))
assert doc["demonstration_coefficients"] is True
assert len(doc["results"]) == 4, len(doc["results"])
for r in doc["results"]:
    total = sum(m["dose_rate"] for m in r["members"])
    assert abs(total - r["total"]["dose_rate"]) <= 1e-12 * total, (total, r["total"])
EOF2
  # The pictures: the plot and the graph are SVG that python's own parser reads.
  run 0 plot U-238 --out u238.svg --data "$DATA"
  run 0 chain U-238 --format svg --data "$DATA"
  mv out graph.svg
  python3 - u238.svg graph.svg <<'EOF2' || fail "the pictures' SVG"
import sys, xml.etree.ElementTree as ET
for name in sys.argv[1:]:
    root = ET.parse(name).getroot()
    assert root.tag.endswith("svg"), (name, root.tag)
texts = "".join(ET.parse(sys.argv[1]).getroot().itertext())
# U-238's axis runs to some 1e11 years: in years.
assert "U-238  4.468 gy" in texts and "Time (y)" in texts and "100 y" in texts
EOF2

  run 0 coefficients Cs-137 Co-60 --format csv --data "$DATA"
  python3 - out <<'EOF' || fail "the coefficient rows in csv"
import csv, sys
with open(sys.argv[1], newline="") as f:
    rows = list(csv.reader(f, strict=True))
assert rows[0] == ["nuclide", "pathway", "unit", "age", "organ", "text", "value"], rows[0]
assert len(rows) == 1 + 2 * 7 * 6 * 30, len(rows)
for r in rows[1:]:
    assert len(r) == 7, r
    float(r[6])
EOF
else
  echo "no python3: the JSON and CSV readers are not run"
fi

for format in csv json; do
  run 0 coefficients Cs-137 --format "$format" --data "$DATA"
  ! grep -qE '[[:blank:]]$' out || fail "a trailing blank in $format"
done

# The case-file lines: every one ends in CR LF, the first is the first pathway's empty line.
run 0 case Cs-137 --data "$DATA"
[ "$(grep -c $'\r$' out)" = "$(wc -l < out)" ] || fail "a case line does not end in CR LF"
[ "$(head -c 2 out | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "the case lines do not start with the first table's empty line"
[ "$(grep -c "External Exposure Pathway" out)" = 7 ] || fail "not seven pathway tables"

echo "tarvik end-to-end: ok"
