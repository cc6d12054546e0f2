# Helpers for the fault tests: one fresh copy of the distribution folder and one tmux server per
# run, and the viewer started so that its process id is known.
. "$(dirname "$0")/tmux_lib.sh"

# new_run NAME: a fresh copy of $DIST in $WORK/NAME (RUN), and a fresh terminal in it, on a
# tmux server of its own (a new server on the socket of one just killed may find it still going).
new_run() {
  [ -n "${WORK:-}" ] || WORK=$(mktemp -d)
  RUN="$WORK/$1"
  mkdir -p "$RUN"
  cp -r "$DIST"/. "$RUN"/
  # Each run starts without a hard copy, whatever an earlier run left in the distribution folder.
  rm -f "$RUN/OUTPUT/CaseFile.TXT" "$RUN/FileCheck.TXT"
  tm kill-server 2>/dev/null || true
  TMUX_SOCKET="tarvik-e2e-$$-$1"
  tm new-session -d -x 114 -y 41 -c "$RUN" "env -u TMUX PS1='$ ' bash --norc --noprofile"
}

# start_viewer [PREFIX]: runs the viewer in the terminal, through PREFIX (shell words that end in
# exec, such as "ulimit -f 8; exec"), and records its process id in $RUN/viewer.pid. A script
# around it prints EXIT= and the status when it ends, also when a signal ended it (an interactive
# shell would drop the rest of the command line after an interrupted command).
start_viewer() {
  local prefix=${1:-exec}
  rm -f "$RUN/viewer.pid"
  cat > "$RUN/run_viewer.sh" <<SCRIPT
#!/bin/bash
bash -c 'echo \$\$ > viewer.pid; $prefix ./Tarvik_Viewer'
echo "EXIT=\$?"
SCRIPT
  chmod +x "$RUN/run_viewer.sh"
  tm send-keys "./run_viewer.sh" Enter
  local deadline=$(( $(date +%s) + 10 ))
  until [ -s "$RUN/viewer.pid" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "the viewer did not start"
    sleep 0.05
  done
  VIEWER_PID=$(cat "$RUN/viewer.pid")
}

# The terminal as the viewer must leave it: mouse modes off, cursor shown.
check_terminal_restored() {
  [ "$(pane_flag mouse_any_flag)" = 0 ] || fail "$1: mouse tracking left on"
  [ "$(pane_flag mouse_sgr_flag)" = 0 ] || fail "$1: SGR mouse reports left on"
  [ "$(pane_flag mouse_all_flag)" = 0 ] || fail "$1: mouse reports left on"
  [ "$(pane_flag cursor_flag)" = 1 ] || fail "$1: cursor left hidden"
}

# wait_gone PID: until the process has ended.
wait_gone() {
  local deadline=$(( $(date +%s) + 10 ))
  while kill -0 "$1" 2>/dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "process $1 did not end"
    sleep 0.05
  done
}

# Every line of FILE ends in CR LF, the last one included.
check_crlf_lines() {
  local file=$1
  [ -s "$file" ] || fail "$file is empty"
  [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$file ends in a half line"
  [ "$(grep -c $'\r$' "$file")" = "$(wc -l < "$file")" ] || fail "a line of $file does not end in CR LF"
}
