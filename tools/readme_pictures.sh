#!/usr/bin/env bash
# Makes the README's pictures in doc/ with a built tarvik: a plot (U-238's chain, PNG), a graph
# (Th-232's chain, PNG by Graphviz) and the first page of a report (Cs-137, its PDF's page 1 as
# PNG by poppler's pdftoppm). The data set is copied to a folder of its own first, so that the
# pictures name no build folder.
#   tools/readme_pictures.sh [DIST_FOLDER]      (build/dev/dist by default)
set -euo pipefail
cd "$(dirname "$0")/.."
dist=$(cd "${1:-build/dev/dist}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tarvik" doc
cp -r "$dist/DATA" "$work/tarvik/DATA"
tarvik() { "$dist/tarvik" "$@" --data "$work/tarvik"; }
tarvik plot U-238 --out doc/plot-u238.png
tarvik chain Th-232 --format png > doc/graph-th232.png
tarvik report Cs-137 --out "$work/report.pdf"
pdftoppm -r 60 -png -f 1 -l 1 -singlefile "$work/report.pdf" doc/report-cs137-page1
ls -l doc/*.png
