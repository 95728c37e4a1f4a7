#pragma once

#include "store/file/RegistryValue.h"
#include "store/file/TextCodec.h"

#include <string>
#include <string_view>
#include <vector>

// One key of the file: its full name ("HKEY_CURRENT_USER\Software\Korvel") and values.
// Or lines that belong to no key that could be made out, kept for the save:
// those above the first key, and those below a key line that cannot be read
// (in `header`). Such a block has no key name and no values, only lines.
struct RegistrySection
{
    std::string key;
    std::vector<RegistryValue> values;
    std::string header; // a block of no key: the key line that could not be read, if any

    bool isKey() const { return !key.empty(); }

    friend bool operator==(const RegistrySection &, const RegistrySection &) = default;
};

// How the file was written, which a save keeps: its encoding (the registry
// editor exports version 5 in UTF-16LE with a byte-order mark and REGEDIT4 in
// the Windows code page; files written by hand are often UTF-8), its header
// and its line ends.
struct RegistryFileForm
{
    using Encoding = TextEncoding;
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
    std::vector<RegistrySection> sections;
    RegistryFileForm form;

    bool hasHeader() const { return form.header != RegistryFileForm::Header::None; }

    // Names as the registry compares them: each character in upper case.
    static std::string folded(std::string_view name);
    static bool sameName(std::string_view a, std::string_view b);

    // A key exists when it has a section or lies above a key that has one.
    bool hasKey(std::string_view key) const;
    const RegistryValue *value(std::string_view key, std::string_view name) const;

    void addKey(const std::string &key);
    // Replaces a value of that name whatever its type, or appends it.
    void setValue(const std::string &key, const RegistryValue &value);

    // A section of that key, merging a later duplicate as an import would.
    RegistrySection &section(const std::string &key);

private:
    RegistrySection *findSection(std::string_view key);
    const RegistrySection *findSection(std::string_view key) const;
    static bool isBelow(std::string_view key, std::string_view ancestor);
};
