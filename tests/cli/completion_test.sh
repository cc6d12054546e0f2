#!/usr/bin/env bash
# The bash completion of cli/completion/tarvik.bash, called as bash calls it (COMP_WORDS and
# COMP_CWORD set, then the function), with the built tarvik as the only tarvik on PATH.
# Usage: tests/cli/completion_test.sh COMPLETION_SCRIPT TARVIK DATA_DIR
set -u
SCRIPT=$(realpath "$1")
TARVIK=$(realpath "$2")
DATA=$(realpath -m "$3")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/bin" "$WORK/empty" "$WORK/folders/alpha" "$WORK/folders/beta"
ln -s "$TARVIK" "$WORK/bin/tarvik"
# No other tarvik, and no installed data set beside this one.
export PATH="$WORK/bin:/usr/bin:/bin"
unset TARVIK_DATA
cd "$WORK/empty" || exit 1

fail() { echo "FAIL: $*" >&2; failed=1; }
failed=0

# shellcheck source=/dev/null
source "$SCRIPT" || { echo "FAIL: sourcing $SCRIPT" >&2; exit 1; }
complete -p tarvik >/dev/null 2>&1 || fail "no completion registered for tarvik"

# complete_line WORD...: completes the last word of "tarvik WORD..."; the offers land in $got, one
# line each, and anything the completion printed in $WORK/err.
complete_line() {
  COMP_WORDS=(tarvik)
  local word
  for word in "$@"; do
    [ "$word" = "''" ] && word=
    COMP_WORDS+=("$word")
  done
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tarvik >"$WORK/out" 2>"$WORK/err"
  got=$(printf '%s\n' "${COMPREPLY[@]}")
  [ -s "$WORK/out" ] || [ -s "$WORK/err" ] && fail "'tarvik $*' printed: $(cat "$WORK/out" "$WORK/err")"
}

# expect "WORDS" OFFERS...: the offers are exactly these, in this order.
expect() {
  local words=$1; shift
  # shellcheck disable=SC2086
  complete_line $words
  local want
  want=$(printf '%s\n' "$@")
  [ "$got" = "$want" ] || fail "'tarvik $words': got [${got//$'\n'/ }], not [$*]"
}

# offers "WORDS" OFFER...: these are among the offers (others may be too).
offers() {
  local words=$1; shift
  # shellcheck disable=SC2086
  complete_line $words
  local one
  for one in "$@"; do
    grep -qxF -- "$one" <<<"$got" || fail "'tarvik $words' does not offer $one: [${got//$'\n'/ }]"
  done
}

# An empty word is written ''.
expect "''" case coefficients chain dose point list plot report serve show
expect "c" case coefficients chain
expect "li" list
expect "se" serve
expect "serve --p" --port
offers "serve -" --data --port --open --help --version
# A port is typed, not chosen.
expect "serve --port ''"
expect "chain --t" --time --times --to
expect "coefficients --p" --pathway
offers "coefficients -" --data --format --pathway --age --organ --help --version -h
expect "case --f"
offers "case -" --data --help
expect "list --format ''" text csv json
expect "list --format c" csv
expect "list --format = j" json
expect "coefficients --pathway soil" soil-1cm soil-5cm soil-15cm soil-infinite
expect "coefficients --pathway G" ground-surface
offers "coefficients --pathway ''" submersion 1 7
expect "coefficients --age 1" 1-y-old 10-y-old 15-y-old
expect "coefficients --organ Eff" Effective
expect "chain --time 10 m" m my ms
expect "chain --time 1e3k" 1e3ky
expect "chain --times 1 10 m" m my ms
expect "dose --from 1 m" m my ms
offers "chain -" --times --from --to --steps --log
offers "dose -" --pathway --concentration --age --organ --times
offers "plot -" --out --from --to --steps --members --time-unit --linear --decades --format
offers "report -" --out --time --format --data
expect "report --format ''" html pdf
expect "plot --format ''" svg png
expect "chain --format p" png pdf
expect "plot --linear ''" time activity both
expect "plot --time-unit k" ky
offers "list -" --all --longer-than --shorter-than --mode
expect "chain --format d" dot
expect "show --format d"
expect "list --mode B" B- B+
expect "dose --concentration 1 kBq" kBq/m3 kBq/m2
# The options of mixtures, units, sources grown in, doses backwards, dates and a point source.
expect "dose --dose-unit ''" Sv rem
expect "point --dose-unit ''" Gy rad
expect "dose --per ''" s h d y
expect "dose --soil-density 1.6 g" g/cm3
expect "point --distance 3 f" ft
expect "dose --target-dose 1 m" mSv mrem
expect "dose --target-rate 10 uS" uSv/h uSv/d
expect "dose --source-age 10 m" m my ms
expect "dose --over 1 y" y yy ys
offers "dose -" --inventory --soil-density --dose-unit --per --source-age --equilibrium --target-dose --over \
  --target-rate --time-to-dose --measured --on
