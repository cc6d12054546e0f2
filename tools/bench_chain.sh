#!/usr/bin/env bash
# How long the chain solution takes for the crafted chains of tests/chain/crafted_chains.h, on one
# processor: MEMBERS members (40 unless told) as a line, each member decaying into the next two or
# the next four, layers of five each feeding every member of the next, and every member feeding
# every later one; each with half-lives spread, equal, nearly equal, very short, very long, and
# short and long in turn.
#   - Every case at one time (100 years) and at 1,000 times from 1 s to 1e9 y in equal steps of
#     the logarithm (chain_bench, processor time, the best of RUNS with the median beside it).
#     Targets: under 2 ms at one time and under 100 ms at 1,000 times, every case.
#   - The whole `tarvik chain` process for each 40-member case an index can hold (a line, two or
#     four daughters), against `tarvik chain Cs-137` on the bundled data (processor time, the
#     best of RUNS). Target: within 1.5 times the Cs-137 run.
# Both run on processor CPU alone (taskset), the last one there is unless told.
# Usage: tools/bench_chain.sh [BENCH] [MEMBERS] [RUNS]      (CPU=N and TARVIK=PATH in the environment)
#   BENCH defaults to build/dev/tests/chain/chain_bench (cmake --build --preset dev --target
#   chain_bench), TARVIK to the tarvik of the same build's dist/ folder.
set -euo pipefail
BENCH=${1:-build/dev/tests/chain/chain_bench}
MEMBERS=${2:-40}
RUNS=${3:-5}
CPU=${CPU:-$(($(nproc) - 1))}
TARVIK=${TARVIK:-$(dirname "$BENCH")/../../dist/tarvik}
ONE_TIME_MS=2
MANY_TIMES_MS=100
PROCESS_RATIO=1.5
[ -x "$BENCH" ] || { echo "no benchmark at $BENCH (build the chain_bench target, or name it)" >&2; exit 2; }
command -v taskset > /dev/null || { echo "bench_chain: needs taskset (util-linux)" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
over=0
echo "on processor $CPU alone"
taskset -c "$CPU" "$BENCH" "$MEMBERS" "$RUNS" | tee "$WORK/out"
one=$(sed -n 's/^slowest case at one time: \([0-9.]*\) ms.*/\1/p' "$WORK/out")
many=$(sed -n 's/^slowest case at 1,000 times: \([0-9.]*\) ms.*/\1/p' "$WORK/out")
if awk -v s="$one" -v t="$ONE_TIME_MS" 'BEGIN { exit !(s < t) }'; then
  echo "one time: within the target of $ONE_TIME_MS ms"
else
  echo "one time: over the target of $ONE_TIME_MS ms" >&2
  over=1
fi
if awk -v s="$many" -v t="$MANY_TIMES_MS" 'BEGIN { exit !(s < t) }'; then
  echo "1,000 times: within the target of $MANY_TIMES_MS ms"
else
  echo "1,000 times: over the target of $MANY_TIMES_MS ms" >&2
  over=1
fi

if [ ! -x "$TARVIK" ]; then
  echo "no tarvik at $TARVIK: the whole process is not timed (TARVIK=PATH names one)" >&2
  exit "$over"
fi
DATA=$(dirname "$TARVIK")/DATA
mkdir -p "$WORK/DATA"
TIMEFORMAT='%3U %3S'
# best RUN...: the least processor time (user and system, seconds) of RUNS runs of RUN on CPU.
best() {
  for _ in $(seq "$RUNS"); do
    { time taskset -c "$CPU" "$@" > /dev/null 2>&1; } 2>&1 | awk '{ printf "%.3f\n", $1 + $2 }'
  done | sort -n | head -1
}
cs137=$(best "$TARVIK" chain Cs-137 --data "$DATA")
echo "tarvik chain Cs-137: $cs137 s of processor time (best run)"
worst=0 worst_case=''
shapes=("line" "two daughters" "four daughters")
patterns=("spread" "equal" "near-equal" "very short" "very long" "short, long")
for shape in "${shapes[@]}"; do
  for pattern in "${patterns[@]}"; do
    "$BENCH" --index "$shape, $pattern" "$WORK/DATA/ExtDC.NDX" > /dev/null
    took=$(best "$TARVIK" chain Lr-101 --data "$WORK")
    ratio=$(awk -v a="$took" -v b="$cs137" 'BEGIN { printf "%.2f", a / b }')
    printf '%-36s %s s, %s times the Cs-137 run\n' "tarvik chain, $shape, $pattern:" "$took" "$ratio"
    if awk -v r="$ratio" -v w="$worst" 'BEGIN { exit !(r > w) }'; then worst=$ratio worst_case="$shape, $pattern"; fi
  done
done
echo "slowest process: $worst_case, $worst times the Cs-137 run"
if awk -v r="$worst" -v t="$PROCESS_RATIO" 'BEGIN { exit !(r <= t) }'; then
  echo "whole process: within the target of $PROCESS_RATIO times"
else
  echo "whole process: over the target of $PROCESS_RATIO times" >&2
  over=1
fi
exit "$over"
