#!/usr/bin/env bash
# Compares what two builds of tarvik give for the chain arithmetic of every nuclide of a data set:
# the texts byte for byte, and the doubles of CSV and JSON column by column.
#   - Texts: `tarvik chain --format text` and `tarvik dose --format text` of every nuclide at
#     0 s, 1 s, 1 d, 100 y and 1e6 y and over 1,000 times (1 s to 1e9 y, equal steps in the
#     logarithm), and `tarvik case` of every nuclide (the lines the viewer adds to its case file).
#     Any text that differs is named; the run then fails.
#   - Numbers: `tarvik chain` and `tarvik dose` in CSV and JSON at the same times. For each column
#     (a JSON member is named by its key) the largest relative difference |after - before| /
#     |before| and where it is; a value that is 0 in one build and not in the other, or that moved
#     at time 0, is counted apart (it must not happen). A row or member in one build only fails
#     the run.
# Usage: tools/compare_chain_numbers.sh BEFORE AFTER [WORK]
#   BEFORE and AFTER: distribution folders (tarvik and DATA/ side by side), the one before a change
#   and the one after it; both read AFTER's DATA/. WORK keeps the outputs (a scratch folder
#   otherwise). JOBS=N in the environment runs N at once (the processors there are);
#   NUCLIDES="Cs-137 Cf-254 ..." compares those alone instead of every nuclide of the data set.
#   Every nuclide takes some 40 minutes on 4 processors of a busy machine.
# Needs python3. Exit status 0 when the texts are the same and no number moved by more than
# LIMIT (1e-12 unless told in the environment) or at a value held exactly.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 BEFORE AFTER [WORK]" >&2; exit 2; }
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
for dist in "$before" "$after"; do
  [ -x "$dist/tarvik" ] || { echo "no tarvik in $dist" >&2; exit 2; }
