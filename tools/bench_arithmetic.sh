#!/usr/bin/env bash
# How long tarvik's arithmetic takes: `tarvik chain` over 1,000 times (1 s to 1e10 years, equal
# steps in the logarithm) for the longest chain of the data set, and `tarvik dose` for every
# nuclide of the data set in one run. Target: each under a second of wall-clock time. The best
# of RUNS is the figure, the median beside it; both write CSV to /dev/null.
# Usage: tools/bench_arithmetic.sh [TARVIK] [DATA_DIR] [RUNS]
set -euo pipefail
TARVIK=${1:-build/release/dist/tarvik}
DATA=${2:-$(dirname "$TARVIK")/DATA}
RUNS=${3:-5}
TARGET=1
[ -x "$TARVIK" ] || { echo "no program at $TARVIK (build it, or name it)" >&2; exit 2; }
[ -f "$DATA/ExtDC.NDX" ] || { echo "no ExtDC.NDX in $DATA" >&2; exit 2; }
TIMES=$(mktemp)
trap 'rm -f "$TIMES"' EXIT

mapfile -t names < <("$TARVIK" list --all --format csv --data "$DATA" | tail -n +2 | cut -d, -f1)
# The longest chain: the most rows at the report time.
longest='' rows=0
for name in "${names[@]}"; do
  n=$("$TARVIK" chain "$name" --format csv --data "$DATA" 2>/dev/null | wc -l)
  if ((n > rows)); then rows=$n longest=$name; fi
done
echo "${#names[@]} nuclides; the longest chain is ${longest}'s, $((rows - 1)) members; $(nproc) processors"

over=0
# measure WHAT COMMAND...: the best and the median of RUNS runs.
measure() {
  local what=$1
  shift
  : >"$TIMES"
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -f "%e %U %S" -a -o "$TIMES" "$@" >/dev/null 2>&1
  done
  local best
  best=$(sort -n "$TIMES" | head -1 | cut -d' ' -f1)
  sort -n "$TIMES" | awk -v w="$what" -v n="$RUNS" '
    { wall[NR] = $1; cpu[NR] = $2 + $3 }
    END { printf "%-34s best %5.3f s, median %5.3f s wall clock; processor %5.3f s (best run)\n",
                 w, wall[1], wall[int((n + 1) / 2)], cpu[1] }'
  awk -v b="$best" -v t="$TARGET" 'BEGIN { exit !(b < t) }' || { echo "  over the target of $TARGET s" >&2; over=1; }
}

measure "chain $longest at 1,000 times:" "$TARVIK" chain "$longest" --from 1 s --to 1e10 y --steps 999 --log \
  --format csv --data "$DATA"
measure "dose for ${#names[@]} nuclides:" "$TARVIK" dose "${names[@]}" --pathway submersion --concentration 1 \
  Bq/m3 --format csv --data "$DATA"
[ "$over" = 0 ] && echo "within the target of $TARGET s"
exit "$over"
