#pragma once

#include <memory>
#include <string>
#include <string_view>

// The encodings a registry export is written in: version 5 in UTF-16 (the
// registry editor's export, little-endian with a byte-order mark) or UTF-8
// (by hand), REGEDIT4 in the Windows code page.
enum class TextEncoding { Utf8, Utf8WithBom, Utf16LE, Utf16BE, Windows1252 };

// Converts between an encoding and UTF-8, each call on its own: a sequence cut
// off at the end of one call is an error of that call, not kept for the next.
// Through iconv, opened once: the code pages are slow to open.
class TextCodec
{
public:
    explicit TextCodec(TextEncoding encoding);
    ~TextCodec();
    TextCodec(TextCodec &&) noexcept;
    TextCodec &operator=(TextCodec &&) noexcept;

    // The bytes as UTF-8; each unit that is no text in the encoding as U+FFFD,
    // and `lossy` then set.
    std::string decode(std::string_view bytes, bool *lossy = nullptr) const;
    // UTF-8 text in the encoding; a character it has no place for as '?'.
    std::string encode(std::string_view text) const;

private:
    struct Converters;
    TextEncoding m_encoding;
    std::unique_ptr<Converters> m_converters; // none for UTF-8
};
