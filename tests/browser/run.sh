#!/usr/bin/env bash
# The browser test: Debian's chromium driven headless by puppeteer-core (pinned in
# package-lock.json, installed with `npm ci` here; no browser is downloaded) against a running
# `tarvik serve --port 0`. Exits 77 (skipped) when the packages or chromium are not installed.
# Usage: tests/browser/run.sh TARVIK OUT_DIR   (OUT_DIR: screenshots and the printed PDF)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ -d "$here/node_modules/puppeteer-core" ] || { echo "browser: skipped (run npm ci in tests/browser)"; exit 77; }
command -v chromium >/dev/null || { echo "browser: skipped (no chromium on PATH)"; exit 77; }
mkdir -p "$2"
TARVIK="$(realpath "$1")" BROWSER_OUT="$(realpath "$2")" exec node --test --test-reporter=spec "$here/browser_test.mjs"
