#pragma once

#include "core/PasswordRecipe.h"

// How hard a password made to this recipe is to guess: the Shannon
// entropy in bits of what composePassword can give, from the chance of each
// character. The capital and the place of the digits are fixed by the
// recipe and add nothing.
double passwordEntropyBits(const PasswordRecipe &recipe);
