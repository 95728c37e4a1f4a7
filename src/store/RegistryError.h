#pragma once

#include <stdexcept>
#include <string_view>

// A failure of the settings store. what() is the German message the user sees, in UTF-8.
class RegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The store's three failures of a value, named in the message.
[[noreturn]] void failGet(std::string_view name);
[[noreturn]] void failType(std::string_view name);
[[noreturn]] void failSet(std::string_view name);
