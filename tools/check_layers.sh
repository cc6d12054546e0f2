#!/usr/bin/env bash
# Checks that the source folders depend on one another in one direction only. Lowest first:
#
#   console/  viewer/text/  viewer/data/  viewer/chain/  viewer/display/  viewer/shell/  cli/
#
# A file in one of them includes project headers ("..." includes, named from the top of the tree)
# only from its own folder or a lower one. checker/ includes only checker/ headers and the three
# header-only rules it shares with the viewer, viewer/data/data_folder.h, viewer/data/data_names.h,
# viewer/data/regular_file.h and viewer/data/working_folder.h. tests/ and tools/ may include anything.
#
# The same order holds for the libraries: a library (or program) built from the files of one
# folder links only libraries of its own folder or lower ones, and checker/ links none of the
# viewer's. A library's folder is the highest of the folders its sources are in.
#
# Every line that breaks the order is listed, with its file and line; the exit status is then 1.
# Usage: tools/check_layers.sh [ROOT]     (ROOT: the top of the source tree, by default this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
[ -d "$root" ] || { echo "check_layers: no folder $root" >&2; exit 2; }
cd "$root"

layers="console viewer/text viewer/data viewer/chain viewer/display viewer/shell cli"
checker_shared="viewer/data/data_folder.h viewer/data/data_names.h viewer/data/regular_file.h viewer/data/working_folder.h"

