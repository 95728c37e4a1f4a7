#pragma once

#include "settings/Settings.h"

// How hard a password made with these settings is to guess: the Shannon
// entropy in bits of what composePassword can give, from the chance of each
// character. The capital and the place of the digits are fixed by the
// settings and add nothing.
double passwordEntropyBits(const PasswordSettings &settings);
