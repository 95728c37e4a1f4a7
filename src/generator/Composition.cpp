#include "generator/Composition.h"

#include "generator/CharacterSets.h"
#include "generator/SystemRandomSource.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <typeinfo>

namespace {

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

constexpr auto vowelByDraw = byDraw<Vokale.size()>(Vokale, 2);
constexpr auto consonantByDraw = byDraw<Konsonanten.size()>(Konsonanten, 7);

template <typename Source>
char vowel(Source &random)
{
    return vowelByDraw[static_cast<std::size_t>(random.drawBelow(int(vowelByDraw.size())))];
}

template <typename Source>
char consonant(Source &random)
{
    return consonantByDraw[static_cast<std::size_t>(random.drawBelow(int(consonantByDraw.size())))];
}

char toAsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

template <typename Source>
void compose(std::string &out, const PasswordSettings &settings, Source &random)
{
    const int letterCount = settings.length - (settings.special ? 1 : 0) - settings.digits;
    const std::size_t start = out.size();

    // Letters first, through a small local buffer: a store into out might alias the
    // source's state and would make the compiler reload it after every letter.
    char letters[32];
    std::size_t filled = 0;
    for (int position = 1; position <= letterCount; ++position) {
        letters[filled++] = position % 2 == 1 ? vowel(random) : consonant(random);
        if (filled == sizeof letters) {
            out.append(letters, filled);
            filled = 0;
        }
    }
    for (std::size_t i = 0; i < filled; ++i) // a few characters: cheaper than a call to memmove
        out.push_back(letters[i]);

    // The digits wait in a small buffer because their draws come after the
    // letters' even when they stand in front.

    char digitBlock[16];
    int digitCount = 0;
    std::string longDigitBlock; // only for digit counts no window allows
    for (int i = 0; i < settings.digits; ++i) {
        const char digit = static_cast<char>('0' + random.drawBelow(9)); // never a 9
        if (digitCount < static_cast<int>(sizeof digitBlock))
            digitBlock[digitCount++] = digit;
        else
            longDigitBlock.push_back(digit);
    }

    if (settings.special)
        out.push_back(Sonderliste[static_cast<std::size_t>(random.drawBelow(7))]);

    // With no letters the special character, if any, comes first and is no letter.
    if (settings.capital && out.size() > start)
        out[start] = toAsciiUpper(out[start]);

    if (settings.digitsFirst) {
        out.insert(start, longDigitBlock);
        out.insert(start, digitBlock, static_cast<std::size_t>(digitCount));
    } else if (digitCount > 0) {
        out.append(digitBlock, static_cast<std::size_t>(digitCount));
        out.append(longDigitBlock);
    }
}

} // namespace

void appendPassword(std::string &out, const PasswordSettings &settings, RandomSource &random)
{
    // The kernel-backed source, known by type, draws without a call per letter.
    if (typeid(random) == typeid(SystemRandomSource))
        compose(out, settings, static_cast<SystemRandomSource &>(random));
    else
        compose(out, settings, random);
}

std::string composePassword(const PasswordSettings &settings, RandomSource &random)
{
    std::string password;
    password.reserve(32);
    appendPassword(password, settings, random);
    return password;
}
