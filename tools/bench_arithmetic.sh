#!/usr/bin/env bash
# How long tarvik's arithmetic takes: `tarvik chain` at 1,001 times (1 s to 1e10 years, equal
# steps in the logarithm) for the longest chain of the data set, and `tarvik dose` for every
# nuclide of the data set in one run. Each on processor CPU alone (taskset; the last one there is
# unless told), its processor time the figure: targets 0.1 s for the chain and 1 s for the dose.
# The chain is also timed on every processor there is (wall clock, for comparison; a chain's
# times are solved on all the processors there are). The best of RUNS is the figure, the median
# beside it; all write CSV to /dev/null.
# Usage: tools/bench_arithmetic.sh [TARVIK] [DATA_DIR] [RUNS]      (CPU=N in the environment)
set -euo pipefail
TARVIK=${1:-build/release/dist/tarvik}
DATA=${2:-$(dirname "$TARVIK")/DATA}
RUNS=${3:-5}
CPU=${CPU:-$(($(nproc) - 1))}
CHAIN_TARGET=0.1
DOSE_TARGET=1
[ -x "$TARVIK" ] || { echo "no program at $TARVIK (build it, or name it)" >&2; exit 2; }
[ -f "$DATA/ExtDC.NDX" ] || { echo "no ExtDC.NDX in $DATA" >&2; exit 2; }
command -v taskset > /dev/null || { echo "bench_arithmetic: needs taskset (util-linux)" >&2; exit 2; }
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
# measure WHAT TARGET COMMAND...: the best and the median of RUNS runs; TARGET (seconds of the
# best run's processor time) or - for none.
measure() {
  local what=$1 target=$2
  shift 2
  : >"$TIMES"
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -f "%e %U %S" -a -o "$TIMES" "$@" >/dev/null 2>&1
  done
  local cpu
  cpu=$(awk '{ print $2 + $3 }' "$TIMES" | sort -n | head -1)
  sort -n "$TIMES" | awk -v w="$what" -v n="$RUNS" -v c="$cpu" '
    { wall[NR] = $1 }
    END { printf "%-46s processor %5.3f s (best run); wall clock best %5.3f s, median %5.3f s\n",
                 w, c, wall[1], wall[int((n + 1) / 2)] }'
  if [ "$target" != - ] && ! awk -v b="$cpu" -v t="$target" 'BEGIN { exit !(b < t) }'; then
    echo "  over the target of $target s" >&2
    over=1
  fi
}

range=(chain "$longest" --from 1 s --to 1e10 y --steps 1000 --log --format csv --data "$DATA")
measure "chain $longest at 1,001 times, processor $CPU:" "$CHAIN_TARGET" taskset -c "$CPU" "$TARVIK" "${range[@]}"
measure "chain $longest at 1,001 times, all processors:" - "$TARVIK" "${range[@]}"
measure "dose for ${#names[@]} nuclides, processor $CPU:" "$DOSE_TARGET" taskset -c "$CPU" "$TARVIK" dose "${names[@]}" \
  --pathway submersion --concentration 1 Bq/m3 --format csv --data "$DATA"
[ "$over" = 0 ] && echo "within the targets ($CHAIN_TARGET s for the chain, $DOSE_TARGET s for the dose)"
exit "$over"
