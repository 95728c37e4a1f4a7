#include "generator/SystemRandomSource.h"

#include <benchmark/benchmark.h>

namespace {

// The bounds a password draws with: vowel 6, digit 9, special 7, consonant 22;
// 256 needs no rejection at all, 1000 takes the four-byte path.
void BM_DrawBelow(benchmark::State &state)
{
    SystemRandomSource random;
    const int bound = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(random.drawBelow(bound));
    state.counters["draws"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawBelow)->Arg(6)->Arg(7)->Arg(9)->Arg(22)->Arg(256)->Arg(1000);

// Through the interface, as the composition calls it.
void BM_DrawBelowVirtual(benchmark::State &state)
{
    SystemRandomSource system;
    RandomSource &random = system;
    benchmark::DoNotOptimize(&random);
    for (auto _ : state)
        benchmark::DoNotOptimize(random.drawBelow(22));
    state.counters["draws"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawBelowVirtual);

} // namespace
