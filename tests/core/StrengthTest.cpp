#include "core/Strength.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bits per position, worked out by hand from the composition's chances:
//   vowel      "e" 2/6, a i o u 1/6 each:  log2 6 - 1/3       = 2.251629
//   consonant  "j" 2/22, the rest 1/22:    log2 22 - 2/22     = 4.368523
//   digit      0..8 uniform:               log2 9             = 3.169925
//   special    7 uniform:                  log2 7             = 2.807355
struct StrengthCase
{
    const char *name;
    PasswordRecipe recipe; // length, digits, special, capital, digitsFirst
    double bits;
};

class Strength : public testing::TestWithParam<StrengthCase>
{
};

TEST_P(Strength, Entropy)
{
    const StrengthCase &c = GetParam();
    EXPECT_NEAR(passwordEntropyBits(c.recipe), c.bits, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Settings, Strength,
                         testing::Values(
                             // 4 vowels + 4 consonants
                             StrengthCase{"Defaults", {8, 0, false, false, false}, 26.4806},
                             // 2 vowels + 1 consonant
                             StrengthCase{"Shortest", {3, 0, false, false, false}, 8.8718},
                             // 5 vowels + 4 consonants + 2 digits + special
                             StrengthCase{"Mixed", {12, 2, true, false, false}, 37.8794},
                             // 6 + 6 letters and 7 + 6 letters
                             StrengthCase{"JustWeak", {12, 0, false, false, false}, 39.7209},
                             StrengthCase{"JustMedium", {13, 0, false, false, false}, 41.9725},
                             // 6 vowels + 5 consonants + 3 digits
                             StrengthCase{"Digits", {14, 3, false, false, false}, 44.8622},
                             // 9 + 9 letters and 10 + 9 letters
                             StrengthCase{"JustMediumHigh", {18, 0, false, false, false}, 59.5814},
                             StrengthCase{"JustStrong", {19, 0, false, false, false}, 61.8330},
                             // 10 vowels + 9 consonants + special
                             StrengthCase{"LongestWithSpecial", {20, 0, true, false, false}, 64.6403},
                             // 7 + 7 letters + 5 digits + special; capital and digit place change nothing
                             StrengthCase{"Everything", {20, 5, true, false, false}, 64.9980},
                             StrengthCase{"EverythingCapitalFirst", {20, 5, true, true, true}, 64.9980},
                             // more digits than room: no letters, yet every digit and the special are drawn
                             StrengthCase{"NoRoomForLetters", {3, 5, true, false, false}, 18.6570},
                             StrengthCase{"OnlyDigits", {5, 5, false, false, false}, 15.8496}),
                         [](const testing::TestParamInfo<StrengthCase> &info) { return std::string(info.param.name); });

} // namespace
