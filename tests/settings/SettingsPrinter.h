#pragma once

#include "settings/Settings.h"

#include <ostream>

// Readable failures: "length 12, digits 3, count 250, switches 1 0 1".
inline void PrintTo(const PasswordSettings &s, std::ostream *os)
{
    *os << "length " << s.length << ", digits " << s.digits << ", count " << s.count << ", switches "
        << s.special << ' ' << s.capital << ' ' << s.digitsFirst;
}
