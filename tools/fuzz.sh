#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each in turn for a bounded
# time, one process at a time, starting from the checked-in seeds in tests/fuzz/corpus/<target>.
# What a run adds to the corpus goes to a scratch copy; a crash, leak, timeout or sanitizer report
# leaves its input in build-fuzz/artifacts/ and the script fails.
#
#   tools/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]     (default 30 seconds, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
build=${TARVIK_FUZZ_BUILD:-build-fuzz}
jobs=${TARVIK_JOBS:-2}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(index_chain_fuzz coefficient_record_fuzz number_text_fuzz command_line_fuzz checker_report_fuzz)

# The fuzz preset of CMakePresets.json (clang++, RelWithDebInfo, the fuzz targets without the
# tests), in the folder named above rather than the preset's own; so it is built by folder.
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# The largest input of each target: a few records more than its seeds.
max_len() {
  case $1 in
    index_chain_fuzz) echo 8192 ;;
    coefficient_record_fuzz) echo 4096 ;;
    number_text_fuzz) echo 512 ;;
    checker_report_fuzz) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

artifacts="$PWD/$build/artifacts"
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  cp tests/fuzz/corpus/"$target"/* "$scratch/$target"/
  echo "== $target: $seconds s"
  if ! TMPDIR="$scratch" "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len="$(max_len "$target")" -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target-" "$scratch/$target" 2>"$scratch/$target.log"; then
    tail -60 "$scratch/$target.log" >&2
    echo "FAIL: $target (input saved in $artifacts)" >&2
    status=1
  fi
  grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$scratch/$target.log" || true
done
exit $status
