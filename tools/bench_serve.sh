#!/usr/bin/env bash
# Times tarvik serve with wrk (Debian's): a nuclide's page and a chain's page (the report, the
# graph and the plot) at 1 and at 20 concurrent connections, and the server's memory after each.
# A page asked for again is answered from the answers kept, so these runs time the kept answer;
# the runs marked "afresh" ask each time for a page not asked before (the chain at another time),
# made by the commands on the one worker. Targets: the nuclide page's median under 5 ms and 99th percentile under 20 ms, the
# chain page's 99th percentile under 50 ms, memory flat.
# Usage: tools/bench_serve.sh [TARVIK] [SECONDS]   (default build/release/dist/tarvik, 10 s)
set -euo pipefail
cd "$(dirname "$0")/.."
tarvik=$(realpath "${1:-build/release/dist/tarvik}")
seconds=${2:-10}
command -v wrk >/dev/null || { echo "bench_serve: wrk is needed (apt-get install wrk)" >&2; exit 2; }
out=$(mktemp)
fresh=$(mktemp --suffix=.lua)
(cd "$(dirname "$tarvik")" && exec "$tarvik" serve --port 0 >"$out" 2>&1) &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$out" "$fresh"' EXIT
for _ in $(seq 100); do
  port=$(grep -o 'http://127.0.0.1:[0-9]*' "$out" | head -1 | cut -d: -f3 || true)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "bench_serve: tarvik serve printed no address: $(cat "$out")" >&2; exit 1; }
rss() { awk '/^VmRSS/ {print $2 " KiB"}' "/proc/$server/status"; }
echo "memory at the start: $(rss)"
echo "cores: $(nproc)"

# PAGE CONNECTIONS [LUA]: wrk's rate, non-2xx count, median and 99th percentile.
run() {
  local page=$1 connections=$2 script=${3:-}
  wrk -t "$((connections < 4 ? connections : 4))" -c "$connections" -d "${seconds}s" --latency \
    ${script:+-s "$script"} "http://127.0.0.1:$port$page" | grep -E 'Requests/sec|Non-2xx| 50%| 99%'
  echo "   memory: $(rss)"
}

# Every request a page not asked before: PATH_PREFIX, then a number counted up by each of wrk's
# threads from a start of its own, then PATH_SUFFIX.
afresh() {
  cat >"$fresh" <<LUA
local counter = 0
local threads = 0
function setup(thread)
  threads = threads + 1
  thread:set("first", threads * 10000000 + $RANDOM * 100)
end
function init(args) counter = first end
function request()
  counter = counter + 1
  return wrk.format("GET", "$1" .. counter .. "$2")
end
LUA
}

for page in /nuclide/Cs-137 "/nuclide/Cs-137/chain?time=100y" "/nuclide/U-238/chain?time=100y"; do
  for connections in 1 20; do
    echo "== $page, $connections connection(s), $seconds s"
    run "$page" "$connections"
  done
done
for connections in 1 20; do
  echo "== afresh: /nuclide/Cs-137/chain?time=N+s, $connections connection(s), $seconds s"
  afresh "/nuclide/Cs-137/chain?time=" "+s"
  run / "$connections" "$fresh"
done
for connections in 1 20; do
  echo "== afresh: /nuclide/Cs-137/chain.csv?time=N+s, $connections connection(s), $seconds s"
  afresh "/nuclide/Cs-137/chain.csv?time=" "+s"
  run / "$connections" "$fresh"
done
echo "memory at the end: $(rss)"
