// The login's password check for a registered mobile and for an unknown one: the two should take the
// same time, so the answer's delay does not tell which mobiles are registered.

#include <benchmark/benchmark.h>

#include "passwords.h"

namespace {

void BM_LoginCheckRegisteredMobile(benchmark::State& state) {
  sandbox::PasswordHash stored = sandbox::hashPassword("demo1234");
  for (auto _ : state) benchmark::DoNotOptimize(sandbox::checkLogin("wrong123", stored));
}
BENCHMARK(BM_LoginCheckRegisteredMobile)->Unit(benchmark::kMillisecond);

void BM_LoginCheckUnknownMobile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sandbox::checkLogin("wrong123", std::nullopt));
}
BENCHMARK(BM_LoginCheckUnknownMobile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
