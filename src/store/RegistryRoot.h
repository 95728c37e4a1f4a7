#pragma once

#include <string>
#include <string_view>

// Where the Windows registry backend keeps its keys: the current user's root
// (HKEY_CURRENT_USER) or, for tools and tests, a key below it that stands in
// for the root ("HKEY_CURRENT_USER\Software\Tests\1"). Paths are below
// HKEY_CURRENT_USER, separated by backslashes, without a leading one.
class RegistryRoot
{
public:
    explicit RegistryRoot(std::string_view place);

    static constexpr std::string_view currentUser() { return "HKEY_CURRENT_USER"; }

    // Anything other than HKEY_CURRENT_USER or a key below it is no place:
    // nothing is opened or written there.
    bool isValid() const { return m_valid; }
    // The path below HKEY_CURRENT_USER of `key`, a path below this root.
    std::string below(std::string_view key) const;

private:
    bool m_valid = false;
    std::string m_base;
};
