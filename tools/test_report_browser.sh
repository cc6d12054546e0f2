#!/usr/bin/env bash
# tarvik report's HTML as a browser shows and prints it: Debian's chromium, headless, renders the
# report of three nuclides and prints it to PDF; the print must have a page for each nuclide's
# start (the page break before each but the first), and its text the header, every nuclide and
# the numbers of coefficients and chain that tarvik writes. Chromium runs without a sandbox only
# as root (where it refuses one), with a profile folder of its own, nothing fetched.
# Usage: tools/test_report_browser.sh DIST_FOLDER (a distribution folder with tarvik and its
# pictures' plugin).
set -euo pipefail
dist=$(cd "${1:?usage: tools/test_report_browser.sh DIST_FOLDER}" && pwd)
browser=$(command -v chromium || true)
[ -n "$browser" ] || { echo "FAIL: no chromium here (tools/deps.sh installs it)" >&2; exit 1; }
command -v pdftotext >/dev/null || { echo "FAIL: no pdftotext here (tools/deps.sh installs poppler-utils)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
nuclides=(Co-60 Cs-137 Th-232)
(cd "$dist" && ./tarvik report "${nuclides[@]}" --out "$work/report.html") || fail "tarvik report"

flags=(--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update
       --disable-sync --user-data-dir="$work/profile" --no-pdf-header-footer)
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
mkdir "$work/profile"
timeout 180 "$browser" "${flags[@]}" --print-to-pdf="$work/printed.pdf" "file://$work/report.html" \
  > "$work/browser.log" 2>&1 || fail "chromium did not print the report: $(tail -5 "$work/browser.log")"
[ -s "$work/printed.pdf" ] || fail "chromium printed nothing: $(tail -5 "$work/browser.log")"
pages=$(pdfinfo "$work/printed.pdf" | sed -n 's/^Pages: *//p')
[ "$pages" -ge ${#nuclides[@]} ] || fail "the print has $pages pages for ${#nuclides[@]} nuclides"

# Each nuclide but the first opens a page.
for nuclide in "${nuclides[@]:1}"; do
  found=''
  for ((page = 1; page <= pages; page++)); do
    pdftotext -f "$page" -l "$page" "$work/printed.pdf" "$work/page.txt"
    first=$(sed -n '/[^[:space:]]/{p;q}' "$work/page.txt")
    if [ "$first" = "$nuclide" ]; then found=1; fi
  done
  [ -n "$found" ] || fail "no page of the print opens with $nuclide"
done

# The text holds the header and the numbers.
pdftotext "$work/printed.pdf" "$work/printed.txt"
grep -q "Tarvik report: Co-60, Cs-137, Th-232" "$work/printed.txt" || fail "the print has no title"
grep -q "Index CRC-32" "$work/printed.txt" || fail "the print has no header"
(cd "$dist" && ./tarvik coefficients "${nuclides[@]}" --format csv 2>/dev/null) | tail -n +2 | cut -d, -f6 | sort -u \
  > "$work/coefficients"
missing=0
while read -r value; do grep -qF -- "$value" "$work/printed.txt" || { echo "not in the print: $value" >&2; missing=1; }; done \
  < "$work/coefficients"
[ "$missing" = 0 ] || fail "coefficients of the CSV are not in the print"
(cd "$dist" && ./tarvik chain Th-232 2>/dev/null) | awk '/: Activity, Transformations/ {on = 1} on && /^ +[0-9]+ / {print $4}' \
  > "$work/activities"
[ -s "$work/activities" ] || fail "no activities from tarvik chain"
while read -r value; do grep -qF -- "$value" "$work/printed.txt" || fail "the activity $value is not in the print"; done \
  < "$work/activities"
echo "report in the browser: ok ($pages pages)"
