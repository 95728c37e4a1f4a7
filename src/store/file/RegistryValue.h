#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One named value of a key, in the form the export file gives it; or lines of
// the file that could not be read, kept so that a save writes them back.
// Names and texts are UTF-8.
struct RegistryValue
{
    enum Type : std::uint32_t {
        None = 0,
        String = 1,
        ExpandString = 2,
        Binary = 3,
        Dword = 4,
        DwordBigEndian = 5,
        MultiString = 7,
        Qword = 11,
    };

    // How the file writes the data: "text", dword:0000002a or a hex byte list.
    // Unreadable: a value whose name could be made out but not its data.
    // Line: a comment, or a line that names no value that could be made out.
    enum class Form { Text, Dword, Bytes, Unreadable, Line };

    // Why reading an unreadable value fails: its data cannot be had, or the
    // line gives no type that the registry knows.
    enum class Fault { NoData, WrongType };

    std::string name; // empty for the key's default value (@), and for a line
    Form form = Form::Dword;
    std::uint32_t type = Dword;
    std::string text; // Form::Text
    std::uint32_t dword = 0; // Form::Dword
    std::string bytes; // Form::Bytes
    Fault fault = Fault::NoData; // Form::Unreadable
    // The lines as the file holds them, in the file's encoding, without the
    // last one's line end; written back as they are while the value is
    // unchanged. Empty for a value set since.
    std::string lines;
    // A comment behind the data, with the blanks before it ("  ; note"): it
    // stays behind the value when the value is written anew.
    std::string comment;

    static RegistryValue fromDword(const std::string &name, std::uint32_t value);
    static RegistryValue fromText(const std::string &name, const std::string &text);
    static RegistryValue fromBytes(const std::string &name, std::uint32_t type, const std::string &bytes);
    static RegistryValue unreadable(const std::string &name, Fault fault, const std::string &lines);
    static RegistryValue line(const std::string &lines);

    bool isValue() const { return form != Form::Line; }

    // The size of the data as the registry holds it: a text is stored one byte
    // a character with its terminating byte.
    std::size_t dataSize() const;
    // The data as a 32-bit integer, when the value is of that type.
    bool toDword(std::uint32_t *out) const;

    // Values are equal by what they hold, however the file spelt them; lines
    // that could not be read, by their text.
    friend bool operator==(const RegistryValue &a, const RegistryValue &b)
    {
        const bool kept = a.form == Form::Unreadable || a.form == Form::Line;
        return a.name == b.name && a.form == b.form && a.type == b.type && a.text == b.text && a.dword == b.dword
            && a.bytes == b.bytes && a.fault == b.fault && a.comment == b.comment && (!kept || a.lines == b.lines);
    }
};
