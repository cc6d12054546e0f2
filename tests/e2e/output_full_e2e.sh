#!/usr/bin/env bash
# What the three programs print where the disk is full (/dev/full stands in for it): one status
# for "the output could not be written", 3, in all three, and never 0.
set -u
DIST=$1
[ -w /dev/full ] || { echo "no /dev/full: skipped"; exit 0; }
failed=0
while read -r program args; do
  "$DIST/$program" $args > /dev/full 2>/dev/null
  status=$?
  if [ "$status" != 3 ]; then
    echo "FAIL: $program $args on a full disk ended with $status, not 3" >&2
    failed=1
  fi
done <<'CASES'
Tarvik_Viewer --help
Tarvik_Viewer --version
Fidelix --help
Fidelix --version
tarvik --help
tarvik --version
tarvik chain --help
tarvik list Cs --data .
CASES
[ "$failed" = 0 ] && echo "output on a full disk: ok"
exit "$failed"
