#!/usr/bin/env bash
# Tarvik_Viewer.exe in wine's own console window on a virtual X display, driven with the mouse:
# the Windows console backend's presses, double-clicks and moves. "Check Data Files" starts
# Fidelix.exe from the viewer's folder (its report appears); a double-click on caesium lists its
# nuclides once, Enter takes the first; its screens go on by click and by key; Escape ends.
# Usage: viewer_mouse_wine.sh WINE WINDOWS_DIST
set -euo pipefail
WINE=$1 DIST=$2
export WINEDEBUG=-all
WORK=$(mktemp -d)
XVFB_PID= VIEWER_PID=
# wine keeps one server (and its desktop process, with its X connection) per configuration
# folder: it is ended before and after, so that this run has its own on its own display.
end_wine() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
cleanup() {
  [ -z "$VIEWER_PID" ] || kill "$VIEWER_PID" 2>/dev/null || true
  end_wine
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    echo "---- windows ----" >&2
    for w in $(xdotool search --name . 2>/dev/null); do
      echo "$w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xdotool getwindowgeometry "$w" 2>/dev/null | tr '\n' ' ')" >&2
    done
    xdotool getmouselocation >&2 2>/dev/null || true
  fi
  exit 1
}

end_wine
cp -r "$DIST"/. "$WORK"/
rm -f "$WORK/OUTPUT/CaseFile.TXT" "$WORK/FileCheck.TXT"

# A display of its own: Xvfb picks a free number and writes it to the descriptor given.
display_file="$WORK/display"
Xvfb -displayfd 4 -screen 0 1280x1024x24 4>"$display_file" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$display_file")"

(cd "$WORK" && exec "$WINE" wineconsole Tarvik_Viewer.exe >/dev/null 2>&1) &
VIEWER_PID=$!

# until COMMAND succeeds, for at most SECONDS.
until_true() {
  local seconds=$1; shift
  local deadline=$(( $(date +%s) + seconds ))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
window() { xdotool search --name "Tarvik_Viewer code was compiled on" 2>/dev/null | head -1; }
has_window() { [ -n "$(window)" ]; }
until_true 90 has_window || fail "the viewer's window never appeared"
W=$(window)
read -r width height < <(xdotool getwindowgeometry "$W" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ $(( width % 114 )) -eq 0 ] && [ $(( height % 41 )) -eq 0 ] || fail "the window is ${width}x$height, not 114 x 41 cells"
cell_w=$(( width / 114 )) cell_h=$(( height / 41 ))
# point COLUMN ROW: the pointer to the middle of that 1-based cell, through one cell beside it first
# so that the console reports a move.
point() {
  xdotool mousemove --window "$W" $(( ($1 - 2) * cell_w + cell_w / 2 )) $(( ($2 - 1) * cell_h + cell_h / 2 ))
  sleep 0.2
  xdotool mousemove --window "$W" $(( ($1 - 1) * cell_w + cell_w / 2 )) $(( ($2 - 1) * cell_h + cell_h / 2 ))
  sleep 0.3
}
case_file="$WORK/OUTPUT/CaseFile.TXT"
pathways() { grep -a -c "External Exposure Pathway" "$case_file" 2>/dev/null || true; }
has_pathways() { [ "$(pathways)" -ge "$1" ]; }

until_true 30 test -s "$case_file" || fail "no case file"
# The chart screen drops what came before it; on a busy machine it may take a while to come.
sleep 3

# "Check Data Files": columns 5..8, rows 29..30. Clicked again only when nothing has started.
for attempt in 1 2 3; do
  point 6 29
  xdotool click 1
  until_true 20 test -e "$WORK/FileCheck.TXT" && break
  [ "$attempt" -lt 3 ] || fail "the checker did not run"
done
until_true 30 grep -q "integrity of 43 data files confirmed" "$WORK/FileCheck.TXT" || fail "the checker's report: $(cat "$WORK/FileCheck.TXT")"
grep -q "^ Operating System: Windows 7; Version - 6.1 Build Number - 7601"$'\r'"$" "$WORK/FileCheck.TXT" \
  || fail "the report's system line"
# The checker opens its report in the text editor; it goes, and the viewer has the keyboard again.
until_true 20 pgrep -f notepad.exe >/dev/null || true
sleep 1
pkill -f 'notepad.exe' || true
sleep 1
xdotool windowactivate "$W" 2>/dev/null || xdotool windowfocus "$W" 2>/dev/null || true

# Caesium is drawn on columns 4..8, rows 21..23. A double-click lists its nuclides once.
point 6 22
xdotool click --repeat 2 --delay 100 1
sleep 1.5
xdotool key --window "$W" Return
until_true 30 has_pathways 1 || fail "no pathway screen after the list"
for n in 2 3 4 5 6 7; do
  sleep 0.5
  if [ "$n" -eq 2 ]; then xdotool click 1; else xdotool key --window "$W" space; fi
  until_true 20 has_pathways "$n" || fail "pathway screen $n never came"
done
# The chain prompt and report when the nuclide has progeny, then the chart; keys there other than
# Escape are ignored, so a few spare ones do no harm.
for _ in 1 2 3 4; do sleep 1; xdotool key --window "$W" space; done
viewer_ended() { ! kill -0 "$VIEWER_PID" 2>/dev/null; }
for attempt in 1 2 3; do
  sleep 1
  xdotool key --window "$W" Escape
  until_true 15 viewer_ended && break
  [ "$attempt" -lt 3 ] || fail "the viewer did not end on Escape"
done
wait "$VIEWER_PID" && status=0 || status=$?
VIEWER_PID=
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(pathways)" -eq 7 ] || fail "$(pathways) pathway blocks"
[ "$(grep -c $'\r$' "$case_file")" -eq "$(wc -l < "$case_file")" ] || fail "a line without CR LF"
echo ok
