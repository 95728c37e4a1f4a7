#include "generator/SystemRandomSource.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Bounds that divide 256 and bounds that do not, plus one beyond a byte:
// a modulo bias would show up as an uneven spread within the generous bound.
class UniformDraws : public testing::TestWithParam<int>
{
};

TEST_P(UniformDraws, SpreadEvenlyBelowTheBound)
{
    const int n = GetParam();
    SystemRandomSource random;
    std::vector<int> counts(static_cast<std::size_t>(n));
    const int perValue = 20000;
    for (int i = 0; i < n * perValue; ++i) {
        const int r = random.drawBelow(n);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, n);
        counts[static_cast<std::size_t>(r)]++;
    }
    for (int v = 0; v < n; ++v)
        EXPECT_NEAR(counts[static_cast<std::size_t>(v)], perValue, perValue * 0.06) << "value " << v;
}

INSTANTIATE_TEST_SUITE_P(Bounds, UniformDraws, testing::Values(1, 2, 6, 7, 9, 22, 300));

TEST(SystemRandomSource, RejectsBoundsBelowOne)
{
    SystemRandomSource random;
    EXPECT_THROW(random.drawBelow(0), std::invalid_argument);
    EXPECT_THROW(random.drawBelow(-3), std::invalid_argument);
}

TEST(SystemRandomSource, ReinitialisedSourcesDoNotRepeat)
{
    SystemRandomSource random;
    std::vector<int> first, second;
    for (int i = 0; i < 64; ++i)
        first.push_back(random.drawBelow(256));
    random.reinitialise();
    for (int i = 0; i < 64; ++i)
        second.push_back(random.drawBelow(256));
    EXPECT_NE(first, second); // equal with a chance of 2^-512
}

} // namespace
