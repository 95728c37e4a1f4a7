#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text as the store holds it: UTF-8 in std::string. The standard library has
// no UTF-8 decoder (std::codecvt_utf8 is deprecated), so the few steps the
// store takes over characters are here.
namespace Utf8 {

inline constexpr char32_t Replacement = 0xfffd;

// One character at the start of `text`: its code point and how many bytes it
// takes; an invalid sequence (cut, overlong, a surrogate, past U+10FFFF) is one
// byte long and reads as U+FFFD with `valid` false.
struct Character
{
    char32_t code = 0;
    std::size_t size = 0;
    bool valid = false;
};
Character first(std::string_view text);

bool isValid(std::string_view text);
void append(std::string &out, char32_t code);

// `text` with every byte that is no UTF-8 replaced by U+FFFD: printable.
std::string readable(std::string_view text);

} // namespace Utf8
