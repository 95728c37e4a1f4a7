#pragma once

#include "store/RegistryValue.h"

#include <QList>
#include <QString>

// One key of the file: its full name ("HKEY_CURRENT_USER\Software\Korvel") and values.
// Or lines that belong to no key that could be made out, kept for the save:
// those above the first key, and those below a key line that cannot be read
// (in `header`). Such a block has no key name and no values, only lines.
struct RegistrySection
{
    QString key;
    QList<RegistryValue> values;
    QByteArray header; // a block of no key: the key line that could not be read, if any

    bool isKey() const { return !key.isEmpty(); }

    friend bool operator==(const RegistrySection &, const RegistrySection &) = default;
};

// The contents of an export file: every key it holds, in file order.
// Key and value names compare without regard to case, as in the registry.
class RegistryDocument
{
public:
    QList<RegistrySection> sections;

    static bool sameName(const QString &a, const QString &b);

    // A key exists when it has a section or lies above a key that has one.
    bool hasKey(const QString &key) const;
    const RegistryValue *value(const QString &key, const QString &name) const;

    void addKey(const QString &key);
    // Replaces a value of that name whatever its type, or appends it.
    void setValue(const QString &key, const RegistryValue &value);

    // A section of that key, merging a later duplicate as an import would.
    RegistrySection &section(const QString &key);

private:
    RegistrySection *findSection(const QString &key);
    const RegistrySection *findSection(const QString &key) const;
    static bool isBelow(const QString &key, const QString &ancestor);
};
