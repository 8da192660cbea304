-- wrk: every request is the same signed form POST, given in BENCH_BODY (the scripts check its reply
-- once before the run). A reply that is not HTTP 200 with status "y" is counted as an error.
wrk.method = "POST"
wrk.body = os.getenv("BENCH_BODY")
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"

local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  refused = 0
end

function response(status, headers, body)
  if status ~= 200 or not string.find(body, '"status":"y"', 1, true) then
    refused = refused + 1
  end
end

done = function(summary, latency, requests)
  local refusals = 0
  for _, thread in ipairs(threads) do
    refusals = refusals + thread:get("refused")
  end
  local e = summary.errors
  io.write(string.format("requests/s: %.0f\n", summary.requests / (summary.duration / 1e6)))
  io.write(string.format("p99 latency: %.2f ms\n", latency:percentile(99) / 1000))
  io.write(string.format("errors: %d (refused or not 200: %d, connect %d, read %d, write %d, timeout %d)\n",
                         refusals + e.connect + e.read + e.write + e.timeout, refusals, e.connect, e.read,
                         e.write, e.timeout))
end
