#include "random/OneAtATimeDraws.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The product code's algorithm on 16-bit words, so every word can be tried:
// of the words that give the same first k numbers, each outcome must keep
// exactly as many as every other.
using SmallDraws = OneAtATimeDraws<std::uint16_t, std::uint32_t, 12>;
constexpr std::uint32_t wordCount = 1u << 16;

struct Sequence
{
    const char *name;
    std::vector<std::uint16_t> bounds;
    std::size_t drawsPerWord; // where the product would pass 2^12

    friend void PrintTo(const Sequence &s, std::ostream *os) { *os << s.name; }
};

class EveryWord : public testing::TestWithParam<Sequence>
{
};

TEST_P(EveryWord, KeepsTheSameNumberOfWordsForEveryOutcome)
{
    const Sequence &s = GetParam();
    // counts[k][cell]: words still kept after draw k + 1, by the numbers they gave.
    std::vector<std::vector<std::uint32_t>> counts;
    std::vector<std::uint32_t> products;
    std::uint32_t product = 1;
    for (std::size_t k = 0; k < s.drawsPerWord; ++k) {
        product *= s.bounds[k];
        products.push_back(product);
        counts.emplace_back(product, 0);
    }

    for (std::uint32_t word = 0; word < wordCount; ++word) {
        SmallDraws draws;
        draws.start(static_cast<std::uint16_t>(word));
        std::uint32_t cell = 0;
        for (std::size_t k = 0; k < s.bounds.size(); ++k) {
            std::uint16_t r = 0;
            if (!draws.draw(s.bounds[k], r))
                break; // dropped, or spent at the cap: the counts below tell which
            ASSERT_LT(k, s.drawsPerWord) << "word " << word << " served past the cap";
            ASSERT_LT(r, s.bounds[k]);
            cell = cell * s.bounds[k] + r;
            counts[k][cell]++;
        }
    }

    for (std::size_t k = 0; k < counts.size(); ++k) {
        const std::uint32_t expected = wordCount / products[k] - static_cast<std::uint32_t>(k);
        for (std::uint32_t cell = 0; cell < products[k]; ++cell)
            ASSERT_EQ(counts[k][cell], expected) << "draw " << k + 1 << ", outcome " << cell;
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, EveryWord,
                         testing::Values(Sequence{"VowelConsonant", {6, 22, 6, 22}, 3},
                                         Sequence{"Digits", {9, 9, 9, 7}, 3}, Sequence{"Primes", {3, 5, 7, 11, 5}, 4},
                                         Sequence{"Twos", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 12},
                                         Sequence{"PowerOfTwoAfterOdd", {3, 8, 16, 5, 3}, 4},
                                         Sequence{"Mixed", {2, 3, 4, 5, 6, 7}, 5},
                                         Sequence{"LargestBound", {4096, 2}, 1},
                                         Sequence{"OddNearTheCap", {4095, 2}, 1}),
                         [](const testing::TestParamInfo<Sequence> &info) { return std::string(info.param.name); });

TEST(OneAtATimeDraws, NeedsAWordFirstAndAgainOnceEnded)
{
    SmallDraws draws;
    std::uint16_t r = 0;
    EXPECT_FALSE(draws.draw(6, r));
    draws.start(0xffff);
    EXPECT_TRUE(draws.draw(6, r));
    EXPECT_EQ(r, 5);
    draws.end();
    EXPECT_FALSE(draws.draw(6, r));

    // Spent at the cap, the word stays spent even for a bound that would fit.
    draws.start(0xffff);
    EXPECT_TRUE(draws.draw(2048, r));
    EXPECT_FALSE(draws.draw(4, r));
    EXPECT_FALSE(draws.draw(2, r));
}

} // namespace