done
[ -f "$after/DATA/ExtDC.NDX" ] || { echo "no DATA/ExtDC.NDX in $after" >&2; exit 2; }
command -v python3 > /dev/null || { echo "compare_chain_numbers: needs python3" >&2; exit 2; }
if [ $# -ge 3 ]; then
  mkdir -p "$3"
  work=$(cd "$3" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
JOBS=${JOBS:-$(nproc)}
LIMIT=${LIMIT:-1e-12}
data="$after/DATA"

if [ -n "${NUCLIDES:-}" ]; then
  read -r -a names <<< "$NUCLIDES"
else
  mapfile -t names < <("$after/tarvik" list --all --format csv --data "$data" 2>/dev/null | tail -n +2 | cut -d, -f1)
fi
[ "${#names[@]}" -gt 0 ] || { echo "no nuclides to compare" >&2; exit 2; }
echo "${#names[@]} nuclides"
printf '%s\n' "${names[@]}" > "$work/nuclides.txt"

# One nuclide's outputs from one build: run_one SIDE NUCLIDE.
run_one() {
  local side=$1 nuclide=$2 dist out
  if [ "$side" = before ]; then dist=$before; else dist=$after; fi
  out="$work/$side/$nuclide"
  mkdir -p "$out"
  local times=(--times 0 1 s 1 d 100 y 1e6 y) range=(--from 1 s --to 1e9 y --steps 999 --log)
  local dose=(--pathway ground-surface --concentration 1 kBq/m2 --age Adult --age Newborn --organ Effective --organ Skin)
  # What a run prints on its standard error (the data set's notes, a message) is kept apart, so
  # that the CSV and JSON read as they stand; it is compared as a text.
  run() {
    local file=$1
    shift
    "$dist/tarvik" "$@" --data "$data" > "$out/$file" 2> "$out/$file.err" || echo "status $?" >> "$out/$file.err"
  }
  for format in text csv json; do
    run "chain-times.$format" chain "$nuclide" "${times[@]}" --format "$format"
    run "chain-range.$format" chain "$nuclide" "${range[@]}" --format "$format"
    run "dose-times.$format" dose "$nuclide" "${dose[@]}" "${times[@]}" --format "$format"
    run "dose-range.$format" dose "$nuclide" "${dose[@]}" "${range[@]}" --format "$format"
  done
}
export -f run_one
export before after work data
for side in before after; do
  xargs -P "$JOBS" -I{} bash -c 'run_one "$0" "$1"' "$side" {} < "$work/nuclides.txt"
  "$(eval echo "\$$side")/tarvik" case "${names[@]}" --data "$data" > "$work/$side/case.txt" 2>&1 ||
    echo "status $?" >> "$work/$side/case.txt"
done

python3 - "$work" "$LIMIT" << 'EOF'
import csv, io, json, math, os, sys
from multiprocessing import Pool

work, limit = sys.argv[1], float(sys.argv[2])
names = [n for n in open(os.path.join(work, "nuclides.txt")).read().split("\n") if n]

def relative(a, b):
    if a == b:
        return 0.0
    if a == 0:
        return math.inf
    return abs(b - a) / abs(a)

def numbers_csv(text):
    rows = list(csv.reader(io.StringIO(text)))
    out = []
    if not rows:
        return out
    header = rows[0]
    for k, row in enumerate(rows[1:]):
        when = dict(zip(header, row)).get("time_s", "")
        for column, value in zip(header, row):
            try:
                out.append((column, k, when, float(value)))
            except ValueError:
                out.append((column, k, when, value))
    return out

def numbers_json(text):
    out = []
    def walk(v, key, path, when):
        if isinstance(v, dict):
            when = v.get("time_s", when)
            for k, x in v.items():
                walk(x, k, path + "/" + k, when)
        elif isinstance(v, list):
            for i, x in enumerate(v):
                walk(x, key, path + "/" + str(i), when)
        elif isinstance(v, (int, float)) and not isinstance(v, bool):
            out.append((key, path, str(when), float(v)))
        else:
            out.append((key, path, str(when), v))
    walk(json.loads(text), "", "", "")
    return out

def compare(name):
    result = {"texts": [], "columns": {}, "exact": [], "shape": []}
    for kind in ("chain-times", "chain-range", "dose-times", "dose-range"):
        paths = [os.path.join(work, side, name, kind) for side in ("before", "after")]
        texts = [open(p + ".text", "rb").read() for p in paths]
        if texts[0] != texts[1]:
            result["texts"].append(f"{name} {kind}.text")
        for form in ("text", "csv", "json"):
            errors = [open(p + "." + form + ".err", "rb").read() for p in paths]
            if errors[0] != errors[1]:
                result["texts"].append(f"{name} {kind}.{form}: what it prints on its standard error")
        for form, parse in (("csv", numbers_csv), ("json", numbers_json)):
            raw = [open(p + "." + form).read() for p in paths]
            if raw[0] == raw[1]:
                pairs = None
            else:
                try:
                    pairs = [parse(r) for r in raw]
                except Exception as e:
                    result["shape"].append(f"{name} {kind}.{form}: can not be read ({e})")
                    continue
            if pairs is None:
                continue
            a, b = pairs
            if len(a) != len(b):
                result["shape"].append(f"{name} {kind}.{form}: {len(a)} against {len(b)} values")
                continue
            for (column, where, when, x), (column2, where2, _, y) in zip(a, b):
                if column != column2 or where != where2:
                    result["shape"].append(f"{name} {kind}.{form}: {column} at {where} against {column2}")
                    break
                if isinstance(x, float) and isinstance(y, float):
                    d = relative(x, y)
                    if d == 0:
                        continue
                    key = f"{kind.split('-')[0]} {form} {column}"
                    best = result["columns"].get(key)
                    if best is None or d > best[0]:
                        result["columns"][key] = (d, f"{name} {kind} {where} time_s={when}: {x!r} -> {y!r}")
                    if x == 0 or y == 0 or when in ("0", "0.0"):
                        result["exact"].append(f"{name} {kind}.{form} {column} {where} time_s={when}: {x!r} -> {y!r}")
                elif x != y:
                    result["shape"].append(f"{name} {kind}.{form}: {column} at {where}: {x!r} against {y!r}")
    return result

with Pool() as pool:
    results = pool.map(compare, names, chunksize=8)
texts, exact, shape, columns = [], [], [], {}
for r in results:
    texts += r["texts"]
    exact += r["exact"]
    shape += r["shape"]
    for key, (d, where) in r["columns"].items():
        if key not in columns or d > columns[key][0]:
            columns[key] = (d, where)
case = [open(os.path.join(work, side, "case.txt"), "rb").read() for side in ("before", "after")]
if case[0] != case[1]:
    texts.append("tarvik case")

print(f"texts that differ: {len(texts)}")
for t in texts[:50]:
    print("  " + t)
print(f"rows or values in one build only, or other fields changed: {len(shape)}")
for s in shape[:50]:
    print("  " + s)
print(f"moves at a value held exactly (0, or at time 0): {len(exact)}")
for e in exact[:50]:
    print("  " + e)
print("largest relative difference per column (columns not listed are the same to the bit):")
worst = 0.0
for key in sorted(columns):
    d, where = columns[key]
    worst = max(worst, d)
    print(f"  {key:40s} {d:.3e}  ({where})")
print(f"largest of all: {worst:.3e} (limit {limit:g})")
sys.exit(0 if not texts and not shape and not exact and worst <= limit else 1)
EOF
