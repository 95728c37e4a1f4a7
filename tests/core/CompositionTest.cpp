#include "core/Composition.h"
#include "ScriptedRandomSource.h"
#include "random/ScriptedByteSource.h"
#include "random/SystemRandomSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The character sets as the tests know them, apart from the code's own.
constexpr std::string_view vowels = "aeiou";
constexpr std::string_view consonants = "bcdfghjklmnpqrstvwxyz";
constexpr std::string_view specials = "!#*_%&$";

struct ScriptedCase
{
    const char *name;
    PasswordRecipe recipe;
    std::vector<int> script;
    std::vector<int> expectedBounds; // the draw order: letters, digits, special
    std::string expected;
};

class ScriptedComposition : public testing::TestWithParam<ScriptedCase>
{
};

// Through the source's own type (the draws inlined) and through the interface
// (the window's way): the two instantiations must not part.
TEST_P(ScriptedComposition, DrawsInOrderAndMapsEachDraw)
{
    const ScriptedCase &c = GetParam();
    ScriptedRandomSource inlined(c.script);
    EXPECT_EQ(composePassword(c.recipe, inlined), c.expected);
    EXPECT_EQ(inlined.bounds, c.expectedBounds);
    ScriptedRandomSource virtualDraws(c.script);
    EXPECT_EQ(composePassword(c.recipe, static_cast<RandomSource &>(virtualDraws)), c.expected);
    EXPECT_EQ(virtualDraws.bounds, c.expectedBounds);
    EXPECT_EQ(inlined.reinitialisations + virtualDraws.reinitialisations, 0);
}

