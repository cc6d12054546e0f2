#!/usr/bin/env bash
# Fails when the command-line program and the viewer hold the same code twice: a block of six or
# more consecutive lines that stands both in cli/ and in viewer/ (*.cc, *.h). Such code belongs
# in one of the viewer's libraries, which the command line links.
#
# Lines are compared as written, less what does not make code: white space at either end, blank
# lines, comment lines, #include lines and lines of brackets and semicolons alone ("}", "};",
# "{", ")", ...). Every shared block is listed with its lines on both sides; the exit status is
# then 1.
# Usage: tools/check_duplicates.sh [ROOT]     (ROOT: the top of the source tree, by default this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
[ -d "$root" ] || { echo "check_duplicates: no folder $root" >&2; exit 2; }
cd "$root"
if [ ! -d viewer ] || [ ! -d cli ]; then
  echo "check_duplicates: no viewer/ and cli/ in $PWD" >&2
  exit 2
fi

files_of() {
  find "$1" -type f \( -name '*.cc' -o -name '*.h' \) -print0 | sort -z | tr '\0' '\n'
}
mapfile -t viewer_files < <(files_of viewer)
mapfile -t cli_files < <(files_of cli)
if [ ${#viewer_files[@]} -eq 0 ] || [ ${#cli_files[@]} -eq 0 ]; then exit 0; fi

awk -v run=6 '
  # The lines of one file that count, with where they stand: text[1..count], at[1..count].
  function normalised(line) {
    gsub(/^[ \t\r]+|[ \t\r]+$/, "", line)
    if (in_comment) {
      if (line ~ /\*\//) { in_comment = 0; sub(/^.*\*\//, "", line); gsub(/^[ \t]+/, "", line) }
      else return ""
    }
    if (line ~ /^\/\*/ && line !~ /\*\//) { in_comment = 1; return "" }
    if (line ~ /^\/\*.*\*\/$/) return ""
    if (line == "" || line ~ /^\/\// || line ~ /^#[ \t]*include[ \t]*[<"]/) return ""
    if (line ~ /^[][{}();, \t]*$/) return ""
    return line
  }
  # At the end of a file: every run of `run` lines that count, as one key.
  function finish_file(    i, j, key) {
    if (file == "") return
    files++; name[files] = file; side[files] = index(file, "viewer/") == 1 ? "viewer" : "cli"
    for (i = 1; i + run - 1 <= count; i++) {
      key = text[i]
      for (j = 1; j < run; j++) key = key SUBSEP text[i + j]
      line_of[files, i] = at[i]
      end_of[files, i] = at[i + run - 1]
      window[files, i] = key
      if (side[files] == "viewer") in_viewer[key] = (key in in_viewer) ? in_viewer[key] " " files ":" i : files ":" i
    }
    windows[files] = i - 1
    count = 0; in_comment = 0
  }
  FNR == 1 { finish_file(); file = FILENAME }
  {
    line = normalised($0)
    if (line != "") { text[++count] = line; at[count] = FNR }
  }
  END {
    finish_file()
    for (f = 1; f <= files; f++) {
      if (side[f] != "cli") continue
      for (i = 1; i <= windows[f]; i++) {
        key = window[f, i]
        if (!(key in in_viewer)) continue
        n = split(in_viewer[key], places, " ")
        for (p = 1; p <= n; p++) {
          split(places[p], where, ":"); v = where[1]; j = where[2] + 0
          # A block is reported once, from its first run: a run that continues the one before it
          # on both sides is part of that block.
          if (i > 1 && j > 1 && window[f, i - 1] == window[v, j - 1]) continue
          length_of_block = 1
          while (i + length_of_block <= windows[f] && j + length_of_block <= windows[v] &&
                 window[f, i + length_of_block] == window[v, j + length_of_block]) length_of_block++
          last = length_of_block - 1
          printf "%s:%d-%d and %s:%d-%d: %d lines in both\n", name[f], line_of[f, i], end_of[f, i + last],
                 name[v], line_of[v, j], end_of[v, j + last], run + last
          blocks++
        }
      }
    }
    if (blocks > 0) {
      printf "%d block%s of %d or more lines stand%s both in cli/ and in viewer/\n", blocks,
             blocks == 1 ? "" : "s", run, blocks == 1 ? "s" : ""
      exit 1
    }
  }
' "${viewer_files[@]}" "${cli_files[@]}"
