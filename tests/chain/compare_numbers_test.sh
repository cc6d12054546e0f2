#!/usr/bin/env bash
# tools/compare_chain_numbers.sh on one nuclide, against builds that differ as each case below
# makes them: the distribution folder as it is, and a copy whose tarvik passes what it prints
# through one sed expression. Each case gives the status the comparison must end with and a line
# its report must hold.
# Usage: tests/chain/compare_numbers_test.sh DIST_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIST_DIR" >&2; exit 2; }
dist=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
compare="$here/../../tools/compare_chain_numbers.sh"
[ -x "$dist/tarvik" ] || { echo "no tarvik in $dist" >&2; exit 2; }
command -v python3 > /dev/null || { echo "compare_numbers_test: needs python3 (skipped)"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A distribution folder whose tarvik is the real one, its standard output passed through the sed
# expression `edit`.
make_after() {
  local name=$1 edit=$2
  mkdir -p "$scratch/$name"
  ln -s "$dist/DATA" "$scratch/$name/DATA"
  cat > "$scratch/$name/tarvik" << EOF
#!/usr/bin/env bash
set -o pipefail
"$dist/tarvik" "\$@" | sed -e '$edit'
EOF
  chmod +x "$scratch/$name/tarvik"
}

failures=0
# check NAME STATUS EXPECTED AFTER [LIMIT]: the comparison of the real build with AFTER ends with
# STATUS and its report holds the line EXPECTED.
check() {
  local name=$1 status=$2 expected=$3 after=$4 limit=${5:-1e-12} got=0
  NUCLIDES=Cs-137 JOBS=1 LIMIT=$limit "$compare" "$dist" "$after" > "$scratch/$name.out" 2>&1 || got=$?
  if [ "$got" != "$status" ] || ! grep -qF -- "$expected" "$scratch/$name.out"; then
    echo "FAIL $name: status $got (expected $status), report:" >&2
    sed 's/^/  /' "$scratch/$name.out" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# The same build on both sides: nothing differs, nothing moves.
check same 0 "largest of all: 0.000e+00 (limit 1e-12)" "$dist"
# Cs-137's activity at 1 s moved in its 16th digit: reported in its column, within the limit.
make_after last_digit 's/0\.9999999992697819/0.9999999992697829/g'
check last_digit 0 "chain csv activity" "$scratch/last_digit"
# The same move against a limit below it: the comparison fails.
check over_the_limit 1 "largest of all: 9.992e-16 (limit 1e-16)" "$scratch/last_digit" 1e-16
# A value held exactly, the parent's 1 at time 0 in JSON, moved: counted apart, and a failure.
make_after time_zero 's/"time_s":0,"member":1,"nuclide":"Cs-137","activity":1,/"time_s":0,"member":1,"nuclide":"Cs-137","activity":0.9999999999999999,/'
check time_zero 1 "moves at a value held exactly (0, or at time 0): 1" "$scratch/time_zero"
# A character of a text report changed: the text is named, and the comparison fails.
make_after text 's/Cs-137 Decay Chain:/Cs-137 Decay chain:/'
check text 1 "Cs-137 chain-times.text" "$scratch/text"
# A row missing from the CSV: counted as a change of shape, and a failure.
make_after row '/^Cs-137,1,2,/d'
check row 1 "Cs-137 chain-times.csv: " "$scratch/row"

[ "$failures" = 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
echo "all cases passed"