offers "point -" --distance --dose-unit --per --source-age --equilibrium --measured --on --times
offers "plot -" --dose --pathway --concentration --inventory --source-age --equilibrium
offers "chain -" --measured --on --source-age --equilibrium
expect "dose --inventory $WORK/folders/a" "$WORK/folders/alpha"
offers "point --distance 1 m C" Cs- Co-
offers "dose --soil-density 1.6 g/cm3 --pathway 6 C" Cs- Co-
expect "plot" plot
offers "dose --pathway 1 --concentration 1 Bq/m3 C" Cs- Co-
offers "plot --out x.svg --from 1 s --to 1 y C" Cs-
expect "--data $WORK/folders/a" "$WORK/folders/alpha"
expect "list Cs" Cs
expect "list c" C Cl Ca Cr Co Cu Cd Cs Ce Cm Cf
expect "list He"
offers "show C" Cs- Co- C-
expect "show Cs" Cs-

# Nuclide names from the data set: --data on the line, or TARVIK_DATA.
if [ -f "$DATA/ExtDC.NDX" ]; then
  # Only the names the word begins: the data set named may be another than the sample one.
  offers "show --data $DATA Cs-13" Cs-137 Cs-134m
  grep -qv '^Cs-13' <<<"$got" && fail "'show Cs-13' offers others: [${got//$'\n'/ }]"
  expect "chain --data = $DATA cs137" Cs-137
  offers "coefficients --data $DATA --pathway 3 co6" Co-60
  grep -qv '^Co-6' <<<"$got" && fail "'co6' offers others: [${got//$'\n'/ }]"
  offers "case --data $DATA U-23" U-235 U-238
  offers "show --data $DATA H-" H-3
  offers "dose --data $DATA --times 1 10 d cs13" Cs-137
  offers "plot --data $DATA --out x.svg cs13" Cs-137
  offers "report --data $DATA --out r.pdf cs13" Cs-137
  TARVIK_DATA=$DATA offers "show Cs-13" Cs-137
else
  echo "no bundled data at $DATA: the nuclide names are not checked"
fi

# Words taken from the data or the file system are quoted for the shell: entered, each offer is
# one word, the name itself, and nothing in it runs. x is the command and the variable a name
# would run or expand; a redirection would make a file in the folder the line is entered in.
x() { : >"$WORK/ran"; }
# shellcheck disable=SC2034  # what $x in a name would expand to
x=expanded
# takes_back WHAT WANT...: each offer in $got, read as the shell reads a command line, is one
# word, and together they are the WANT words (in any order); nothing ran or was made.
takes_back() {
  local what=$1 offer
  shift
  local -a words read_back=()
  mkdir -p "$WORK/entered"
  while IFS= read -r offer; do
    [ -n "$offer" ] || continue
    words=()
    (cd "$WORK/entered" && eval "words=($offer)" && printf '%s\0' "${#words[@]}" "${words[@]}") >"$WORK/words" 2>/dev/null
    mapfile -d '' -t words <"$WORK/words"
    [ "${words[0]-}" = 1 ] || fail "$what: '$offer' is ${words[0]-no} words when entered"
    read_back+=("${words[1]-}")
  done <<<"$got"
  [ -e "$WORK/ran" ] && fail "$what: an offer ran x"
  [ -z "$(ls -A "$WORK/entered")" ] || fail "$what: entering the offers made $(ls -A "$WORK/entered")"
  rm -rf "$WORK/ran" "$WORK/entered"
  local sorted_got sorted_want
  sorted_got=$(printf '%s\n' "${read_back[@]}" | LC_ALL=C sort)
  sorted_want=$(printf '%s\n' "$@" | LC_ALL=C sort)
  [ "$sorted_got" = "$sorted_want" ] ||
    fail "$what: the offers read back as [${sorted_got//$'\n'/ | }], not [${sorted_want//$'\n'/ | }]"
}

