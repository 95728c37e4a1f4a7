#include "core/Strength.h"

#include "core/PasswordRule.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The Shannon entropy of one draw, each character at the share of the draws that give it.
double drawBits(const CharacterDraw &draw)
{
    const std::string_view byDraw = draw.byDraw;
    double bits = 0;
    for (std::size_t i = 0; i < byDraw.size(); ++i) {
        if (byDraw.find(byDraw[i]) != i)
            continue; // counted where it first stands
        const double chance = double(std::count(byDraw.begin(), byDraw.end(), byDraw[i])) / double(byDraw.size());
        bits -= chance * std::log2(chance);
    }
    return bits;
}

const double digitBits = drawBits(PasswordRule::digit);
const double specialBits = drawBits(PasswordRule::special);

} // namespace

double passwordEntropyBits(const PasswordRecipe &recipe)
{
    const int special = recipe.special ? 1 : 0;
    const int digits = std::max(0, recipe.digits);
    double bits = digits * digitBits + special * specialBits;
    for (int i = 0; i < PasswordRule::letterCount(recipe); ++i)
        bits += drawBits(PasswordRule::letterAt(std::size_t(i)));
    return bits;
}
