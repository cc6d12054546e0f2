#!/usr/bin/env bash
# Two viewers of one user at once, sharing the per-user folder, each on a data set of its own
# (--data): each shows the coefficients of its own set however the other is started, neither
# empties or overwrites the other's case file, and each one's exit line names the file that holds
# its screens. Set Y differs from X in one text, Cs-137's adult effective coefficient for
# submersion.
set -u
DIST=$(cd "$1" && pwd)
. "$(dirname "$0")/tmux_lib.sh"
WORK=$(realpath "$(mktemp -d)")
export XDG_DATA_HOME=$WORK/xdg
unset TARVIK_DATA
USER_FOLDER=$XDG_DATA_HOME/tarvik
mkdir -p "$WORK/x" "$WORK/y" "$WORK/run"
cp -r "$DIST/DATA" "$WORK/x/DATA"
cp -r "$DIST/DATA" "$WORK/y/DATA"
python3 - "$WORK/y/DATA/Submersion/Adult_Sub.DAT" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
at = data.find(b'Cs-137  ')
assert at >= 0 and at % 280 == 0
field = at + 8 + 29 * 9  # the effective dose, the last of the 30 texts
text = data[field:field + 9].decode()
digit = text[4]
data[field + 4] = ord('1' if digit != '1' else '2')
open(path, 'wb').write(bytes(data))
PY
read -r X_TEXT Y_TEXT < <(python3 - "$WORK/x/DATA/Submersion/Adult_Sub.DAT" "$WORK/y/DATA/Submersion/Adult_Sub.DAT" <<'PY'
import sys
def effective(path):
    data = open(path, 'rb').read()
    at = data.find(b'Cs-137  ')
    return data[at + 8 + 29 * 9: at + 8 + 30 * 9].decode()
print(effective(sys.argv[1]), effective(sys.argv[2]))
PY
)
[ "$X_TEXT" != "$Y_TEXT" ] || { echo "FAIL: the two sets do not differ" >&2; exit 1; }

# One tmux server per viewer: `on x` / `on y` chooses which the helpers drive.
SOCKET_X="tarvik-e2e-x-$$"
SOCKET_Y="tarvik-e2e-y-$$"
on() { [ "$1" = x ] && TMUX_SOCKET=$SOCKET_X || TMUX_SOCKET=$SOCKET_Y; }
cleanup() {
  tmux -L "$SOCKET_X" kill-server 2>/dev/null || true
  tmux -L "$SOCKET_Y" kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# wait_joined TEXT: as wait_for, with the lines the terminal wrapped joined again.
wait_joined() {
  local deadline=$(( $(date +%s) + 10 ))
  while ! tm capture-pane -p -J | grep -qF -- "$1"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "the screen never showed: $1"
    sleep 0.05
  done
}

start_viewer() {
  on "$1"
  tm new-session -d -x 114 -y 41 -c "$WORK/run" "env -u TMUX XDG_DATA_HOME='$XDG_DATA_HOME' PS1='$ ' sh"
  tm send-keys "'$DIST/Tarvik_Viewer' --data '$WORK/$1'; echo EXIT=\$?" Enter
  wait_for "Click on element to list its radioisotopes." 20
}

start_viewer x
start_viewer y  # after x, whose case file is CaseFile.TXT by then
for set in x y; do
  on $set
  chart_to_cs137
  if [ $set = x ]; then want=$X_TEXT; else want=$Y_TEXT; fi
  wait_for "Effective"
  # The adult's column is the last of the row.
  adult=$(tm capture-pane -p | grep "^  Effective " | awk '{print $7}')
  [ "$adult" = "$want" ] || fail "viewer $set shows $adult for the adult, not its own set's $want"
done
on x
cs137_to_chain_report
wait_for "Cs-137 Decay Chain: Half-lives and Branching Fractions"
tm send-keys Space
wait_for "Click on element to list its radioisotopes."
mouse_move 110 20
tm send-keys Escape
wait_for "EXIT=0"
wait_joined "The case file is $USER_FOLDER/OUTPUT/CaseFile.TXT"
wait_joined "The data set read is $WORK/x/DATA"
on y
cs137_through_to_exit
wait_joined "The case file is $USER_FOLDER/OUTPUT/CaseFile-2.TXT (OUTPUT/CaseFile.TXT is being written by another run)"
wait_joined "The data set read is $WORK/y/DATA"

# The first Effective row of each case file is submersion's; the adult's value ends it.
adult_in() { grep -a "Effective" "$1" | head -1 | tr -d '\r' | awk '{print $NF}'; }
[ "$(adult_in "$USER_FOLDER/OUTPUT/CaseFile.TXT")" = "$X_TEXT" ] || { echo "FAIL: x's case file is not x's" >&2; exit 1; }
[ "$(adult_in "$USER_FOLDER/OUTPUT/CaseFile-2.TXT")" = "$Y_TEXT" ] || { echo "FAIL: y's case file is not y's" >&2; exit 1; }
grep -qF "Cs-137 Decay Chain" "$USER_FOLDER/OUTPUT/CaseFile.TXT" || { echo "FAIL: x's case file is not whole" >&2; exit 1; }
[ ! -e "$USER_FOLDER/DATA" ] || { echo "FAIL: a DATA link in the per-user folder" >&2; exit 1; }
echo "two viewers: ok"
