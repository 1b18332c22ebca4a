// SPDX-License-Identifier: MIT
// The interest calculator's cost per press of "Compute Interest": the longest term, 32,767
// periods each rounded to a single, beside an ordinary ten-year term.
#include <benchmark/benchmark.h>

#include "ledger/interest.h"

namespace {

void Compute(benchmark::State& state, const ledger::InterestEntries& entries) {
    const ledger::RegionalSettings regional;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ledger::EndingInvestment(entries, regional));
    }
}

void BM_InterestLongestTerm(benchmark::State& state) {
    Compute(state, {"0.1", "32767", "1000"});
}
BENCHMARK(BM_InterestLongestTerm)->Unit(benchmark::kMicrosecond);

void BM_InterestTenPeriods(benchmark::State& state) {
    Compute(state, {"8", "10", "1000"});
}
BENCHMARK(BM_InterestTenPeriods)->Unit(benchmark::kMicrosecond);

}  // namespace
