#include "store/Utf8.h"

namespace Utf8 {

Character first(std::string_view text)
{
    if (text.empty())
        return {};
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1, true};
    std::size_t size = 0;
    char32_t code = 0;
    char32_t least = 0;
    if ((lead & 0xe0) == 0xc0) {
        size = 2;
        code = lead & 0x1f;
        least = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        size = 3;
        code = lead & 0x0f;
        least = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        size = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return {Replacement, 1, false};
    }
    if (text.size() < size)
        return {Replacement, 1, false};
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return {Replacement, 1, false};
        code = (code << 6) | (byte(i) & 0x3f);
    }
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return {Replacement, 1, false};
    return {code, size, true};
}

bool isValid(std::string_view text)
{
    while (!text.empty()) {
        const Character c = first(text);
        if (!c.valid)
            return false;
        text.remove_prefix(c.size);
    }
    return true;
}

void append(std::string &out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xc0 | (code >> 6));
        out += char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += char(0xe0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    } else {
        out += char(0xf0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3f));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    }
}

std::string readable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Character c = first(text);
        if (c.valid)
            out.append(text.substr(0, c.size));
        else
            append(out, Replacement);
        text.remove_prefix(c.size);
    }
    return out;
}

} // namespace Utf8
