#include "generator/Composition.h"

#include "generator/CharacterSets.h"

namespace {

// One draw more than the set has: a draw of 0 doubles up a fixed character
// ("e" among the vowels, "j" among the consonants). Positions count from 1.
char vowel(RandomSource &random)
{
    int r = random.drawBelow(6);
    if (r == 0)
        r = 2;
    return Vokale[static_cast<std::size_t>(r - 1)];
}

char consonant(RandomSource &random)
{
    int r = random.drawBelow(22);
    if (r == 0)
        r = 7;
    return Konsonanten[static_cast<std::size_t>(r - 1)];
}

char toAsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

void appendPassword(std::string &out, const PasswordSettings &settings, RandomSource &random)
{
    const int letterCount = settings.length - (settings.special ? 1 : 0) - settings.digits;
    const std::size_t start = out.size();

    // Letters first, straight into out; the digits wait in a small buffer
    // because their draws come after the letters' even when they stand in front.
    for (int position = 1; position <= letterCount; ++position)
        out.push_back(position % 2 == 1 ? vowel(random) : consonant(random));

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
    } else {
        out.append(digitBlock, static_cast<std::size_t>(digitCount));
        out.append(longDigitBlock);
    }
}

std::string composePassword(const PasswordSettings &settings, RandomSource &random)
{
    std::string password;
    password.reserve(32);
    appendPassword(password, settings, random);
    return password;
}
