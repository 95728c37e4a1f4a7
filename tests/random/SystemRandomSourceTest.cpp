#include "random/SystemRandomSource.h"
#include "FailingByteSource.h"
#include "ScriptedByteSource.h"
#include "random/KernelByteSource.h"
#include "random/RandomUnavailable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

__extension__ using Wide = unsigned __int128;
constexpr std::size_t wordsPerBlock = SystemRandomSource::blockSize / 8;
constexpr std::uint64_t allOnes = ~std::uint64_t{0}; // gives n - 1 at every draw and is never dropped

// The highest word whose draws below the bounds give these numbers. The
// highest word of an outcome is never dropped.
std::uint64_t wordFor(std::initializer_list<std::pair<int, int>> draws)
{
    Wide cell = 0;
    Wide product = 1;
    for (const auto &[value, bound] : draws) {
        cell = cell * unsigned(bound) + unsigned(value);
        product *= unsigned(bound);
    }
    return static_cast<std::uint64_t>((((cell + 1) << 64) - 1) / product);
}

// One block for each list, the rest of each block filled with allOnes.
std::vector<std::uint64_t> blocks(std::initializer_list<std::vector<std::uint64_t>> starts)
{
    std::vector<std::uint64_t> words;
    for (const std::vector<std::uint64_t> &start : starts) {
        words.insert(words.end(), start.begin(), start.end());
        words.resize(words.size() + wordsPerBlock - start.size(), allOnes);
    }
    return words;
}

bool allZero(std::span<const std::uint8_t> bytes)
{
    for (std::uint8_t b : bytes)
        if (b != 0)
            return false;
    return true;
}

struct WordCase
{
    const char *name;
    std::vector<std::uint64_t> words;
    std::vector<int> bounds;
    std::vector<int> expected;

    friend void PrintTo(const WordCase &c, std::ostream *os) { *os << c.name; }
};

class ScriptedWords : public testing::TestWithParam<WordCase>
{
};

TEST_P(ScriptedWords, DrawExactlyTheseNumbers)
{
    const WordCase &c = GetParam();
    ScriptedByteSource bytes(blocks({c.words}));
    SystemRandomSource random(bytes);
    std::vector<int> drawn;
    for (int bound : c.bounds)
        drawn.push_back(random.drawBelow(bound));
    EXPECT_EQ(drawn, c.expected);
    EXPECT_EQ(bytes.fills, std::vector<std::size_t>{SystemRandomSource::blockSize});
}

// 2^64 mod 22 = 16 and 2^64 mod 132 = 16: the outcome 0 has one word more than
// it may keep at the first draw, and one more still at the second.
INSTANTIATE_TEST_SUITE_P(
    Draws, ScriptedWords,
    testing::Values(
        WordCase{
            "SeveralNumbersFromOneWord", {wordFor({{3, 6}, {17, 22}, {5, 9}, {0, 7}})}, {6, 22, 9, 7}, {3, 17, 5, 0}},
        WordCase{"LowestWordOfAnOutcomeIsSkippedNotFoldedIn", {0, wordFor({{21, 22}})}, {22}, {21}},
        WordCase{"NextWordIsKept", {1}, {22}, {0}},
        WordCase{"SecondDrawDropsOneWordMore", {1, wordFor({{20, 22}})}, {6, 22}, {0, 20}},
        WordCase{"AboveTheDroppedWordsAllIsKept", {2}, {6, 22}, {0, 0}},
        WordCase{"PowerOfTwoDropsNothing", {0, allOnes}, {1 << 30}, {0}},
        WordCase{"WordEndsBeforeTheProductPassesTwoToThe52",
                 {allOnes, wordFor({{0, 22}, {1, 6}})},
                 {6, 22, 6, 22, 6, 22, 6, 22, 6, 22, 6, 22, 6, 22, 6, 22, 6},
                 {5, 21, 5, 21, 5, 21, 5, 21, 5, 21, 5, 21, 5, 21, 5, 0, 1}},
        // 2^40 * (2^30 + 1) wraps round to 2^40, far below the cap.
        WordCase{"ProductPastSixtyFourBitsTakesANewWord",
                 {allOnes, wordFor({{7, (1 << 30) + 1}})},
                 {1 << 20, 1 << 20, (1 << 30) + 1},
                 {(1 << 20) - 1, (1 << 20) - 1, 7}},
        WordCase{
            "LargeBoundsTakeAWordEach", {std::uint64_t{3} << 34, std::uint64_t{7} << 34}, {1 << 30, 1 << 30}, {3, 7}},
        WordCase{"BoundOneSpendsNothing", {wordFor({{4, 9}, {8, 9}})}, {1, 9, 1, 9}, {0, 4, 0, 8}},
        WordCase{"LargestBound", {wordFor({{INT_MAX - 1, INT_MAX}})}, {INT_MAX}, {INT_MAX - 1}}),
    [](const testing::TestParamInfo<WordCase> &info) { return std::string(info.param.name); });

