#pragma once

// What one password is made of: the generator's own values, whoever sets them.
// The defaults are the starting values: what the window shows when nothing is stored.
struct PasswordRecipe
{
    int length = 8;
    int digits = 0;
    bool special = false; // one character of Sonderliste closes the letters
    bool capital = false; // the first character of the letters in upper case
    bool digitsFirst = false; // the digit block in front of the letters

    friend bool operator==(const PasswordRecipe &, const PasswordRecipe &) = default;
};

// More digits than the length holds give way to half the length, as the
// window does whenever the length or the digits change.
constexpr int digitsUnderLength(int digits, int length)
{
    return digits > length ? length / 2 : digits;
}
