#!/usr/bin/env bash
# Load run of a list: one page of 20 goods ("products_app/products?", type 826), signed as the client
# signs it, on loopback for a bounded time at 16 and 64 connections. Prints requests per second, the
# latency distribution with the 99th percentile, and the error count.
#
#   sandbox/bench/list_load.sh [path/to/quillmax-sandbox]
#   DURATION=15s CONNECTIONS="16 64" THREADS=4 sandbox/bench/list_load.sh
. "$(dirname "$0")/common.sh"

body=$(signed_form "appid=fajnj&limit=20&offset=0&typeid=826")
# One request first, so a broken setup fails here and not as a fast stream of refusals.
reply=$(post "/app/products_app/products?" "$body")
case "$reply" in
  *'"status":"y"'*) echo "list check: $(printf '%s' "$reply" | grep -o '"_id"' | wc -l) goods on the page" ;;
  *) echo "the list request was refused: $reply"; exit 1 ;;
esac
load "/app/products_app/products?" "$body"
