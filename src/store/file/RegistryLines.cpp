#include "store/file/RegistryLines.h"

#include "store/Utf8.h"
#include "store/file/RegistrySyntax.h"

#include <algorithm>

namespace {

using Encoding = RegistryFileForm::Encoding;

bool isUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
}

std::string_view asciiTrimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

Encoding encodingOf(std::string_view data)
{
    // A file in UTF-32 has no place here: its lines are taken as bytes.
    if (data.starts_with(std::string_view("\xff\xfe\0\0", 4)) || data.starts_with(std::string_view("\0\0\xfe\xff", 4)))
        return Encoding::Utf8;
    if (data.starts_with("\xef\xbb\xbf"))
        return Encoding::Utf8WithBom;
    if (data.starts_with("\xff\xfe"))
        return Encoding::Utf16LE;
    if (data.starts_with("\xfe\xff"))
        return Encoding::Utf16BE;
    const std::size_t firstEnd = data.find('\n');
    const std::string_view firstLine = data.substr(0, firstEnd == std::string_view::npos ? 0 : firstEnd);
    if (asciiTrimmed(firstLine) == RegistrySyntax::Version4Header && !Utf8::isValid(data))
        return Encoding::Windows1252;
    return Encoding::Utf8;
}

bool hasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code < 0x20 && code != '\t';
    });
}

} // namespace

RegistryLines::RegistryLines(std::string_view bytes) : m_bytes(bytes), m_codec(encodingOf(bytes))
{
    m_form.encoding = encodingOf(bytes);
    if (m_form.encoding == Encoding::Utf8WithBom)
        m_begin = 3;
    else if (isUtf16(m_form.encoding))
        m_begin = 2;
    m_unit = isUtf16(m_form.encoding) ? 2 : 1;
    m_end = m_begin + (bytes.size() - m_begin) / m_unit * m_unit;
    m_lineEnd = m_codec.encode("\n");
    m_carriageReturn = m_codec.encode("\r");
    // CR LF when the first line ends in a CR, also where its LF is not there.
    const RawLine first = lineAt(m_begin);
    m_form.crlf = first.textEnd < (hasLineEnd(first) ? first.next - m_unit : m_end);
}

// The next line end at or after `from` on a code unit's boundary, or the end.
std::size_t RegistryLines::findLineEnd(std::size_t from) const
{
    const std::string_view body = m_bytes.substr(0, m_end);
    for (std::size_t at = from;; at += m_unit) {
        at = body.find(m_lineEnd, at);
        if (at == std::string_view::npos)
            return m_end;
        if ((at - from) % m_unit == 0)
            return at;
        at -= m_unit - 1;
    }
}

RawLine RegistryLines::lineAt(std::size_t position) const
{
    const std::size_t end = findLineEnd(position);
    std::size_t textEnd = end;
    while (textEnd - position >= m_carriageReturn.size()
           && m_bytes.substr(textEnd - m_carriageReturn.size(), m_carriageReturn.size()) == m_carriageReturn
           && (textEnd - position - m_carriageReturn.size()) % m_unit == 0)
        textEnd -= m_carriageReturn.size();
    return {position, textEnd, end + m_unit};
}

std::string_view RegistryLines::raw(const RawLine &line) const
{
    return m_bytes.substr(line.start, line.textEnd - line.start);
}

std::string RegistryLines::text(const RawLine &line, bool *lossy) const
{
    bool lost = false;
    std::string decoded = m_codec.decode(raw(line), &lost);
    if (lossy)
        *lossy = lost || hasControlCharacter(decoded);
    return decoded;
}

std::optional<std::string_view> RegistryLines::plainText(const RawLine &line) const
{
    if (m_form.encoding != Encoding::Utf8 && m_form.encoding != Encoding::Utf8WithBom)
        return std::nullopt;
    const std::string_view bytes = raw(line);
    const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return (code >= 0x20 && code < 0x7f) || code == '\t';
    });
    return plain ? std::optional(bytes) : std::nullopt;
}

std::optional<char32_t> RegistryLines::firstCharacter(const RawLine &line) const
{
    const std::string_view bytes = raw(line);
    for (std::size_t at = 0; at + m_unit <= bytes.size(); at += m_unit) {
        const auto low = static_cast<unsigned char>(bytes[at + (m_form.encoding == Encoding::Utf16BE ? 1 : 0)]);
        const bool ascii =
            low < 0x80 && (m_unit == 1 || bytes[at + (m_form.encoding == Encoding::Utf16BE ? 0 : 1)] == 0);
        if (!ascii)
            break; // a character the text must be decoded for
        if (!RegistrySyntax::isSpace(low))
            return low;
    }
    const std::string decoded = text(line, nullptr);
    const std::string_view rest = RegistrySyntax::trimmed(decoded);
    if (rest.empty())
        return std::nullopt;
    return Utf8::first(rest).code;
}
