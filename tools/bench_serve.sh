#!/usr/bin/env bash
# Times tarvik serve with wrk (Debian's): a nuclide's page and a chain's page (the report, the
# graph and the plot, drawn on every request) at 20 concurrent connections, then the server's
# memory before and after. Targets: the nuclide page's median under 5 ms and 99th percentile
# under 20 ms, the chain page's 99th percentile under 50 ms, memory flat.
# Usage: tools/bench_serve.sh [TARVIK] [SECONDS]   (default build/release/dist/tarvik, 10 s)
set -euo pipefail
cd "$(dirname "$0")/.."
tarvik=$(realpath "${1:-build/release/dist/tarvik}")
seconds=${2:-10}
command -v wrk >/dev/null || { echo "bench_serve: wrk is needed (apt-get install wrk)" >&2; exit 2; }
out=$(mktemp)
(cd "$(dirname "$tarvik")" && exec "$tarvik" serve --port 0 >"$out" 2>&1) &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$out"' EXIT
for _ in $(seq 100); do
  port=$(grep -o 'http://127.0.0.1:[0-9]*' "$out" | head -1 | cut -d: -f3 || true)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "bench_serve: tarvik serve printed no address: $(cat "$out")" >&2; exit 1; }
rss() { awk '/^VmRSS/ {print $2 " KiB"}' "/proc/$server/status"; }
echo "memory at the start: $(rss)"
# One connection gives the time a page takes; twenty, that time and the wait in the queue of the
# one worker that runs the commands.
for page in /nuclide/Cs-137 "/nuclide/Cs-137/chain?time=100y" "/nuclide/U-238/chain?time=100y"; do
  for connections in 1 20; do
    echo "== $page, $connections connection(s), $seconds s"
    wrk -t "$((connections < 4 ? connections : 4))" -c "$connections" -d "${seconds}s" --latency \
      "http://127.0.0.1:$port$page" | grep -E 'Requests/sec|Non-2xx| 50%| 99%'
  done
done
echo "memory at the end: $(rss)"
