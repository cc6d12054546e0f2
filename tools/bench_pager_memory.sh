#!/usr/bin/env bash
# The peak memory of the pager (help, the checker's report) over documents of the largest size it
# opens, 16 MiB, in the shapes that cost most: line ends alone, one line, one line of TABs (shown
# eight times as wide); and a small document for the program's own memory. The pager goes to the
# end and searches from the top (tests/console/pager_bench.cc, on the in-memory screen), under
# /usr/bin/time. Target: the document costs at most six times its size beyond the small one.
# Usage: tools/bench_pager_memory.sh [BENCH]
#   BENCH defaults to build/dev/tests/console/pager_bench (cmake --build --preset dev --target
#   pager_bench; the release build has no tests and so no benchmarks of them).
set -euo pipefail
BENCH=${1:-build/dev/tests/console/pager_bench}
[ -x "$BENCH" ] || { echo "no benchmark at $BENCH (build the pager_bench target, or name it)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "no /usr/bin/time (apt-get install time)" >&2; exit 2; }
SIZE=$((16 << 20))
TARGET_TIMES=6
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Each document ends in the text the benchmark searches for.
printf 'the start\nthe end\n' > "$WORK/small"
{ head -c $((SIZE - 8)) /dev/zero | tr '\0' '\n'; printf 'the end\n'; } > "$WORK/line-ends"
{ head -c $((SIZE - 7)) /dev/zero | tr '\0' 'x'; printf 'the end'; } > "$WORK/one-line"
{ head -c $((SIZE - 7)) /dev/zero | tr '\0' '\t'; printf 'the end'; } > "$WORK/one-line-of-tabs"

# peak_kib FILE: the benchmark's largest resident size over FILE, in KiB.
peak_kib() {
  /usr/bin/time -f '%M' -o "$WORK/peak" "$BENCH" "$1" > "$WORK/out" ||
    { cat "$WORK/out" >&2; echo "the pager failed on $1" >&2; exit 1; }
  cat "$WORK/peak"
}

base=$(peak_kib "$WORK/small")
printf '%-34s %8.1f MiB\n' "a small document:" "$(awk -v k="$base" 'BEGIN { print k / 1024 }')"
over=0
for shape in line-ends one-line one-line-of-tabs; do
  peak=$(peak_kib "$WORK/$shape")
  awk -v p="$peak" -v b="$base" -v s="$SIZE" -v w="16 MiB, $shape:" \
    'BEGIN { printf "%-34s %8.1f MiB, %4.1f times the file beyond the small one\n", w, p / 1024, (p - b) * 1024 / s }'
  awk -v p="$peak" -v b="$base" -v s="$SIZE" -v t="$TARGET_TIMES" 'BEGIN { exit !((p - b) * 1024 <= t * s) }' ||
    over=1
done
if [ "$over" = 0 ]; then
  echo "within the target of $TARGET_TIMES times the file's size"
else
  echo "over the target of $TARGET_TIMES times the file's size" >&2
  exit 1
fi