// recipe: length, digits, special, capital, digitsFirst
INSTANTIATE_TEST_SUITE_P(
    Shapes, ScriptedComposition,
    testing::Values(
        ScriptedCase{"EightLettersAlternating",
                     {8, 0, false, false, false},
                     {1, 1, 2, 2, 3, 3, 4, 4},
                     {6, 22, 6, 22, 6, 22, 6, 22},
                     "abecidof"},
        ScriptedCase{
            "ZeroIsEAtVowelsAndJAtConsonants", {4, 0, false, false, false}, {0, 0, 5, 21}, {6, 22, 6, 22}, "ejuz"},
        ScriptedCase{"SpecialClosesLettersDigitsBehind",
                     {8, 3, true, false, false},
                     {1, 1, 1, 1, 0, 4, 8, 6},
                     {6, 22, 6, 22, 9, 9, 9, 7},
                     "abab$048"},
        ScriptedCase{"CapitalAndDigitsFirst",
                     {8, 3, false, true, true},
                     {4, 2, 3, 3, 5, 7, 0, 1},
                     {6, 22, 6, 22, 6, 9, 9, 9},
                     "701Ocidu"},
        ScriptedCase{
            "OneLetterSpecialThreeDigits", {5, 3, true, false, false}, {3, 1, 2, 3, 1}, {6, 9, 9, 9, 7}, "i#123"},
        ScriptedCase{"NoLettersCapitalLeavesSpecial", {4, 3, true, true, false}, {0, 1, 2, 4}, {9, 9, 9, 7}, "%012"},
        ScriptedCase{
            "LetterCountBelowZeroIsLongerThanLength", {3, 3, true, false, false}, {8, 8, 8, 0}, {9, 9, 9, 7}, "!888"},
        ScriptedCase{
            "EmptyLetterPartWithCapitalGivesDigitsAlone", {3, 3, false, true, false}, {0, 4, 8}, {9, 9, 9}, "048"},
        ScriptedCase{
            "DigitsFirstWithoutDigitsChangesNothing", {3, 0, false, false, true}, {1, 1, 1}, {6, 22, 6}, "aba"},
        ScriptedCase{"DigitsFirstPutsDigitsBeforeSpecialLetters",
                     {5, 2, true, false, true},
                     {2, 2, 3, 4, 2},
                     {6, 22, 9, 9, 7},
                     "34ec*"},
        // The bounds themselves: every letter buffered, every digit buffered.
        ScriptedCase{"LongestLengthFillsTheLetterBuffer",
                     {32, 0, false, true, false},
                     std::vector<int>(32, 2),
                     [] {
                         std::vector<int> bounds;
                         for (int i = 0; i < 16; ++i)
                             bounds.insert(bounds.end(), {6, 22});
                         return bounds;
                     }(),
                     "Ecececececececececececececececec"},
        ScriptedCase{"MostDigitsFillTheDigitBuffer",
                     {17, 16, false, false, true},
                     {3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 3, 4, 5, 6},
                     {6, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
                     "0123456780123456i"}),
    [](const testing::TestParamInfo<ScriptedCase> &info) { return std::string(info.param.name); });

// Every number each kind of draw can give, at a place of its kind, against the
// character the rule makes of it ("if r is 0, r becomes 2", counted from 1).
TEST(Composition, EveryDrawGivesItsCharacter)
{
    struct Sweep
    {
        const char *kind;
        PasswordRecipe recipe; // length, digits, special, capital, digitsFirst
        std::size_t draw; // which draw is swept, the others draw 1
        std::size_t place; // where its character lands
        int bound;
        char (*expected)(int r);
    };
    const auto vowel = [](int r) { return vowels[std::size_t(r == 0 ? 2 : r) - 1]; };
    const auto consonant = [](int r) { return consonants[std::size_t(r == 0 ? 7 : r) - 1]; };
    const Sweep sweeps[] = {
        {"first vowel", {3, 0, false, false, false}, 0, 0, 6, vowel},
        {"first consonant", {3, 0, false, false, false}, 1, 1, 22, consonant},
        {"third letter, a vowel", {3, 0, false, false, false}, 2, 2, 6, vowel},
        {"twentieth letter, a consonant", {20, 0, false, false, false}, 19, 19, 22, consonant},
        {"capital first vowel",
         {3, 0, false, true, false},
         0,
         0,
         6,
         [](int r) { return char(vowels[std::size_t(r == 0 ? 2 : r) - 1] - 'a' + 'A'); }},
        {"capital leaves the second letter", {3, 0, false, true, false}, 1, 1, 22, consonant},
        {"digit", {4, 1, false, false, false}, 3, 3, 9, [](int r) { return char('0' + r); }},
        {"digit in front", {4, 1, false, false, true}, 3, 0, 9, [](int r) { return char('0' + r); }},
        {"special character", {4, 0, true, false, false}, 3, 3, 7, [](int r) { return specials[std::size_t(r)]; }},
        {"special character, no letters",
         {3, 3, true, true, false},
         3,
         0,
         7,
         [](int r) { return specials[std::size_t(r)]; }},
    };
    for (const Sweep &s : sweeps) {
        for (int r = 0; r < s.bound; ++r) {
            std::vector<int> script(64, 1);
            script[s.draw] = r;
            ScriptedRandomSource random(script);
            const std::string password = composePassword(s.recipe, random);
            ASSERT_GT(random.bounds.size(), s.draw) << s.kind;
            EXPECT_EQ(random.bounds[s.draw], s.bound) << s.kind;
            EXPECT_EQ(password.at(s.place), s.expected(r)) << s.kind << ", draw " << r << ": " << password;
        }
    }
}

TEST(Composition, AppendKeepsWhatIsThere)
{
    ScriptedRandomSource random({1, 1, 1, 4, 5});
    std::string out = "x\n";
    appendPassword(out, {5, 2, false, true, true}, random); // the capital and the digits go to the new part
    EXPECT_EQ(out, "x\n45Aba");
}

// Beyond the buffers the composition refuses before it draws; at them it composes.
TEST(Composition, RefusesSettingsBeyondItsBounds)
{
    struct Case
    {
        PasswordRecipe recipe;
        bool refused;
    };
    const int longest = CompositionBounds::longestLength;
    const int most = CompositionBounds::mostDigits;
    const Case cases[] = {
        {{longest, 0, false, false, false}, false},       {{longest + 1, 0, false, false, false}, true},
        {{longest + 1, 1, true, false, false}, true}, // not even with fewer letters than the buffer holds
        {{most, most, false, false, false}, false},       {{most + 1, most + 1, false, false, false}, true},
        {{longest, most + 1, false, false, false}, true}, {{8, -1, false, false, false}, true},
    };
    for (const Case &c : cases) {
        ScriptedRandomSource random(std::vector<int>(64, 1));
        if (c.refused) {
            EXPECT_THROW(composePassword(c.recipe, random), std::out_of_range)
                << c.recipe.length << "/" << c.recipe.digits;
            EXPECT_TRUE(random.bounds.empty());
        } else {
            EXPECT_EQ(composePassword(c.recipe, random).size(), std::size_t(c.recipe.length));
        }
    }
}

// The same bytes give the same passwords whichever way the kernel's source is reached.
TEST(Composition, InlinedDrawsOfTheSystemSourceMatchTheInterfaces)
{
    std::vector<std::uint64_t> words;
    std::uint64_t x = 0x9e3779b97f4a7c15u;
    for (std::size_t i = 0; i < 4 * SystemRandomSource::blockSize / 8; ++i)
        words.push_back(x = x * 6364136223846793005u + 1442695040888963407u);
    ScriptedByteSource inlinedBytes(words);
    ScriptedByteSource virtualBytes(words);
    SystemRandomSource inlined(inlinedBytes);
    SystemRandomSource virtualDraws(virtualBytes);
    std::string fast, slow;
    for (int i = 0; i < 1000; ++i) { // more than a block of bytes
        const PasswordRecipe s{3 + i % 18, i % 6, i % 2 == 0, i % 3 == 0, i % 5 == 0};
        appendPassword(fast, s, inlined);
        appendPassword(slow, s, static_cast<RandomSource &>(virtualDraws));
    }
    EXPECT_EQ(fast, slow);
    EXPECT_EQ(inlinedBytes.fills, virtualBytes.fills);
    EXPECT_GE(inlinedBytes.fills.size(), 2u);
}

// With the real source: every shape holds, whatever was drawn.
TEST(Composition, ShapeHoldsForEverySetting)
{
    SystemRandomSource random;
    for (int length = 3; length <= 20; ++length) {
        for (int digits = 0; digits <= std::min(5, length); ++digits) {
            for (int flags = 0; flags < 8; ++flags) {
                const PasswordRecipe s{length, digits, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
                const std::string pw = composePassword(s, random);
                const int special = s.special ? 1 : 0;
                const int letters = std::max(0, length - special - digits);
                ASSERT_EQ(pw.size(), static_cast<std::size_t>(letters + digits + special)) << pw;
                const std::string digitBlock = s.digitsFirst ? pw.substr(0, digits) : pw.substr(pw.size() - digits);
                const std::string letterPart = s.digitsFirst ? pw.substr(digits) : pw.substr(0, pw.size() - digits);
                for (char c : digitBlock)
                    ASSERT_TRUE(c >= '0' && c <= '8') << pw;
                for (int i = 0; i < letters; ++i) {
                    char c = letterPart[static_cast<std::size_t>(i)];
                    if (i == 0 && s.capital) {
                        ASSERT_TRUE(c >= 'A' && c <= 'Z') << pw;
                        c = static_cast<char>(c - 'A' + 'a');
                    }
                    const std::string_view set = i % 2 == 0 ? vowels : consonants;
                    ASSERT_NE(set.find(c), std::string_view::npos) << pw;
                }
                if (s.special) {
                    ASSERT_NE(specials.find(letterPart.back()), std::string_view::npos) << pw;
                }
            }
        }
    }
}

// 600,000 vowel and consonant draws, 500,000 digit draws; the bounds below are checked per character.
TEST(Composition, CharacterChancesFollowTheDraws)
{
    SystemRandomSource random;
    std::map<char, int> vowelCounts, consonantCounts, digitCounts;
    const int passwords = 100000;
    for (int i = 0; i < passwords; ++i) {
        const std::string pw = composePassword({17, 5, false, false, false}, random);
        for (int p = 0; p < 12; ++p)
            (p % 2 == 0 ? vowelCounts : consonantCounts)[pw[static_cast<std::size_t>(p)]]++;
        for (int p = 12; p < 17; ++p)
            digitCounts[pw[static_cast<std::size_t>(p)]]++;
    }
    // Chance < 1e-13: Bernstein, 2exp(-N b^2/(2p(1-p) + 2b/3)) per character, at most 2e-14 ("j"), summed over 35.
    const double vowelDraws = passwords * 6.0;
    for (char c : vowels) {
        const double share = vowelCounts[c] / vowelDraws;
        EXPECT_NEAR(share, c == 'e' ? 2.0 / 6 : 1.0 / 6, 0.005) << c;
    }
    const double consonantDraws = passwords * 6.0;
    for (char c : consonants) {
        const double share = consonantCounts[c] / consonantDraws;
        EXPECT_NEAR(share, c == 'j' ? 2.0 / 22 : 1.0 / 22, 0.003) << c;
    }
    const double digitDraws = passwords * 5.0;
    EXPECT_EQ(digitCounts.count('9'), 0u);
    for (char c = '0'; c <= '8'; ++c)
        EXPECT_NEAR(digitCounts[c] / digitDraws, 1.0 / 9, 0.004) << c;
}

// Several passwords at once draw what one after the other would, in the same order.
TEST(Composition, LinesDrawAsOnePasswordAfterTheOther)
{
    const PasswordRecipe s{6, 2, true, true, true};
    std::vector<int> script;
    for (int i = 0; i < 3 * 6; ++i) // six draws each: three letters, two digits, the special character
        script.push_back(i % 5);
    ScriptedRandomSource together(script);
    ScriptedRandomSource apart(script);
    char room[3 * lineRoom];
    std::string lines = "x\n";
    lines.append(room, PasswordLines<ScriptedRandomSource>(s).write(room, 3, together));
    std::string oneByOne = "x\n";
    for (int i = 0; i < 3; ++i) {
        appendPassword(oneByOne, s, apart);
        oneByOne.push_back('\n');
    }
    EXPECT_EQ(lines, oneByOne);
    EXPECT_EQ(together.bounds, apart.bounds);
}

// The kernel's source draws the lines' numbers in runs from one word each:
// 600,000 vowel and consonant draws, 500,000 digit draws, as in CharacterChancesFollowTheDraws.
TEST(Composition, LinesKeepTheCharacterChances)
{
    SystemRandomSource random;
    std::map<char, int> vowelCounts, consonantCounts, digitCounts;
    const int passwords = 100000;
    char room[passwordsAtOnce * lineRoom];
    const PasswordLines<SystemRandomSource> recipe({17, 5, false, false, false});
    for (int i = 0; i < passwords; i += passwordsAtOnce) {
        const std::string_view lines(room, recipe.write(room, passwordsAtOnce, random));
        ASSERT_EQ(lines.size(), std::size_t(18 * passwordsAtOnce));
        for (std::size_t line = 0; line < lines.size(); line += 18) {
            for (std::size_t p = 0; p < 12; ++p)
                (p % 2 == 0 ? vowelCounts : consonantCounts)[lines[line + p]]++;
            for (std::size_t p = 12; p < 17; ++p)
                digitCounts[lines[line + p]]++;
            ASSERT_EQ(lines[line + 17], '\n');
        }
    }
    // Chance < 1e-13: Bernstein, 2exp(-N b^2/(2p(1-p) + 2b/3)) per character, at most 2e-14 ("j"), summed over 35.
    for (char c : vowels)
        EXPECT_NEAR(vowelCounts[c] / (passwords * 6.0), c == 'e' ? 2.0 / 6 : 1.0 / 6, 0.005) << c;
    for (char c : consonants)
        EXPECT_NEAR(consonantCounts[c] / (passwords * 6.0), c == 'j' ? 2.0 / 22 : 1.0 / 22, 0.003) << c;
    EXPECT_EQ(digitCounts.count('9'), 0u);
    for (char c = '0'; c <= '8'; ++c)
        EXPECT_NEAR(digitCounts[c] / (passwords * 5.0), 1.0 / 9, 0.004) << c;
}

} // namespace
