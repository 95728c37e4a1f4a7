#pragma once

#include <stdexcept>

// A failure of the settings store. what() is the German message the user sees, in UTF-8.
class RegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
