#include "core/Composition.h"

#include <stdexcept>

void CompositionDetail::refuseBeyondBounds(const PasswordSettings &settings)
{
    throw std::out_of_range("no composition for length " + std::to_string(settings.length) + " with "
                            + std::to_string(settings.digits) + " digits");
}

template void appendPassword<RandomSource>(std::string &, const PasswordSettings &, RandomSource &);
template std::string composePassword<RandomSource>(const PasswordSettings &, RandomSource &);