folders=()
for folder in $layers checker; do [ -d "$folder" ] && folders+=("$folder"); done
[ ${#folders[@]} -gt 0 ] || { echo "check_layers: none of the source folders is in $PWD" >&2; exit 2; }

sources=()
while IFS= read -r -d '' file; do sources+=("${file#./}"); done < <(
  find "${folders[@]}" -type f \( -name '*.cc' -o -name '*.h' -o -name '*.cpp' -o -name '*.hpp' \) -print0 | sort -z)
tops=()
for folder in console viewer cli checker; do [ -d "$folder" ] && tops+=("$folder"); done
lists=()
while IFS= read -r -d '' file; do lists+=("${file#./}"); done < <(
  find "${tops[@]}" -type f -name CMakeLists.txt -print0 | sort -z)

# One awk for both: the includes of every source file, then the targets of every CMakeLists.txt
# (all of them read before any link is judged, since a library may be linked before the
# CMakeLists.txt that makes it is read).
awk -v layers="$layers" -v shared="$checker_shared" '
  function layer_of(path,    n, best, bestlen, i) {
    # The layer folder a path is in: its position in the order (1 = lowest), "checker", or "".
    best = ""; bestlen = 0
    for (i = 1; i <= nlayers; i++) {
      if (index(path, order[i] "/") == 1 && length(order[i]) > bestlen) {
        best = i
        bestlen = length(order[i])
      }
    }
    if (best == "" && index(path, "checker/") == 1) best = "checker"
    return best
  }
  function folder_name(layer) { return layer == "checker" ? "checker" : order[layer] }
  function dir_of(path) { return sub(/\/[^\/]*$/, "", path) ? path : "." }
  function normalise(path,    n, parts, out, i, k) {
    # Removes "." and "dir/.." from a relative path.
    n = split(path, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "." || parts[i] == "") continue
      if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
      out[++k] = parts[i]
    }
    path = ""
    for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
  }
  function file_exists(path,    line) {
    if ((getline line < path) >= 0) { close(path); return 1 }
    return 0
  }
  function fail(where, text) { print where ": " text; failures++ }
  # Why a dependency of `from` on `to` is refused.
  function reason(from, to, what) {
    if (from == "checker") return "checker/ uses only its own " what " and the shared headers"
    if (to == "checker") return "checker/ stands apart from the viewer and the command line"
    if (to == "") return "not in a source folder"
    return folder_name(to) "/ is above " folder_name(from) "/"
  }
  # A dependency of something in layer `from` on something in layer `to` (for a header, `what`
  # is its path) is allowed when `to` is not above `from`.
  function allowed(from, to, what) {
    if (from == "") return 1
    if (from == "checker") return to == "checker" || (what in shared_header)
    return to != "" && to != "checker" && to + 0 <= from + 0
  }

  BEGIN {
    nlayers = split(layers, order, " ")
    split(shared, list, " "); for (i in list) shared_header[list[i]] = 1
  }

  # Source files: the "..." includes.
  FILENAME !~ /(^|\/)CMakeLists\.txt$/ {
    if ($0 !~ /^[ \t]*#[ \t]*include[ \t]*"/) next
    header = $0; sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", header); sub(/".*/, "", header)
    from = layer_of(FILENAME)
    target = normalise(header)
    # A name that is not from the top of the tree is looked for beside the including file.
    if (target !~ /^(console|viewer|cli|checker|tests|tools)\// && file_exists(dir_of(FILENAME) "/" header))
      target = normalise(dir_of(FILENAME) "/" header)
    else if (target !~ /^(console|viewer|cli|checker|tests|tools)\//)
      next  # not a file of the tree (made by the build)
    to = layer_of(target)
    if (!allowed(from, to, target)) {
      fail(FILENAME ":" FNR, "includes " target ": " reason(from, to, "headers"))
    }
    next
  }

  # CMakeLists.txt: commands, one at a time, comments dropped, over as many lines as they take.
  {
    line = $0; sub(/#.*/, "", line)
    if (depth == 0) { command = ""; command_line = FNR }
    command = command " " line
    depth += gsub(/\(/, "(", line) - gsub(/\)/, ")", line)
    if (depth > 0) next
    depth = 0
    if (command !~ /^[ \t]*(add_library|add_executable|target_sources|target_link_libraries)[ \t]*\(/) next
    name = command; sub(/^[ \t]*/, "", name); sub(/[ \t]*\(.*/, "", name)
    args = command; sub(/^[^(]*\(/, "", args); sub(/\)[ \t]*$/, "", args)
    n = split(args, word, /[ \t]+/)
    k = 0; for (i = 1; i <= n; i++) if (word[i] != "") arg[++k] = word[i]
    if (k == 0) next
    t = arg[1]
    list_dir = dir_of(FILENAME)
    if (name == "target_link_libraries") {
      links++; link_target[links] = t; link_where[links] = FILENAME ":" command_line
      link_words[links] = ""
      for (i = 2; i <= k; i++) link_words[links] = link_words[links] " " arg[i]
      next
    }
    if (!(t in target_layer)) { target_layer[t] = ""; target_dir[t] = list_dir }
    for (i = 2; i <= k; i++) {
      if (arg[i] ~ /^[A-Z_0-9]+$/ || arg[i] ~ /[$<>]/) continue  # keywords, variables, expressions
      l = layer_of(normalise(list_dir "/" arg[i]))
      if (l == "") continue
      # The highest folder of its sources; checker/ counts as its own.
      if (target_layer[t] == "" || l == "checker" || (target_layer[t] != "checker" && l + 0 > target_layer[t] + 0))
        target_layer[t] = l
    }
  }

  END {
    for (t in target_layer) if (target_layer[t] == "") target_layer[t] = layer_of(target_dir[t] "/")
    for (j = 1; j <= links; j++) {
      t = link_target[j]
      if (!(t in target_layer)) continue
      n = split(link_words[j], word, " ")
      for (i = 1; i <= n; i++) {
        lib = word[i]
        if (!(lib in target_layer) || lib == t) continue
        if (!allowed(target_layer[t], target_layer[lib], "")) {
          fail(link_where[j], t " (" folder_name(target_layer[t]) "/) links " lib \
               " (" folder_name(target_layer[lib]) "/): " reason(target_layer[t], target_layer[lib], "libraries"))
        }
      }
    }
    if (failures > 0) {
      printf "%d dependencies against the order of the folders (lowest first: %s; checker apart)\n",
             failures, layers
      exit 1
    }
  }
' "${sources[@]}" "${lists[@]}"
