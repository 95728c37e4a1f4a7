#pragma once

// What one password is made from. Length and digits are taken as they come:
// the window keeps them within 3..20 and 0..5 and the digits under the length.
struct PasswordSettings
{
    int length = 8;
    int digits = 0;
    bool special = false;     // one character of Sonderliste closes the letters
    bool capital = false;     // the first character of the letters in upper case
    bool digitsFirst = false; // the digit block in front of the letters
};
