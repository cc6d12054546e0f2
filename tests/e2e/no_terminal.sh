#!/usr/bin/env bash
# Without a terminal the viewer says so in one line on standard error and exits with status 2.
set -u
VIEWER=$1
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT
check() {
  local what=$1; shift
  local err status
  # Under script(1) the viewer's standard error reaches its terminal, so take all it prints.
  "$@" >"$OUT" 2>&1
  status=$?
  err=$(tr -d '\r' < "$OUT")
  [ "$status" = 2 ] || { echo "FAIL ($what): exit status $status" >&2; exit 1; }
  [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] && [ -n "$err" ] || { echo "FAIL ($what): '$err'" >&2; exit 1; }
}
check "input not a terminal" "$VIEWER" </dev/null
check "output a pipe" script -qec "bash -c \"set -o pipefail; '$VIEWER' | cat\"" /dev/null
check "TERM unset" script -qec "env -u TERM '$VIEWER'" /dev/null
check "TERM unknown" script -qec "env TERM=no-such-terminal '$VIEWER'" /dev/null
check "TERM dumb" script -qec "env TERM=dumb '$VIEWER'" /dev/null
echo "no terminal: ok"
