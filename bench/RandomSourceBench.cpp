#include "BytePerDrawRandomSource.h"
#include "random/KernelByteSource.h"
#include "random/SystemRandomSource.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

// The bounds a password draws with: vowel 6, digit 9, special 7, consonant 22;
// 256 is a byte's worth, 1000 takes four bytes where each draw has bytes of its own.
template <typename Source>
void drawBelow(benchmark::State &state)
{
    Source random;
    const int bound = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(random.drawBelow(bound));
    state.counters["draws"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawBelow(benchmark::State &state)
{
    drawBelow<SystemRandomSource>(state);
}
BENCHMARK(BM_DrawBelow)->Arg(6)->Arg(7)->Arg(9)->Arg(22)->Arg(256)->Arg(1000);

void BM_DrawBelowBytePerDraw(benchmark::State &state)
{
    drawBelow<BytePerDrawRandomSource>(state);
}
BENCHMARK(BM_DrawBelowBytePerDraw)->Arg(6)->Arg(22);

// Through the interface, as the composition calls it.
void BM_DrawBelowVirtual(benchmark::State &state)
{
    SystemRandomSource system;
    RandomSource &random = system;
    benchmark::DoNotOptimize(&random);
    for (auto _ : state)
        benchmark::DoNotOptimize(random.drawBelow(22));
    state.counters["draws"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawBelowVirtual);

// The kernel's bandwidth in the blocks the source reads: the floor under every draw.
void BM_KernelBlock(benchmark::State &state)
{
    std::array<std::uint8_t, SystemRandomSource::blockSize> block{};
    for (auto _ : state) {
        KernelByteSource::instance().fill(block);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(block.size()));
}
BENCHMARK(BM_KernelBlock);

} // namespace
