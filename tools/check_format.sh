#!/usr/bin/env bash
# Checks that the C++ sources are laid out as .clang-format has it; every file that is not is
# named, with what clang-format would change in it, and the exit status is then 1. To lay them
# out:  clang-format -i $(git ls-files '*.cc' '*.h')
# Usage: tools/check_format.sh [ROOT]     (ROOT: the top of the source tree, by default this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
format=$(command -v clang-format || command -v clang-format-14 || true)
[ -n "$format" ] || { echo "check_format: clang-format is not installed (tools/deps.sh installs it)" >&2; exit 2; }
files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(
  find console viewer cli checker tests tools -name '*.cc' -print0 -o -name '*.h' -print0 | sort -z)
# All at once first; file by file only to name those that are not laid out.
"$format" --dry-run --Werror "${files[@]}" 2>/dev/null && exit 0
status=0
for file in "${files[@]}"; do
  if ! "$format" --dry-run --Werror "$file" 2>/dev/null; then
    echo "not formatted: $file"
    "$format" "$file" | diff -u "$file" - | sed -n '3,40p'
    status=1
  fi
done
exit $status
