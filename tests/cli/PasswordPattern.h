#pragma once

#include "core/PasswordRecipe.h"

#include <regex>
#include <string>

// The shape every password of this recipe has: vowel and consonant in turn,
// the special character after the letters, the digit block (never a 9) before or behind.
inline std::regex passwordPattern(const PasswordRecipe &s)
{
    const int letters = s.length - (s.special ? 1 : 0) - s.digits;
    std::string letterPart;
    for (int position = 1; position <= letters; ++position) {
        if (position % 2 == 0)
            letterPart += "[bcdfghjklmnpqrstvwxyz]";
        else if (position == 1 && s.capital)
            letterPart += "[AEIOU]";
        else
            letterPart += "[aeiou]";
    }
    if (s.special)
        letterPart += "[!#*_%&$]";
    const std::string digitPart = "[0-8]{" + std::to_string(s.digits) + "}";
    return std::regex(s.digitsFirst ? digitPart + letterPart : letterPart + digitPart);
}
