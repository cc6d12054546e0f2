#!/usr/bin/env bash
# Tries tools/check_layers.sh and tools/check_duplicates.sh on small scratch trees: each must pass
# a tree that keeps its rule and fail, naming the offending lines, on one that breaks it.
# Usage: tools/test_checks.sh
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# expect pass|fail CHECK TREE [TEXT...]: the check's verdict on TREE, and each TEXT in what it says.
expect() {
  local verdict=$1 check=$2 tree=$3 status=0 text
  shift 3
  "$tools/$check" "$tree" > "$scratch/out" 2>&1 || status=$?
  if { [ "$verdict" = pass ] && [ $status -ne 0 ]; } || { [ "$verdict" = fail ] && [ $status -ne 1 ]; }; then
    echo "FAIL: $check on $(basename "$tree"): exit status $status, expected to $verdict"
    sed 's/^/  | /' "$scratch/out"
    failures=$((failures + 1))
    return
  fi
  for text in "$@"; do
    if ! grep -qF -- "$text" "$scratch/out"; then
      echo "FAIL: $check on $(basename "$tree"): no \"$text\" in"
      sed 's/^/  | /' "$scratch/out"
      failures=$((failures + 1))
    fi
  done
}

# tree NAME: an empty tree with the source folders.
tree() {
  local t=$scratch/$1
  mkdir -p "$t"/{console,viewer/text,viewer/data,viewer/chain,viewer/display,viewer/shell,cli,checker,tests}
  echo "$t"
}

# --- the order of the folders ---
t=$(tree layers_kept)
printf '#pragma once\nint Screen();\n' > "$t/console/screen.h"
printf '#include "console/screen.h"\n#include "viewer/text/units.h"\n#include "units.h"\n' > "$t/viewer/text/units.cc"
: > "$t/viewer/text/units.h"
printf '#include "viewer/data/data_names.h"\n#include "viewer/data/regular_file.h"\n#include "checker/crc.h"\n' \
  > "$t/checker/crc.cc"
: > "$t/checker/crc.h"; : > "$t/viewer/data/data_names.h"; : > "$t/viewer/data/regular_file.h"
printf '#include "cli/anything.h"\n#include "checker/crc.h"\n' > "$t/tests/any_test.cc"
printf 'add_library(console STATIC screen.cc)\n' > "$t/console/CMakeLists.txt"
printf 'add_library(viewer_text STATIC\n  text/units.cc  # the units\n)\ntarget_link_libraries(viewer_text PUBLIC console)\n' \
  > "$t/viewer/CMakeLists.txt"
expect pass check_layers.sh "$t"

t=$(tree layers_broken)
printf '#include "viewer/shell/chart.h"\n' > "$t/viewer/data/list.cc"
printf 'int a;\n#include "../chain/order.h"\n' > "$t/viewer/text/blank.cc"
printf '#include "viewer/data/nuclide_index.h"\n' > "$t/checker/crc.cc"
printf '#include "checker/crc.h"\n' > "$t/cli/main.cc"
: > "$t/viewer/chain/order.h"
printf 'add_library(viewer_data STATIC data/list.cc)\nadd_library(viewer_elements STATIC shell/chart.cc)\n' \
  > "$t/viewer/CMakeLists.txt"
printf 'target_link_libraries(viewer_data\n  PUBLIC viewer_elements)\n' >> "$t/viewer/CMakeLists.txt"
printf 'add_library(fidelix STATIC crc.cc)\ntarget_link_libraries(fidelix PRIVATE viewer_data)\n' \
  > "$t/checker/CMakeLists.txt"
expect fail check_layers.sh "$t" \
  "viewer/data/list.cc:1: includes viewer/shell/chart.h" \
  "viewer/text/blank.cc:2: includes viewer/chain/order.h" \
  "checker/crc.cc:1: includes viewer/data/nuclide_index.h" \
  "cli/main.cc:1: includes checker/crc.h" \
  "viewer/CMakeLists.txt:3: viewer_data (viewer/data/) links viewer_elements (viewer/shell/)" \
  "checker/CMakeLists.txt:2: fidelix (checker/) links viewer_data (viewer/data/)" \
  "6 dependencies"

# --- code held twice ---
block='  int total = 0;
  for (int x : values) total += x;
  if (total > kMost) total = kMost;
  if (total < 0) total = 0;
  total *= 2;
  return total;'
t=$(tree duplicates_five)
printf 'int Sum(const std::vector<int>& values) {\n%s\n}\n' "$block" > "$t/viewer/data/sum.cc"
printf 'int Total(const std::vector<int>& values) {\n%s\n}\n' "$(echo "$block" | sed 1d)" > "$t/cli/total.cc"
expect pass check_duplicates.sh "$t"

t=$(tree duplicates_six)
printf '#include "viewer/data/sum.h"\n\nint Sum(const std::vector<int>& values) {\n%s\n}\n' "$block" \
  > "$t/viewer/data/sum.cc"
# The same six lines, indented otherwise, among blank lines, comments, includes and brackets.
{
  printf '#include "cli/total.h"\n\nint Total(const std::vector<int>& values)\n{\n'
  echo "$block" | sed -n 1,2p | sed 's/^  /      /'
  printf '\n    // capped\n#include "cli/cap.h"\n  };\n'
  echo "$block" | sed -n '3,$p' | sed 's/$/  /'
  printf '}\n'
} > "$t/cli/total.cc"
expect fail check_duplicates.sh "$t" "cli/total.cc:5-14 and viewer/data/sum.cc:4-9: 6 lines in both" "1 block"

if [ $failures -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "both checks pass and fail as they should"
