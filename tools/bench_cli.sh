#!/usr/bin/env bash
# How long `tarvik coefficients` takes for every nuclide of a data set in csv: every pathway, age
# and organ, over a million rows. Target: under a second. Each run writes to a file (the page
# cache, as a spreadsheet export would) and to /dev/null (the program alone); the best of RUNS
# is reported with the median, as wall-clock time and processor time.
# Usage: tools/bench_cli.sh [TARVIK] [DATA_DIR] [RUNS]
set -euo pipefail
TARVIK=${1:-build/release/dist/tarvik}
DATA=${2:-$(dirname "$TARVIK")/DATA}
RUNS=${3:-5}
[ -x "$TARVIK" ] || { echo "no program at $TARVIK (build it, or name it)" >&2; exit 2; }
[ -f "$DATA/ExtDC.NDX" ] || { echo "no ExtDC.NDX in $DATA" >&2; exit 2; }
OUT=$(mktemp)
trap 'rm -f "$OUT" "$OUT.times"' EXIT

# Every nuclide of the index: the records of 164 bytes from the second on, the name in columns
# 1-7. Line ends inside the records become blanks first, so that fold cuts at record boundaries
# whether or not the records end in CR LF.
mapfile -t names < <(tail -c +165 "$DATA/ExtDC.NDX" | tr '\r\n' '  ' | fold -b -w 164 | cut -c1-7 | tr -d ' ' |
                     grep -v '^$')
echo "${#names[@]} nuclides from $DATA/ExtDC.NDX"

measure() {
  local what=$1 target=$2
  : > "$OUT.times"
  for _ in $(seq "$RUNS"); do
    # %e wall clock, %U + %S processor time.
    /usr/bin/time -f "%e %U %S" -a -o "$OUT.times" \
      "$TARVIK" coefficients "${names[@]}" --format csv --data "$DATA" > "$target"
  done
  sort -n "$OUT.times" | awk -v w="$what" -v n="$RUNS" '
    { wall[NR] = $1; cpu[NR] = $2 + $3 }
    END { printf "%-22s best %5.3f s, median %5.3f s wall clock; processor %5.3f s (best run)\n",
                 w, wall[1], wall[int((n + 1) / 2)], cpu[1] }'
}

measure "csv to a file:" "$OUT"
echo "  $(wc -l < "$OUT") lines, $(( $(stat -c %s "$OUT") / 1000000 )) MB"
measure "csv to /dev/null:" /dev/null
