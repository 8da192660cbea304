/*
 * Times request signing on one fixed ten-field request in three ways: signing and form encoding
 * together, the signature alone, and form encoding of fields that were already signed. Each is a
 * separate benchmark, so the combined figure can be compared with its two parts.
 */
#include <benchmark/benchmark.h>

#include "api/signing.h"
#include "base/http/http.h"

namespace {

// A typical order request: ten fields, texts and numbers, one of them Chinese.
base::Fields tenFields() {
  return {{"appid", "fajnj"},       {"member_id", "10086"},     {"pay_type", 3},
          {"pick_up_status", 1},    {"addressid", "2231"},      {"cart_ids", "12,15,20"},
          {"pstime", "2024-05-01 12:30:00"}, {"note", "请尽快送达，谢谢"}, {"offset", "0"},
          {"limit", "20"}};
}

const char* kKey = "0123456789ABCDEF0123456789ABCDEF";

void BM_SignAndEncode(benchmark::State& state) {
  const base::Fields fields = tenFields();
  for (auto _ : state) {
    // Each iteration signs a fresh copy of the ten fields, so whatever addSign writes into request
    // never carries into the next iteration; the copy is part of the timed work.
    base::Fields request = fields;
    api::addSign(request, kKey);
    std::string body = base::http::formEncode(request);
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BM_SignAndEncode);

void BM_Sign(benchmark::State& state) {
  const base::Fields fields = tenFields();
  for (auto _ : state) benchmark::DoNotOptimize(api::signatureFor(fields, kKey));
}
BENCHMARK(BM_Sign);

void BM_FormEncode(benchmark::State& state) {
  base::Fields fields = tenFields();
  // Signed once before the loop, so only the encoding is timed.
  api::addSign(fields, kKey);
  for (auto _ : state) benchmark::DoNotOptimize(base::http::formEncode(fields));
}
BENCHMARK(BM_FormEncode);

}  // namespace

BENCHMARK_MAIN();
