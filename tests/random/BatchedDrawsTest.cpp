#include "random/BatchedDraws.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The product code's algorithm on 16-bit words, so every word can be tried: of
// the words that are kept, each outcome of the run must have exactly as many.
constexpr std::uint32_t wordCount = 1u << 16;

struct RunCase
{
    const char *name;
    std::vector<int> bounds;
    std::uint16_t cap;
    std::size_t drawn; // how many bounds keep the product at most the cap

    friend void PrintTo(const RunCase &r, std::ostream *os) { *os << r.name; }
};

class EveryWordOfARun : public testing::TestWithParam<RunCase>
{
};

TEST_P(EveryWordOfARun, KeepsTheSameNumberOfWordsForEveryOutcome)
{
    const RunCase &r = GetParam();
    std::uint32_t product = 1;
    for (std::size_t k = 0; k < r.drawn; ++k)
        product *= std::uint32_t(r.bounds[k]);
    std::vector<std::uint32_t> counts(product, 0);
    std::uint32_t dropped = 0;
    for (std::uint32_t word = 0; word < wordCount; ++word) {
        std::vector<int> out(r.bounds.size(), -1);
        const std::size_t n =
            drawFromOneWord<std::uint16_t, std::uint32_t>(std::uint16_t(word), r.cap, r.bounds, out.data());
        if (n == 0) {
            ++dropped;
            continue;
        }
        ASSERT_EQ(n, r.drawn) << "word " << word;
        std::uint32_t cell = 0;
        for (std::size_t k = 0; k < n; ++k) {
            ASSERT_GE(out[k], 0);
            ASSERT_LT(out[k], r.bounds[k]);
            cell = cell * std::uint32_t(r.bounds[k]) + std::uint32_t(out[k]);
        }
        counts[cell]++;
    }
    EXPECT_EQ(dropped, wordCount % product);
    for (std::uint32_t cell = 0; cell < product; ++cell)
        ASSERT_EQ(counts[cell], wordCount / product) << "outcome " << cell;
}

// Worked out once, the run takes the same bounds and keeps, drops and draws the same for every word.
TEST_P(EveryWordOfARun, PlannedRunDrawsWhatTheRunDraws)
{
    const RunCase &r = GetParam();
    const std::vector<WordRun<std::uint16_t>> runs = planWordRuns<std::uint16_t, std::uint32_t>(r.bounds, r.cap);
    ASSERT_FALSE(runs.empty());
    ASSERT_EQ(runs.front().end, r.drawn);
    for (std::uint32_t word = 0; word < wordCount; ++word) {
        std::vector<int> out(r.bounds.size(), -1);
        std::vector<int> planned(r.bounds.size(), -1);
        const std::size_t n =
            drawFromOneWord<std::uint16_t, std::uint32_t>(std::uint16_t(word), r.cap, r.bounds, out.data());
        const bool kept = drawPlannedRun<std::uint16_t, std::uint32_t>(std::uint16_t(word), r.bounds.data(), r.drawn,
                                                                       runs.front().dropBelow, planned.data());
        ASSERT_EQ(kept, n != 0) << "word " << word;
        if (kept) {
            ASSERT_EQ(planned, out) << "word " << word;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, EveryWordOfARun,
                         testing::Values(RunCase{"VowelConsonant", {6, 22, 6, 22}, 4095, 3},
                                         RunCase{"DigitsAndSpecial", {9, 9, 9, 7}, 4095, 3},
                                         RunCase{"Primes", {3, 5, 7, 11, 5}, 4095, 4},
                                         RunCase{"AllWithinTheCap", {6, 22, 9}, 60000, 3},
                                         RunCase{"Twos", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 4096, 12},
                                         RunCase{"PowerOfTwoAfterOdd", {3, 8, 16, 5, 3}, 4095, 4},
                                         RunCase{"OneBoundAtTheCap", {4095, 2}, 4095, 1}),
                         [](const testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

} // namespace
