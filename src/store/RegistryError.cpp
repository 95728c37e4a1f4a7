#include "store/RegistryError.h"

#include <string>

namespace {

[[noreturn]] void fail(std::string_view message, std::string_view name)
{
    throw RegistryError(std::string(message) + "'" + std::string(name) + "'");
}

} // namespace

void failGet(std::string_view name)
{
    fail("Fehler beim Holen der Daten f\u00fcr ", name);
}

void failType(std::string_view name)
{
    fail("Ung\u00fcltiger Datentyp f\u00fcr ", name);
}

void failSet(std::string_view name)
{
    fail("Fehler beim Setzen der Daten f\u00fcr ", name);
}
