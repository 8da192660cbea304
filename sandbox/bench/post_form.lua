-- wrk: every request is the same signed form POST, given in BENCH_BODY (list_load.sh checks its reply
-- once before the run).
wrk.method = "POST"
wrk.body = os.getenv("BENCH_BODY")
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"

done = function(summary, latency, requests)
  io.write(string.format("p99 latency: %.2f ms\n", latency:percentile(99) / 1000))
end
