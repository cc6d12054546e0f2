#!/usr/bin/env bash
# The manual pages of man/: lexgrog finds each one's name line, man renders each without a
# warning, and each names every option of its program: for tarvik the options its own help
# texts give (the program's and every command's), for the viewer and the checker the list below.
# Usage: tests/e2e/man_pages.sh MAN_DIR TARVIK
set -u
MAN_DIR=$(realpath "$1")
TARVIK=$(realpath "$2")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# mentions PAGE TEXT WORD...: each WORD stands in the rendered TEXT as a word of its own.
mentions() {
  local page=$1 text=$2 word
  shift 2
  for word in "$@"; do
    grep -qE -- "(^|[^-[:alnum:]])$word([^-[:alnum:]]|\$)" "$text" || fail "$page does not mention $word"
  done
}

# check PROGRAM OPTION...: the page man/PROGRAM.1.
check() {
  local program=$1 page="$MAN_DIR/$1.1"
  shift
  [ -f "$page" ] || { fail "no page $page"; return; }
  local name
  name=$(lexgrog "$page" 2>&1) && [[ $name == "$page: \"$program - "?*\" ]] ||
    fail "lexgrog finds no name line in $page: $name"
  MANWIDTH=80 man --warnings -l "$page" >"$WORK/$program.txt" 2>"$WORK/err"
  local status=$?
  [ "$status" = 0 ] && [ ! -s "$WORK/err" ] || fail "man -l $page (status $status): $(cat "$WORK/err")"
  # Bold and underlining as man writes them to a pipe, taken out.
  sed -e 's/.\x08//g' -e 's/\x1b\[[0-9;]*m//g' "$WORK/$program.txt" >"$WORK/$program.plain"
  mentions "$page" "$WORK/$program.plain" "$@"
}

# tarvik's options and commands as its help texts print them.
"$TARVIK" --help >help.txt || fail "tarvik --help"
commands=$(sed -n '/^Commands:/,/^$/s/^  \([a-z]*\) .*/\1/p' help.txt)
[ -n "$commands" ] || fail "no commands in tarvik --help"
for command in $commands; do
  "$TARVIK" "$command" --help >>help.txt || fail "tarvik $command --help"
done
options=$(grep -oE -- '(^|[][ ,|])(-[a-z]|--[a-z][a-z-]*)' help.txt | grep -oE -- '-.*' | sort -u)
[ -n "$options" ] || fail "no options in tarvik's help texts"
# shellcheck disable=SC2086
check tarvik $commands $options
check Tarvik_Viewer --data -h --help --version
check Fidelix -h --help --version

[ "$failed" = 0 ] || exit 1
echo "man pages: ok"
