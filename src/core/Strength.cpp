#include "core/Strength.h"

#include "core/CharacterSets.h"

#include <algorithm>
#include <cmath>

namespace {

// A draw over n values where one character takes two of them (a draw of 0
// doubles "e" or "j"): n - 2 characters at 1/n and one at 2/n.
double doubledDrawBits(double n)
{
    return std::log2(n) - 2.0 / n;
}

const double vowelBits = doubledDrawBits(static_cast<double>(Vokale.size() + 1));
const double consonantBits = doubledDrawBits(static_cast<double>(Konsonanten.size() + 1));
const double digitBits = std::log2(9.0); // 0 to 8, never a 9
const double specialBits = std::log2(static_cast<double>(Sonderliste.size()));

} // namespace

double passwordEntropyBits(const PasswordRecipe &recipe)
{
    const int special = recipe.special ? 1 : 0;
    const int digits = std::max(0, recipe.digits);
    const int letters = std::max(0, recipe.length - special - digits);
    // The letters alternate, starting with a vowel.
    const int vowels = (letters + 1) / 2;
    const int consonants = letters / 2;
    return vowels * vowelBits + consonants * consonantBits + digits * digitBits + special * specialBits;
}