# A data set of caesium names holding every shell metacharacter (seven bytes at most, as the
# index has room for), its records in the byte order of the names.
# shellcheck disable=SC2016  # the names are literal
hostile=('Cs-`x`' 'Cs-$(x)' 'Cs-1;x' 'Cs-1|x' 'Cs-1&x' 'Cs<(x)' 'Cs-$x' 'Cs-*' 'Cs-?' 'Cs-[x]'
  'Cs{1,2}' 'Cs-~x' "Cs-'x'" 'Cs-"x"' 'Cs-\x' 'Cs-a b' 'Cs-1,x' 'Cs-!x' 'Cs-#x' 'Cs-1>x' 'Cs-<x'
  'Cs-=x' 'Cs-%x' 'Cs-^x' 'Cs-)x(' 'Cs-{x}' $'Cs-1\tx' 'Cs-137')
mapfile -d '' -t sorted < <(printf '%s\0' "${hostile[@]}" | LC_ALL=C sort -z)
mkdir -p "$WORK/hostile/DATA"
{
  LC_ALL=C printf '%4s%4s%154s\r\n' 2 $((${#sorted[@]} + 1)) ''
  for name in "${sorted[@]}"; do
    LC_ALL=C printf '%-7s%8s%-2s%-8s%5s %99s%7s%8s%8s%9s\r\n' "$name" 1.0 d B- 0 '' 0.0 0.1 0.2 1.0E-17
  done
} >"$WORK/hostile/DATA/ExtDC.NDX"
# As tarvik writes them: the tab as \x09.
shown=("${hostile[@]}")
shown[26]='Cs-1\x09x'
complete_line show --data "$WORK/hostile" Cs-
takes_back "the names of the data" "${shown[@]}"
complete_line chain --data "$WORK/hostile" cs1
takes_back "the names after cs1" 'Cs-1;x' 'Cs-1|x' 'Cs-1&x' 'Cs-1,x' 'Cs-1>x' 'Cs-1\x09x' Cs-137

# Files and folders by such names (a line feed among them) for --out and --data; a plain folder
# beside them is quoted too, since bash is then not asked to quote.
mkdir -p "$WORK/names/plain"
for name in "${hostile[@]}" $'a\nb'; do
  : >"$WORK/names/f${name//\//_}"
  mkdir -p "$WORK/names/d${name//\//_}"
done
files=() folders=("$WORK/names/plain")
for name in "${hostile[@]}" $'a\nb'; do
  files+=("$WORK/names/f${name//\//_}")
  folders+=("$WORK/names/d${name//\//_}")
done
complete_line plot Cs-137 --out "$WORK/names/f"
takes_back "--out" "${files[@]}"
complete_line show --data "$WORK/names/"
takes_back "--data" "${folders[@]}"
complete_line show --data = "$WORK/names/d"
takes_back "--data = " "${folders[@]:1}"
# "~/" stays for the shell to expand.
mkdir -p "$WORK/home/a b" "$WORK/home/plain"
# shellcheck disable=SC2088
HOME=$WORK/home complete_line show --data "~/"
# shellcheck disable=SC2088
grep -qx '~/plain' <<<"$got" || fail "'--data ~/' does not offer ~/plain: [${got//$'\n'/ }]"
HOME=$WORK/home takes_back "--data ~/" "$WORK/home/a b" "$WORK/home/plain"

# A tarvik that fails, or none at all: no names, and nothing printed.
expect "show --data $WORK/empty Cs-13"
PATH=/usr/bin:/bin
if command -v tarvik >/dev/null; then
  echo "a tarvik outside the build is on PATH: the case without one not checked"
else
  expect "show Cs-13"
fi
expect "list Fe" Fe

[ "$failed" = 0 ] || exit 1
echo "completion: ok"
