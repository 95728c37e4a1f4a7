#pragma once

#include "settings/Settings.h"
#include "generator/RandomSource.h"

#include <string>

// Appends one password to out. Draws, in this order: every letter, every digit,
// then the special character. Appending lets a long list reuse one buffer.
void appendPassword(std::string &out, const PasswordSettings &settings, RandomSource &random);

std::string composePassword(const PasswordSettings &settings, RandomSource &random);
