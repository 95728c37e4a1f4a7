#include "core/BatchedDraws.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The product code's algorithm on 16-bit words, so every word can be tried: of
// the words that are kept, each outcome of the run must have exactly as many.
constexpr std::uint32_t wordCount = 1u << 16;

struct WordRun
{
    const char *name;
    std::vector<int> bounds;
    std::uint16_t cap;
    std::size_t drawn; // how many bounds keep the product at most the cap

    friend void PrintTo(const WordRun &r, std::ostream *os) { *os << r.name; }
};

class EveryWordOfARun : public testing::TestWithParam<WordRun>
{
};

TEST_P(EveryWordOfARun, KeepsTheSameNumberOfWordsForEveryOutcome)
{
    const WordRun &r = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Bounds, EveryWordOfARun,
                         testing::Values(WordRun{"VowelConsonant", {6, 22, 6, 22}, 4095, 3},
                                         WordRun{"DigitsAndSpecial", {9, 9, 9, 7}, 4095, 3},
                                         WordRun{"Primes", {3, 5, 7, 11, 5}, 4095, 4},
                                         WordRun{"AllWithinTheCap", {6, 22, 9}, 60000, 3},
                                         WordRun{"Twos", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 4096, 12},
                                         WordRun{"PowerOfTwoAfterOdd", {3, 8, 16, 5, 3}, 4095, 4},
                                         WordRun{"OneBoundAtTheCap", {4095, 2}, 4095, 1}),
                         [](const testing::TestParamInfo<WordRun> &info) { return std::string(info.param.name); });

} // namespace
