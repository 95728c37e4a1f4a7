#pragma once

#include <cstdint>

// The six settings of the window and the command line, as plain values; the
// generator makes each password from them and leaves the count to its caller.
// The members' defaults are the starting values: what the window shows when
// nothing is stored. The order of load and save is SettingsTable's, not this one.
struct PasswordSettings
{
    int length = 8;
    int digits = 0;
    bool special = false;     // one character of Sonderliste closes the letters
    bool capital = false;     // the first character of the letters in upper case
    bool digitsFirst = false; // the digit block in front of the letters
    std::int64_t count = 1;   // how many passwords one run makes

    friend bool operator==(const PasswordSettings &, const PasswordSettings &) = default;
};

// More digits than the length holds give way to half the length, as the
// window does whenever the length or the digits change.
constexpr int digitsUnderLength(int digits, int length)
{
    return digits > length ? length / 2 : digits;
}
