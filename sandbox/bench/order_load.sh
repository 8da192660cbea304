#!/usr/bin/env bash
# Load run that writes: every request creates a takeaway order ("order/cate_order", Alipay) for the demo
# member, on loopback for a bounded time at 16 and 64 connections. Prints requests per second, the
# latency distribution with the 99th percentile, and the error count (the goal is none).
#
#   sandbox/bench/order_load.sh [path/to/quillmax-sandbox]
#   DURATION=15s CONNECTIONS="16 64" THREADS=4 sandbox/bench/order_load.sh
. "$(dirname "$0")/common.sh"

addresses=$(post "/app/address/address_list" "$(signed_form "appid=fajnj&member_id=1")")
address=$(printf '%s' "$addresses" | grep -o '"id":"[0-9]*"' | head -1 | grep -o '[0-9]\+')
[ -n "$address" ] || { echo "no delivery address: $addresses"; exit 1; }
body=$(signed_form "addressid=$address&appid=fajnj&member_id=1&money=12.50&note=bench&pay_type=3")
reply=$(post "/app/order/cate_order" "$body")
case "$reply" in
  *'"status":"y"'*) echo "order check: $(printf '%s' "$reply" | grep -o '"order_id":"[0-9]*"')" ;;
  *) echo "the order request was refused: $reply"; exit 1 ;;
esac
load "/app/order/cate_order" "$body"
