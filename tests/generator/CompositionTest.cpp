#include "generator/CharacterSets.h"
#include "generator/Composition.h"
#include "generator/SystemRandomSource.h"
#include "ScriptedRandomSource.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct ScriptedCase
{
    const char *name;
    PasswordSettings settings;
    std::vector<int> script;
    std::vector<int> expectedBounds; // the draw order: letters, digits, special
    std::string expected;
};

class ScriptedComposition : public testing::TestWithParam<ScriptedCase>
{
};

TEST_P(ScriptedComposition, DrawsInOrderAndMapsEachDraw)
{
    const ScriptedCase &c = GetParam();
    ScriptedRandomSource random(c.script);
    EXPECT_EQ(composePassword(c.settings, random), c.expected);
    EXPECT_EQ(random.bounds, c.expectedBounds);
    EXPECT_EQ(random.reinitialisations, 0);
}

// settings: length, digits, special, capital, digitsFirst
INSTANTIATE_TEST_SUITE_P(
    Shapes, ScriptedComposition,
    testing::Values(
        ScriptedCase{"EightLettersAlternating", {8, 0, false, false, false},
                     {1, 1, 2, 2, 3, 3, 4, 4}, {6, 22, 6, 22, 6, 22, 6, 22}, "abecidof"},
        ScriptedCase{"ZeroIsEAtVowelsAndJAtConsonants", {4, 0, false, false, false},
                     {0, 0, 5, 21}, {6, 22, 6, 22}, "ejuz"},
        ScriptedCase{"SpecialClosesLettersDigitsBehind", {8, 3, true, false, false},
                     {1, 1, 1, 1, 0, 4, 8, 6}, {6, 22, 6, 22, 9, 9, 9, 7}, "abab$048"},
        ScriptedCase{"CapitalAndDigitsFirst", {8, 3, false, true, true},
                     {4, 2, 3, 3, 5, 7, 0, 1}, {6, 22, 6, 22, 6, 9, 9, 9}, "701Ocidu"},
        ScriptedCase{"OneLetterSpecialThreeDigits", {5, 3, true, false, false},
                     {3, 1, 2, 3, 1}, {6, 9, 9, 9, 7}, "i#123"},
        ScriptedCase{"NoLettersCapitalLeavesSpecial", {4, 3, true, true, false},
                     {0, 1, 2, 4}, {9, 9, 9, 7}, "%012"},
        ScriptedCase{"LetterCountBelowZeroIsLongerThanLength", {3, 3, true, false, false},
                     {8, 8, 8, 0}, {9, 9, 9, 7}, "!888"},
        ScriptedCase{"EmptyLetterPartWithCapitalGivesDigitsAlone", {3, 3, false, true, false},
                     {0, 4, 8}, {9, 9, 9}, "048"},
        ScriptedCase{"DigitsFirstWithoutDigitsChangesNothing", {3, 0, false, false, true},
                     {1, 1, 1}, {6, 22, 6}, "aba"},
        ScriptedCase{"DigitsFirstPutsDigitsBeforeSpecialLetters", {5, 2, true, false, true},
                     {2, 2, 3, 4, 2}, {6, 22, 9, 9, 7}, "34ec*"}),
    [](const testing::TestParamInfo<ScriptedCase> &info) { return std::string(info.param.name); });

TEST(Composition, AppendKeepsWhatIsThere)
{
    ScriptedRandomSource random({1, 1, 1, 4, 5});
    std::string out = "x\n";
    appendPassword(out, {5, 2, false, true, true}, random); // the capital and the digits go to the new part
    EXPECT_EQ(out, "x\n45Aba");
}

// With the real source: every shape holds, whatever was drawn.
TEST(Composition, ShapeHoldsForEverySetting)
{
    SystemRandomSource random;
    for (int length = 3; length <= 20; ++length) {
        for (int digits = 0; digits <= std::min(5, length); ++digits) {
            for (int flags = 0; flags < 8; ++flags) {
                const PasswordSettings s{length, digits, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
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
                    const std::string_view set = i % 2 == 0 ? Vokale : Konsonanten;
                    ASSERT_NE(set.find(c), std::string_view::npos) << pw;
                }
                if (s.special) {
                    ASSERT_NE(Sonderliste.find(letterPart.back()), std::string_view::npos) << pw;
                }
            }
        }
    }
}

// 600,000 vowel and consonant draws, 500,000 digit draws; the bounds below are checked per character.
TEST(Composition, CharacterChancesFollowTheDraws)
{
    SystemRandomSource random;
    std::map<char, int> vowels, consonants, digits;
    const int passwords = 100000;
    for (int i = 0; i < passwords; ++i) {
        const std::string pw = composePassword({17, 5, false, false, false}, random);
        for (int p = 0; p < 12; ++p)
            (p % 2 == 0 ? vowels : consonants)[pw[static_cast<std::size_t>(p)]]++;
        for (int p = 12; p < 17; ++p)
            digits[pw[static_cast<std::size_t>(p)]]++;
    }
    // Chance < 1e-13: Bernstein, 2exp(-N b^2/(2p(1-p) + 2b/3)) per character, at most 2e-14 ("j"), summed over 35.
    const double vowelDraws = passwords * 6.0;
    for (char c : Vokale) {
        const double share = vowels[c] / vowelDraws;
        EXPECT_NEAR(share, c == 'e' ? 2.0 / 6 : 1.0 / 6, 0.005) << c;
    }
    const double consonantDraws = passwords * 6.0;
    for (char c : Konsonanten) {
        const double share = consonants[c] / consonantDraws;
        EXPECT_NEAR(share, c == 'j' ? 2.0 / 22 : 1.0 / 22, 0.003) << c;
    }
    const double digitDraws = passwords * 5.0;
    EXPECT_EQ(digits.count('9'), 0u);
    for (char c = '0'; c <= '8'; ++c)
        EXPECT_NEAR(digits[c] / digitDraws, 1.0 / 9, 0.004) << c;
}

} // namespace
