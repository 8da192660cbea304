# Shared by the load runs: starts the sandbox on a free loopback port with a fresh data folder, signs
# forms as the client does and runs wrk at each connection count. Sourced, not run.
#
# Build the release preset first (cmake --preset release && cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/../.."

bin=${1:-build/release/sandbox/quillmax-sandbox}
duration=${DURATION:-15s}
connection_counts=${CONNECTIONS:-16 64}
threads=${THREADS:-4}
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

# The form with its signature: the fields (given in byte order of their names, values URL-safe), then
# the key; upper-case MD5.
signed_form() {
  local sign
  sign=$(printf '%s%s' "$1" "$key" | md5sum | cut -c1-32 | tr 'a-f' 'A-F')
  printf '%s&sign=%s' "$1" "$sign"
}

post() {
  curl -s -X POST -H 'Content-Type: application/x-www-form-urlencoded' --data "$2" "$url$1"
}

# Runs wrk with the same signed POST at each connection count; every reply that is not HTTP 200 with
# status "y" counts as an error.
load() {
  local path=$1 body=$2 c
  for c in $connection_counts; do
    echo "== $path: $c connections, $threads threads, $duration"
    BENCH_BODY="$body" wrk -t"$threads" -c"$c" -d"$duration" --latency -s sandbox/bench/post_form.lua "$url$path"
  done
}
