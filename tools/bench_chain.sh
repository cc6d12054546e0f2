#!/usr/bin/env bash
# How long the chain report's analysis takes for crafted chains of 40 members whose paths
# multiply: each member decaying into the next two or the next four, every member feeding every
# later one, and a plain line for comparison; each with half-lives spread, nearly equal, very
# short, very long, and short and long in turn (tests/chain/chain_bench.cc builds them). Target:
# every case under 50 ms of processor time. The best of RUNS is the figure, the median beside it.
# Usage: tools/bench_chain.sh [BENCH] [MEMBERS] [RUNS]
#   BENCH defaults to build/release/tests/chain/chain_bench (cmake --build build/release
#   --target chain_bench); fewer MEMBERS show how an older build grew with the chain.
set -euo pipefail
BENCH=${1:-build/release/tests/chain/chain_bench}
MEMBERS=${2:-40}
RUNS=${3:-5}
TARGET_MS=50
[ -x "$BENCH" ] || { echo "no benchmark at $BENCH (build the chain_bench target, or name it)" >&2; exit 2; }

OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT
"$BENCH" "$MEMBERS" "$RUNS" | tee "$OUT"
slowest=$(sed -n 's/^slowest case: \([0-9.]*\) ms.*/\1/p' "$OUT")
if awk -v s="$slowest" -v t="$TARGET_MS" 'BEGIN { exit !(s < t) }'; then
  echo "within the target of $TARGET_MS ms"
else
  echo "over the target of $TARGET_MS ms" >&2
  exit 1
fi
