#include "core/Composition.h"

#include <stdexcept>

void CompositionDetail::refuseBeyondBounds(const PasswordRecipe &recipe)
{
    throw std::out_of_range("no composition for length " + std::to_string(recipe.length) + " with "
                            + std::to_string(recipe.digits) + " digits");
}

template void appendPassword<RandomSource>(std::string &, const PasswordRecipe &, RandomSource &);
template std::string composePassword<RandomSource>(const PasswordRecipe &, RandomSource &);
