#include "BytePerDrawRandomSource.h"
#include "core/Composition.h"
#include "random/SystemRandomSource.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The command line's loop: passwords appended to one block of about 64 KiB, one a line.
template <typename Source>
void composeIntoBlock(benchmark::State &state, const PasswordRecipe &recipe)
{
    Source random;
    std::string block;
    block.reserve(64 * 1024 + 64);
    for (auto _ : state) {
        if (block.size() >= 64 * 1024)
            block.clear();
        appendPassword(block, recipe, random);
        block.push_back('\n');
    }
    benchmark::DoNotOptimize(block.data());
    state.counters["passwords"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ComposeDefault(benchmark::State &state)
{
    composeIntoBlock<SystemRandomSource>(state, PasswordRecipe{}); // length 8, no digits, no switches
}
BENCHMARK(BM_ComposeDefault);

void BM_ComposeDefaultBytePerDraw(benchmark::State &state)
{
    composeIntoBlock<BytePerDrawRandomSource>(state, PasswordRecipe{});
}
BENCHMARK(BM_ComposeDefaultBytePerDraw);

void BM_ComposeLong(benchmark::State &state)
{
    composeIntoBlock<SystemRandomSource>(state, PasswordRecipe{20, 5, true, true, false});
}
BENCHMARK(BM_ComposeLong);

// The window's way: a string of its own for each password.
void BM_ComposeEachApart(benchmark::State &state)
{
    SystemRandomSource random;
    for (auto _ : state)
        benchmark::DoNotOptimize(composePassword(PasswordRecipe{}, random));
    state.counters["passwords"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposeEachApart);

} // namespace
