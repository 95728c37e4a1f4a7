#pragma once

#include "store/file/TextCodec.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// How the file was written, which a save keeps: its encoding (the registry
// editor exports version 5 in UTF-16LE with a byte-order mark and REGEDIT4 in
// the Windows code page; files written by hand are often UTF-8), its header
// and its line ends. A new file is version 5 in UTF-8 with LF, as every other
// file in a Linux user's configuration.
struct RegistryFileForm
{
    using Encoding = TextEncoding;
    enum class Header { None, Version5, Version4 };

    Encoding encoding = Encoding::Utf8;
    Header header = Header::Version5;
    bool crlf = false;

    friend bool operator==(const RegistryFileForm &, const RegistryFileForm &) = default;
};

// One line of the file, by where its bytes lie: from `start` to `textEnd` its
// text (without the CRs and the line end), `next` where the line after it
// starts. The last line has no line end: its `next` lies past the end.
struct RawLine
{
    std::size_t start = 0;
    std::size_t textEnd = 0;
    std::size_t next = 0;
};

// The file line by line, each line decoded on its own, so that whatever is no
// text costs only its own line. The encoding comes from a byte-order mark
// (UTF-8 or UTF-16); without one a REGEDIT4 file that is no UTF-8 is in the
// Windows code page, and any other file is taken as UTF-8. Only the lines
// asked for are decoded: a large file is mostly passed over.
class RegistryLines
{
public:
    // `bytes` is the whole file, byte-order mark included; it must outlive this.
    explicit RegistryLines(std::string_view bytes);

    // The encoding and line ends; the header is the parser's to tell.
    const RegistryFileForm &form() const { return m_form; }
    void setHeader(RegistryFileForm::Header header) { m_form.header = header; }
    // Where the text starts, behind the byte-order mark.
    std::size_t begin() const { return m_begin; }
    std::size_t end() const { return m_end; }
    bool isPastEnd(std::size_t position) const { return position > m_end; }

    RawLine lineAt(std::size_t position) const;
    bool hasLineEnd(const RawLine &line) const { return line.next <= m_end; }
    std::string_view raw(const RawLine &line) const;
    std::string_view bytes(std::size_t from, std::size_t to) const { return m_bytes.substr(from, to - from); }

    // The line's text in UTF-8; `lossy` when some of it is no text in the
    // file's encoding or holds control characters (damage, never editing).
    std::string text(const RawLine &line, bool *lossy) const;
    // The line's bytes when they are its text as they stand: printable ASCII
    // in a UTF-8 file, as nearly every line is. Spares a large file's decoding.
    std::optional<std::string_view> plainText(const RawLine &line) const;
    // The first character of the line that is no blank, none for a blank
    // line; decoded only as far as that takes.
    std::optional<char32_t> firstCharacter(const RawLine &line) const;

    // UTF-8 text in the file's encoding, and its line end.
    std::string encoded(std::string_view text) const { return m_codec.encode(text); }
    const std::string &lineEnd() const { return m_lineEnd; }
    std::size_t unitSize() const { return m_unit; }

private:
    std::size_t findLineEnd(std::size_t from) const;

    std::string_view m_bytes;
    TextCodec m_codec;
    RegistryFileForm m_form;
    std::size_t m_begin = 0;
    std::size_t m_end = 0; // without half a UTF-16 code unit at the end
    std::size_t m_unit = 1;
    std::string m_lineEnd; // "\n" in the encoding
    std::string m_carriageReturn;
};
