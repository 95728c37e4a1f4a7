#pragma once

#include "store/file/RegistryValue.h"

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

// How the file was written, which a save keeps: its encoding (the registry
// editor exports version 5 in UTF-16LE with a byte-order mark and REGEDIT4 in
// the Windows code page; files written by hand are often UTF-8), its header
// and its line ends.
struct RegistryFileForm
{
    enum class Encoding { Utf8, Utf8WithBom, Utf16LE, Utf16BE, Windows1252 };
    enum class Header { None, Version5, Version4 };

    Encoding encoding = Encoding::Utf16LE;
    Header header = Header::Version5;
    bool crlf = true;

    friend bool operator==(const RegistryFileForm &, const RegistryFileForm &) = default;
};

// The contents of an export file: every key it holds, in file order.
// Key and value names compare without regard to case, as in the registry.
class RegistryDocument
{
public:
    QList<RegistrySection> sections;
    RegistryFileForm form;

    bool hasHeader() const { return form.header != RegistryFileForm::Header::None; }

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
