#pragma once

#include "generator/CharacterSets.h"
#include "settings/Settings.h"
#include "generator/RandomSource.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The composition of one password, a template over its random source so that the
// caller chooses how the draws are reached: RandomSource for any source (the window,
// whose tests bring their own), a final source's own type for draws inlined into the
// letter loop (the command line's writer with the kernel's source).

namespace CompositionBounds {
// The letters and the digits wait in buffers of these sizes, so a setting beyond
// them is refused (std::out_of_range). The window's and the command line's ranges
// (length 3..20, digits 0..5) stay well inside.
inline constexpr int longestLength = 32;
inline constexpr int mostDigits = 16;
} // namespace CompositionBounds

namespace CompositionDetail {

// One draw more than the set has: a draw of 0 doubles up a fixed character,
// counted from 1 ("e", the 2nd vowel; "j", the 7th consonant). The table holds
// the character for each draw, so a letter costs no branch.
template <std::size_t size>
constexpr std::array<char, size + 1> byDraw(std::string_view set, std::size_t zeroGives)
{
    std::array<char, size + 1> table{};
    table[0] = set[zeroGives - 1];
    for (std::size_t i = 0; i < size; ++i)
        table[i + 1] = set[i];
    return table;
}

inline constexpr auto vowelByDraw = byDraw<Vokale.size()>(Vokale, 2);
inline constexpr auto consonantByDraw = byDraw<Konsonanten.size()>(Konsonanten, 7);

template <DrawSource Source>
char vowel(Source &random)
{
    return vowelByDraw[static_cast<std::size_t>(random.drawBelow(int(vowelByDraw.size())))];
}

template <DrawSource Source>
char consonant(Source &random)
{
    return consonantByDraw[static_cast<std::size_t>(random.drawBelow(int(consonantByDraw.size())))];
}

inline char toAsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

[[noreturn]] void refuseBeyondBounds(const PasswordSettings &settings);

} // namespace CompositionDetail

// Appends one password to out. Draws, in this order: every letter, every digit,
// then the special character. Appending lets a long list reuse one buffer.
// A length over CompositionBounds::longestLength or digits outside
// 0..CompositionBounds::mostDigits throw std::out_of_range before any draw.
template <DrawSource Source>
void appendPassword(std::string &out, const PasswordSettings &settings, Source &random)
{
    using namespace CompositionDetail;
    if (settings.length > CompositionBounds::longestLength || settings.digits < 0
        || settings.digits > CompositionBounds::mostDigits) [[unlikely]]
        refuseBeyondBounds(settings);

    // At most longestLength, since the digits are not negative.
    const int letterCount = settings.length - (settings.special ? 1 : 0) - settings.digits;
    const std::size_t start = out.size();

    // Letters first, through a small local buffer: a store into out might alias the
    // source's state and would make the compiler reload it after every letter.
    char letters[CompositionBounds::longestLength];
    std::size_t filled = 0;
    for (int position = 1; position <= letterCount; ++position)
        letters[filled++] = position % 2 == 1 ? vowel(random) : consonant(random);
    for (std::size_t i = 0; i < filled; ++i) // a few characters: cheaper than a call to memmove
        out.push_back(letters[i]);

    // The digits wait in a buffer because their draws come after the letters'
    // even when they stand in front.
    char digitBlock[CompositionBounds::mostDigits];
    const auto digitCount = static_cast<std::size_t>(settings.digits);
    for (std::size_t i = 0; i < digitCount; ++i)
        digitBlock[i] = static_cast<char>('0' + random.drawBelow(9)); // never a 9

    if (settings.special)
        out.push_back(Sonderliste[static_cast<std::size_t>(random.drawBelow(7))]);

    // With no letters the special character, if any, comes first and is no letter.
    if (settings.capital && out.size() > start)
        out[start] = toAsciiUpper(out[start]);

    if (settings.digitsFirst)
        out.insert(start, digitBlock, digitCount);
    else if (digitCount > 0)
        out.append(digitBlock, digitCount);
}

template <DrawSource Source>
std::string composePassword(const PasswordSettings &settings, Source &random)
{
    std::string password;
    password.reserve(32);
    appendPassword(password, settings, random);
    return password;
}

// The interface's instantiation is made once, in Composition.cpp.
extern template void appendPassword<RandomSource>(std::string &, const PasswordSettings &, RandomSource &);
extern template std::string composePassword<RandomSource>(const PasswordSettings &, RandomSource &);
