#pragma once

#include "settings/Settings.h"

#include <ostream>

// Readable failures: "length 12, digits 3, count 250, switches 1 0 1".
inline void PrintTo(const PasswordSettings &s, std::ostream *os)
{
    const PasswordRecipe &r = s.recipe;
    *os << "length " << r.length << ", digits " << r.digits << ", count " << s.count << ", switches " << r.special
        << ' ' << r.capital << ' ' << r.digitsFirst;
}
