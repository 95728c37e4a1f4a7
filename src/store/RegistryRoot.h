#pragma once

#include <QString>

// Where the Windows registry backend keeps its keys: the current user's root
// (HKEY_CURRENT_USER) or, for tools and tests, a key below it that stands in
// for the root ("HKEY_CURRENT_USER\Software\Tests\1"). Paths are below
// HKEY_CURRENT_USER, separated by backslashes, without a leading one.
class RegistryRoot
{
public:
    explicit RegistryRoot(const QString &place);

    static QString currentUser();

    // Anything other than HKEY_CURRENT_USER or a key below it is no place:
    // nothing is opened or written there.
    bool isValid() const { return m_valid; }
    // The path below HKEY_CURRENT_USER of `key`, a path below this root.
    QString below(const QString &key) const;

private:
    bool m_valid = false;
    QString m_base;
};
