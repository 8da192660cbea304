#!/usr/bin/env bash
# Load benchmark of the sandbox: one page of 20 goods ("products_app/products?", type 826), signed as
# the client signs it, on loopback for a bounded time. Prints requests per second and the latency
# distribution (with the 99th percentile).
#
#   sandbox/bench/list_load.sh [path/to/quillmax-sandbox]
#   DURATION=10s CONNECTIONS=16 THREADS=2 sandbox/bench/list_load.sh
#
# Build the release preset first (cmake --preset release && cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/../.."

bin=${1:-build/release/sandbox/quillmax-sandbox}
duration=${DURATION:-10s}
connections=${CONNECTIONS:-16}
threads=${THREADS:-2}
command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)"; exit 1; }
[ -x "$bin" ] || { echo "no sandbox program at $bin"; exit 1; }

work=$(mktemp -d)
"$bin" --port 0 --data "$work/data" >"$work/out.txt" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

for _ in $(seq 200); do
  grep -q '^listening on ' "$work/out.txt" && break
  sleep 0.05
done
url=$(sed -n 's/^listening on //p' "$work/out.txt")
[ -n "$url" ] || { cat "$work/out.txt"; exit 1; }
key=$(sed -n 's/.*"signingKey": "\([0-9A-F]*\)".*/\1/p' "$work/data/client-settings.json")

# The signature: the fields in byte order of their names, then the key; upper-case MD5.
fields="appid=fajnj&limit=20&offset=0&typeid=826"
sign=$(printf '%s%s' "$fields" "$key" | md5sum | cut -c1-32 | tr 'a-f' 'A-F')
body="$fields&sign=$sign"

# One request first, so a broken setup fails here and not as a fast stream of refusals.
reply=$(curl -s -X POST -H 'Content-Type: application/x-www-form-urlencoded' --data "$body" "$url/app/products_app/products?")
count=$(printf '%s' "$reply" | grep -o '"_id"' | wc -l)
case "$reply" in
  *'"status":"y"'*) echo "list check: $count goods on the page" ;;
  *) echo "the list request was refused: $reply"; exit 1 ;;
esac

BENCH_BODY="$body" wrk -t"$threads" -c"$connections" -d"$duration" --latency \
  -s sandbox/bench/post_form.lua "$url/app/products_app/products?"
