#pragma once

#include <string_view>

// The three fixed character sets the passwords are made of (what each draw gives of them: PasswordRule.h).
inline constexpr std::string_view Vokale = "aeiou";
inline constexpr std::string_view Konsonanten = "bcdfghjklmnpqrstvwxyz";
inline constexpr std::string_view Sonderliste = "!#*_%&$";