// Bounds planned once draw what the bounds themselves draw, word for word: the lines'
// bounds of a default and of a long recipe, with bounds of 1 and large ones between.
// Words of 0 are dropped by every run whose product is no power of two; the others
// come from a fixed generator, drops among them included.
TEST(SystemRandomSource, PlannedDrawsAreThoseOfTheBoundsThemselves)
{
    const std::vector<int> defaultLine = {6, 22, 6, 22, 6, 22, 6, 22};
    const std::vector<int> longLine = {6, 22, 6, 22, 6, 22, 6, 22, 6, 22, 6, 22, 6, 22, 9, 9, 9, 9, 9, 7};
    const std::vector<int> mixed = {1, 9, 1 << 30, 1, 7, INT_MAX, 22, 2, 2, 2, 1, 6};
    std::vector<std::uint64_t> words;
    std::uint64_t state = 88172645463325252u;
    for (std::size_t i = 0; i < 12 * wordsPerBlock; ++i) {
        state ^= state << 13; // xorshift64
        state ^= state >> 7;
        state ^= state << 17;
        words.push_back(i % 5 == 0 ? 0 : state);
    }
    for (const std::vector<int> *line : {&defaultLine, &longLine, &mixed}) {
        std::vector<int> bounds;
        for (int i = 0; i < 16; ++i)
            bounds.insert(bounds.end(), line->begin(), line->end());
        ScriptedByteSource plainBytes(words);
        ScriptedByteSource plannedBytes(words);
        SystemRandomSource plain(plainBytes);
        SystemRandomSource planned(plannedBytes);
        const SystemRandomSource::DrawPlan plan = SystemRandomSource::planDraws(bounds);
        for (int round = 0; round < 20; ++round) {
            std::vector<int> expected(bounds.size(), -1);
            std::vector<int> drawn(bounds.size(), -1);
            plain.drawEach(bounds, expected.data());
            planned.drawEach(plan, drawn.data());
            ASSERT_EQ(drawn, expected) << "line of " << line->size() << ", round " << round;
        }
        // Both read as many words: the next one is the same.
        EXPECT_EQ(planned.drawBelow(1 << 30), plain.drawBelow(1 << 30)) << "line of " << line->size();
    }
}

TEST(SystemRandomSource, PlanRefusesBoundsBelowOne)
{
    const int bounds[] = {6, 0, 22};
    EXPECT_THROW(SystemRandomSource::planDraws(bounds), std::invalid_argument);
}

TEST(SystemRandomSource, RefillsInBlocksWhenTheBufferIsUsedUp)
{
    std::vector<std::uint64_t> words;
    for (std::uint64_t k = 0; k < 2 * wordsPerBlock; ++k)
        words.push_back(k << 34); // a draw below 2^30 takes one word and gives k
    ScriptedByteSource bytes(words);
    SystemRandomSource random(bytes);
    for (int k = 0; k < int(wordsPerBlock); ++k)
        ASSERT_EQ(random.drawBelow(1 << 30), k);
    EXPECT_EQ(bytes.fills, std::vector<std::size_t>{SystemRandomSource::blockSize});
    EXPECT_EQ(random.drawBelow(1 << 30), int(wordsPerBlock));
    EXPECT_EQ(bytes.fills, (std::vector<std::size_t>{SystemRandomSource::blockSize, SystemRandomSource::blockSize}));
}

