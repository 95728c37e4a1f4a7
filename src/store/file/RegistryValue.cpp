#include "store/file/RegistryValue.h"

#include "store/Utf8.h"

RegistryValue RegistryValue::fromDword(const std::string &name, std::uint32_t value)
{
    RegistryValue v;
    v.name = name;
    v.form = Form::Dword;
    v.type = Dword;
    v.dword = value;
    return v;
}

RegistryValue RegistryValue::fromText(const std::string &name, const std::string &text)
{
    RegistryValue v;
    v.name = name;
    v.form = Form::Text;
    v.type = String;
    v.text = text;
    return v;
}

RegistryValue RegistryValue::fromBytes(const std::string &name, std::uint32_t type, const std::string &bytes)
{
    RegistryValue v;
    v.name = name;
    v.form = Form::Bytes;
    v.type = type;
    v.bytes = bytes;
    return v;
}

RegistryValue RegistryValue::unreadable(const std::string &name, Fault fault, const std::string &lines)
{
    RegistryValue v;
    v.name = name;
    v.form = Form::Unreadable;
    v.type = None;
    v.fault = fault;
    v.lines = lines;
    return v;
}

RegistryValue RegistryValue::line(const std::string &lines)
{
    RegistryValue v;
    v.form = Form::Line;
    v.type = None;
    v.lines = lines;
    return v;
}

std::size_t RegistryValue::dataSize() const
{
    switch (form) {
    case Form::Dword:
        return 4;
    case Form::Text: {
        // Characters, not bytes: "ü" or an emoji is one character of text.
        std::size_t characters = 0;
        for (std::string_view rest = text; !rest.empty(); ++characters)
            rest.remove_prefix(Utf8::first(rest).size);
        return characters + 1;
    }
    case Form::Bytes:
        return bytes.size();
    case Form::Unreadable:
    case Form::Line:
        return 0;
    }
    return 0;
}

bool RegistryValue::toDword(std::uint32_t *out) const
{
    if (type != Dword)
        return false;
    if (form == Form::Dword) {
        *out = dword;
        return true;
    }
    if (form != Form::Bytes || bytes.size() > 4)
        return false;
    // hex(4): with fewer than four bytes: the missing high bytes are zero.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    *out = value;
    return true;
}
