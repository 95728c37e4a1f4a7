#pragma once

#include <stdexcept>

class QString;

// A failure of the settings store. what() is the German message the user sees, in UTF-8.
class RegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The store's three failures of a value, named in the message.
[[noreturn]] void failGet(const QString &name);
[[noreturn]] void failType(const QString &name);
[[noreturn]] void failSet(const QString &name);
