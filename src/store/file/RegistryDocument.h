#pragma once

#include "store/file/RegistryLines.h"
#include "store/file/RegistryValue.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One section of the file as it reads: a key line ("[HKEY_CURRENT_USER\Software]")
// and the values below it, or lines that belong to no key that could be made
// out: those above the first key, and those below a key line that cannot be
// read (that line in `header`), each kept as a line.
struct RegistrySection
{
    std::string key;
    std::vector<RegistryValue> values;
    std::string header;

    bool isKey() const { return !key.empty(); }

    friend bool operator==(const RegistrySection &, const RegistrySection &) = default;
};

// The contents of an export file: its bytes as they are, and the changes made
// to them. A save writes every line it does not change back byte for byte,
// line ends included, and only the lines of the keys asked for are read at
// all, so a large file costs memory in proportion to its size. Key and value
// names compare as in the registry, without regard to case. A key that stands
// in several sections is one key whose later lines win, as the registry
// editor imports such a file.
class RegistryDocument
{
public:
    // A new file: version 5 in UTF-8 with LF line ends.
    RegistryDocument();
    // What a file holds: its bytes, a byte-order mark included.
    static RegistryDocument read(std::string bytes);
    ~RegistryDocument();
    RegistryDocument(RegistryDocument &&) noexcept;
    RegistryDocument &operator=(RegistryDocument &&) noexcept;

    const RegistryFileForm &form() const;
    bool hasHeader() const { return form().header != RegistryFileForm::Header::None; }

    // Names as the registry compares them: each character in upper case.
    static std::string folded(std::string_view name);
    static bool sameName(std::string_view a, std::string_view b);
    // Whether `key` lies below `ancestor` ("HKEY_CURRENT_USER\Software\Korvel" below "...\Software").
    static bool isBelow(std::string_view key, std::string_view ancestor);

    // A key exists when it has a section or lies above a key that has one.
    bool hasKey(std::string_view key) const;
    // The value as an import of the file would leave it: the last line of that
    // name in the key's sections, or what was set since.
    const RegistryValue *value(std::string_view key, std::string_view name) const;

    void addKey(const std::string &key);
    // Sets a value of that name whatever its type: the line an import would
    // take is written anew, in its own spelling and with its comment; a value
    // the key has no line of goes behind the key's last line.
    void setValue(const std::string &key, const RegistryValue &value);

    // The file with the changes: each one in the file's encoding and line ends,
    // a new key ahead of its subkeys or at the end, every other byte as it was.
    // A file read without its header gets one, so that it imports.
    std::string serialize() const;
    // The same in pieces, in order: parts of the bytes read and the lines put
    // in, so that a large file is not copied in memory to be written.
    void write(const std::function<void(std::string_view)> &part) const;

    // Every section as read, in the file's order, none merged: what two files
    // hold, to compare.
    std::vector<RegistrySection> sections() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
