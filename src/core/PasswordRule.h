#pragma once

#include "core/CharacterSets.h"
#include "core/PasswordRecipe.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

// What each draw of a password gives, written once: the composition takes its bounds
// and its characters from here, the strength its chances.

// A draw below bound() gives the character at that place of byDraw; a character
// standing twice is twice as likely.
struct CharacterDraw
{
    std::string_view byDraw;

    constexpr int bound() const { return static_cast<int>(byDraw.size()); }
};

namespace PasswordRule {

namespace Detail {

// One draw more than the set has: a draw of 0 doubles a fixed character, counted from 1.
template <std::size_t size>
constexpr std::array<char, size + 1> zeroDoubling(std::string_view set, std::size_t zeroGives)
{
    std::array<char, size + 1> byDraw{};
    byDraw[0] = set[zeroGives - 1];
    std::copy_n(set.begin(), size, byDraw.begin() + 1);
    return byDraw;
}

// ASCII's upper case, never the locale's.
template <std::size_t size>
constexpr std::array<char, size> upperCase(std::string_view set)
{
    std::array<char, size> byDraw{};
    std::transform(set.begin(), set.begin() + size, byDraw.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return byDraw;
}

template <std::size_t size>
constexpr CharacterDraw drawOf(const std::array<char, size> &byDraw)
{
    return {{byDraw.data(), byDraw.size()}};
}

inline constexpr auto vowelByDraw = zeroDoubling<Vokale.size()>(Vokale, 2); // 0 gives "e"
inline constexpr auto consonantByDraw = zeroDoubling<Konsonanten.size()>(Konsonanten, 7); // 0 gives "j"

} // namespace Detail

// The letters take these in turn, from the first letter on.
inline constexpr std::array<CharacterDraw, 2> letterCycle{Detail::drawOf(Detail::vowelByDraw),
                                                          Detail::drawOf(Detail::consonantByDraw)};
inline constexpr CharacterDraw digit{"012345678"}; // never a 9
inline constexpr CharacterDraw special{Sonderliste};

// The capital switch raises the first letter: its draws in upper case.
namespace Detail {
inline constexpr auto capitalByDraw = upperCase<letterCycle[0].byDraw.size()>(letterCycle[0].byDraw);
}
inline constexpr CharacterDraw capital = Detail::drawOf(Detail::capitalByDraw);

constexpr const CharacterDraw &letterAt(std::size_t position)
{
    return letterCycle[position % letterCycle.size()];
}

// The letters take what the digits and the special character leave of the length;
// with no room left there are none.
constexpr int letterCount(const PasswordRecipe &recipe)
{
    return std::max(recipe.length - (recipe.special ? 1 : 0) - recipe.digits, 0);
}

} // namespace PasswordRule