TEST(SystemRandomSource, ReinitialiseWipesWhatIsBufferedAndReadsAfresh)
{
    ScriptedByteSource bytes(blocks({{wordFor({{1, 6}, {2, 6}}), wordFor({{3, 8}})}, {wordFor({{5, 8}})}}));
    SystemRandomSource random(bytes);
    EXPECT_EQ(random.drawBelow(6), 1);
    random.reinitialise();
    EXPECT_TRUE(allZero(bytes.lastFill)); // the buffer, still holding most of the first block
    // Neither the rest of the first word (2) nor the next buffered one (3), nor a wiped
    // zero word (0, kept for a power of two), but the first word of a fresh block.
    EXPECT_EQ(random.drawBelow(8), 5);
    EXPECT_EQ(bytes.fills.size(), 2u);
}

TEST(SystemRandomSource, DestructionWipesTheBuffer)
{
    ScriptedByteSource bytes(blocks({{wordFor({{1, 6}})}}));
    alignas(SystemRandomSource) unsigned char storage[sizeof(SystemRandomSource)];
    auto *random = new (storage) SystemRandomSource(bytes);
    EXPECT_EQ(random->drawBelow(6), 1);
    ASSERT_FALSE(allZero(bytes.lastFill));
    random->~SystemRandomSource();
    EXPECT_TRUE(allZero(bytes.lastFill));
}

TEST(SystemRandomSource, RejectsBoundsBelowOne)
{
    ScriptedByteSource bytes({});
    SystemRandomSource random(bytes);
    EXPECT_THROW(random.drawBelow(0), std::invalid_argument);
    EXPECT_THROW(random.drawBelow(-3), std::invalid_argument);
    EXPECT_TRUE(bytes.fills.empty());
}

// A bound of 0 would leave a run nothing to divide by.
TEST(SystemRandomSource, DrawEachRefusesBoundsBelowOneBeforeItDraws)
{
    ScriptedByteSource bytes({});
    SystemRandomSource random(bytes);
    const int bounds[] = {6, 0, 22};
    int out[3];
    EXPECT_THROW(random.drawEach(bounds, out), std::invalid_argument);
    EXPECT_TRUE(bytes.fills.empty());
}

TEST(SystemRandomSource, BoundOneNeedsNoBytes)
{
    ScriptedByteSource bytes({});
    SystemRandomSource random(bytes);
    EXPECT_EQ(random.drawBelow(1), 0);
    EXPECT_TRUE(bytes.fills.empty());
}

// A draw below 1 leaves the current word as it was. The lowest words that give 3
// and then 5 below 9 are where drops are decided: each must come out the same
// with a draw below 1 between the two.
TEST(SystemRandomSource, BoundOneLeavesTheWordAsItWas)
{
    const Wide cell = 3 * 9 + 5;
    const auto lowest = static_cast<std::uint64_t>(((cell << 64) + 80) / 81);
    for (std::uint64_t k = 0; k < 4; ++k) {
        const std::vector<std::uint64_t> words = blocks({{lowest + k}});
        ScriptedByteSource plainBytes(words);
        ScriptedByteSource withOneBytes(words);
        SystemRandomSource plain(plainBytes);
        SystemRandomSource withOne(withOneBytes);
        const int first = plain.drawBelow(9);
        const int second = plain.drawBelow(9);
        EXPECT_EQ(withOne.drawBelow(9), first) << k;
        EXPECT_EQ(withOne.drawBelow(1), 0) << k;
        EXPECT_EQ(withOne.drawBelow(9), second) << k;
    }
}

TEST(SystemRandomSource, FailureOfTheByteSourceReachesTheCaller)
{
    ScriptedByteSource bytes({});
    SystemRandomSource random(bytes);
    EXPECT_THROW(random.drawBelow(6), std::out_of_range);
}

