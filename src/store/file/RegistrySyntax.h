#pragma once

#include "store/file/RegistryLines.h"
#include "store/file/RegistryValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The lines of the registry editor's export format (.reg), one at a time:
// the header, key lines, value lines and what a value's data may be.
namespace RegistrySyntax {

inline constexpr std::string_view Version5Header = "Windows Registry Editor Version 5.00";
inline constexpr std::string_view Version4Header = "REGEDIT4";

// Unicode's white space: iswspace() leaves out the no-break spaces, which an
// editor writes as readily as a blank.
bool isSpace(char32_t c);
std::string_view trimmed(std::string_view text);

// Control characters other than tabs, and U+FFFD where bytes were no text,
// come from damage or from a file that is no text, never from editing by hand.
bool isCleanText(std::string_view text);

// The key of a key line: "[HKEY_CURRENT_USER\Software]", also with a comment
// behind it. None for "[-key]", which deletes a key on import (a command, not
// settings), and for a name that is no clean text.
std::optional<std::string_view> keyOf(std::string_view text, bool lossy);

// The value a value line (and the lines its byte list goes on to) names,
// or the line kept as it is when it names none that could be made out; a
// value whose data cannot be read is of the unreadable form. `next` is where
// the line after the value's last one starts; `end` is where its text ends.
struct ReadValue
{
    RegistryValue value;
    std::size_t end = 0;
    std::size_t next = 0;
};
ReadValue readValue(const RegistryLines &lines, const RawLine &line);

// A value's line as the registry editor writes it, its comment behind it; a
// byte list goes on over lines of at most 80 characters.
std::string valueLine(const RegistryValue &value);

// Whether kept lines, read again, might take the line below them into a byte
// list: the blank line that ended such a list when it was read must end it
// again.
bool mayGoOnBelow(std::string_view text);

} // namespace RegistrySyntax
