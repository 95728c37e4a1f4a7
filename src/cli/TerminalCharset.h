#pragma once

// The program's texts are UTF-8; a terminal reads the character set its
// locale names (nl_langinfo(CODESET)). POSIX only: a Windows console takes
// characters (StandardStreams_win.cpp).

#include <string>
#include <string_view>

// The locale's character set, as the environment (LC_ALL, LC_CTYPE, LANG)
// sets it; read once, at the first call.
const char *terminalCodeset();

// UTF-8 text in the character set: as it is in UTF-8, converted by iconv to
// any other, and a character the set lacks written as German writes it
// without that letter ("ä" as "ae", "ß" as "ss", "„…“" as "\"…\""), or as "?".
std::string fromUtf8(std::string_view utf8, const char *codeset);

// Text in the character set as UTF-8; a byte it cannot read becomes "?".
std::string toUtf8(std::string_view text, const char *codeset);