struct FailureCase
{
    const char *name;
    int error;
    const char *message;

    friend void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
};

class ByteSourceFailures : public testing::TestWithParam<FailureCase>
{
};

// The user reads the message in German whatever the locale, and a failed fill
// hands out nothing: not the scribbled bytes, not a wiped buffer of zeros.
TEST_P(ByteSourceFailures, ReachTheCallerInGermanEveryTime)
{
    const FailureCase &c = GetParam();
    FailingByteSource bytes(c.error);
    SystemRandomSource random(bytes);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            random.drawBelow(8); // a power of two keeps a zero word: a wiped buffer would give 0s
            ADD_FAILURE() << "draw " << attempt << " gave a number";
        } catch (const RandomUnavailable &failure) {
            EXPECT_STREQ(failure.what(), c.message);
            EXPECT_EQ(failure.error(), c.error);
        }
        EXPECT_TRUE(allZero(bytes.lastFill)) << "what the cut-short fill left";
    }
    EXPECT_EQ(bytes.fills, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ByteSourceFailures,
    testing::Values(FailureCase{"NoSuchSystemCall", ENOSYS,
                                "Keine Zufallszahlen verfügbar: Funktion nicht implementiert"},
                    FailureCase{"ForbiddenBySeccomp", EPERM, "Keine Zufallszahlen verfügbar: Vorgang nicht zulässig"},
                    FailureCase{"InputOutput", EIO, "Keine Zufallszahlen verfügbar: Eingabe-/Ausgabefehler"},
                    FailureCase{"UnknownToUs", 4000, "Keine Zufallszahlen verfügbar: Systemfehler 4000"}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

#ifndef _WIN32
// The kernel's source reports its failure as the system error the random
// source turns into words: here getrandom's own, for bytes it may not write.
TEST(KernelByteSource, FailureIsTheSystemsError)
{
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    void *unwritable = ::mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(unwritable, MAP_FAILED);
    try {
        KernelByteSource::instance().fill({static_cast<std::uint8_t *>(unwritable), 16});
        ADD_FAILURE() << "getrandom wrote into a page without access";
    } catch (const std::system_error &failure) {
        EXPECT_EQ(failure.code().value(), EFAULT);
    }
    ::munmap(unwritable, page);
}
#endif

// The kernel's bytes: the spread over the values must pass Pearson's chi-square
// test. Bounds that divide 256 and bounds that do not, and one beyond a byte.
class KernelDraws : public testing::TestWithParam<int>
{
};

TEST_P(KernelDraws, SpreadEvenlyBelowTheBound)
{
    const int n = GetParam();
    SystemRandomSource random;
    const long perValue = 20000;
    const long draws = perValue * n;
    std::vector<long> counts(static_cast<std::size_t>(n));
    for (long i = 0; i < draws; ++i) {
        const int r = random.drawBelow(n);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, n);
        counts[static_cast<std::size_t>(r)]++;
    }
    double statistic = 0;
    for (long c : counts)
        statistic += double(c - perValue) * double(c - perValue) / double(perValue);
    // Chance < 1e-10 per bound: Laurent-Massart, P(chi2_k >= k + 2*sqrt(k*x) + 2x) <= e^-x with x = ln 1e10, k = n - 1.
    const double k = n - 1;
    const double x = std::log(1e10);
    const double bound = k + 2 * std::sqrt(k * x) + 2 * x;
    // A byte % 22 (+3.1 %/-5.5 %) adds draws * 0.00171 = 752 to the statistic for n = 22, 12 sd above its bound of 111.
    EXPECT_LT(statistic, bound) << "chi-square over " << n << " values";
}

INSTANTIATE_TEST_SUITE_P(Bounds, KernelDraws, testing::Values(2, 6, 7, 9, 22, 300),
                         [](const testing::TestParamInfo<int> &info) { return "Below" + std::to_string(info.param); });

} // namespace
