#include "store/file/RegistrySyntax.h"

#include "store/Utf8.h"
#include "store/file/RegistryDocument.h"

#include <variant>

namespace RegistrySyntax {
namespace {

// Where the character before `end` starts.
std::size_t previousCharacter(std::string_view text, std::size_t end)
{
    std::size_t at = end - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80 && end - at < 4)
        --at;
    return at;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && RegistryDocument::sameName(text.substr(0, start.size()), start);
}

bool isTextCharacter(char32_t code)
{
    return code >= 0x20 || code == '\t';
}

// A quoted name or text starting at `pos`; `pos` ends behind the closing quote.
std::optional<std::string> parseQuoted(std::string_view line, std::size_t &pos)
{
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\') {
            if (++pos >= line.size())
                return std::nullopt;
            const char escaped = line[pos];
            if (escaped != '\\' && escaped != '"')
                return std::nullopt;
            out += escaped;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

// What stands before a comment. A comment after the data is taken as one, as
// the registry editor takes it: a hand-written note must not cost the value.
// Only where data cannot hold a ';' (behind a number, a byte list or a
// closed text).
std::string_view withoutComment(std::string_view data)
{
    const std::size_t semicolon = data.find(';');
    return trimmed(semicolon == std::string_view::npos ? data : data.substr(0, semicolon));
}

bool isEndOrComment(std::string_view rest)
{
    rest = trimmed(rest);
    return rest.empty() || rest.front() == ';';
}

std::optional<std::uint32_t> parseHexNumber(std::string_view digits)
{
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + std::uint32_t(digit);
    }
    return value;
}

std::optional<std::string> parseByteList(std::string_view list)
{
    std::string bytes;
    if (trimmed(list).empty())
        return bytes;
    // Item by item: a hostile list of a million commas allocates nothing.
    for (std::size_t from = 0;;) {
        const std::size_t comma = list.find(',', from);
        const std::string_view item = list.substr(from, comma == std::string_view::npos ? list.npos : comma - from);
        const std::optional<std::uint32_t> byte = parseHexNumber(trimmed(item));
        if (!byte || *byte > 0xff)
            return std::nullopt;
        bytes += char(*byte);
        if (comma == std::string_view::npos)
            return bytes;
        from = comma + 1;
    }
}

// The comment behind data that cannot hold a ';', with the blanks before it.
RegistryValue withComment(RegistryValue value, std::string_view data)
{
    std::size_t at = data.find(';');
    if (at != std::string_view::npos) {
        while (at > 0) {
            const std::size_t before = previousCharacter(data, at);
            if (!isSpace(Utf8::first(data.substr(before)).code))
                break;
            at = before;
        }
        value.comment = std::string(data.substr(at));
    }
    return value;
}

using Fault = RegistryValue::Fault;
using Data = std::variant<RegistryValue, Fault>;

// Reads one value's line and the lines its byte list goes on to.
class ValueReader
{
public:
    ValueReader(const RegistryLines &lines, const RawLine &line) : m_lines(lines), m_first(line)
    {
        m_text = lines.text(line, &m_lossy);
        m_end = line.textEnd;
        m_next = line.next;
    }

    ReadValue run()
    {
        RegistryValue value = read();
        value.lines = std::string(m_lines.bytes(m_first.start, m_end));
        return {std::move(value), m_end, m_next};
    }

private:
    RegistryValue read()
    {
        const std::string_view text = trimmed(m_text);
        std::size_t pos = 0;
        std::string name;
        if (text.starts_with('@')) {
            pos = 1;
        } else {
            std::optional<std::string> quoted = parseQuoted(text, pos);
            if (!quoted || (m_lossy && !isCleanText(*quoted)))
                return RegistryValue::line({});
            name = *quoted;
        }
        const std::string_view rest = trimmed(text.substr(pos));
        if (!rest.starts_with('='))
            return RegistryValue::unreadable(name, Fault::NoData, {});
        Data data = parseData(name, trimmed(rest.substr(1)));
        if (RegistryValue *value = std::get_if<RegistryValue>(&data)) {
            // A byte that is no text may only stand in a comment behind the data.
            if (m_lossy && !isCleanText(value->text))
                return RegistryValue::unreadable(name, Fault::NoData, {});
            return std::move(*value);
        }
        return RegistryValue::unreadable(name, std::get<Fault>(data), {});
    }

    // The data behind "=": the value, or why it cannot be read.
    Data parseData(const std::string &name, std::string_view data)
    {
        if (data.starts_with('"')) {
            std::size_t end = 0;
            const std::optional<std::string> text = parseQuoted(data, end);
            if (!text || !isEndOrComment(data.substr(end)))
                return Fault::NoData;
            return withComment(RegistryValue::fromText(name, *text), data.substr(end));
        }
        if (startsWithIgnoringCase(data, "dword:")) {
            const std::optional<std::uint32_t> n = parseHexNumber(withoutComment(data.substr(6)));
            if (!n)
                return Fault::NoData;
            return withComment(RegistryValue::fromDword(name, *n), data.substr(6));
        }
        if (startsWithIgnoringCase(data, "hex"))
            return parseHexValue(name, data.substr(3));
        // "=-" deletes a value on import: there is none to read.
        if (withoutComment(data) == "-")
            return Fault::NoData;
        return Fault::WrongType;
    }

    // `rest` follows "hex": "(b):01,02," and a backslash when the list goes on
    // below. The lines below are taken until a blank line or a key line, which
    // cannot be part of a list.
    Data parseHexValue(const std::string &name, std::string_view rest)
    {
        std::string whole(withoutComment(rest));
        std::string last(rest); // the comment behind the list is the last line's
        while (whole.ends_with('\\')) {
            whole.pop_back();
            if (m_lines.isPastEnd(m_next))
                return Fault::NoData;
            const RawLine line = m_lines.lineAt(m_next);
            bool lossy = false;
            const std::string nextText = m_lines.text(line, &lossy);
            const std::string_view text = trimmed(nextText);
            if (text.empty() || text.starts_with('['))
                return Fault::NoData;
            m_end = line.textEnd;
            m_next = line.next;
            last = std::string(text);
            m_lossy = m_lossy || lossy;
            whole += withoutComment(text);
        }
        std::string_view list = whole;
        std::uint32_t type = RegistryValue::Binary;
        if (list.starts_with('(')) {
            const std::size_t close = list.find(')');
            const std::optional<std::uint32_t> n =
                close == std::string_view::npos ? std::nullopt : parseHexNumber(list.substr(1, close - 1));
            if (!n)
                return Fault::WrongType;
            type = *n;
            list = list.substr(close + 1);
        }
        if (!list.starts_with(':'))
            return Fault::WrongType;
        const std::optional<std::string> bytes = parseByteList(list.substr(1));
        if (!bytes)
            return Fault::NoData;
        return withComment(RegistryValue::fromBytes(name, type, *bytes), last);
    }

    const RegistryLines &m_lines;
    RawLine m_first;
    std::string m_text;
    bool m_lossy = false;
    std::size_t m_end = 0;
    std::size_t m_next = 0;
};

std::string quoted(std::string_view s)
{
    std::string out = "\"";
    for (const char c : s) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string hex(std::uint32_t value, std::size_t width)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), Digits[value % 16]);
        value /= 16;
    } while (value != 0);
    if (out.size() < width)
        out.insert(0, width - out.size(), '0');
    return out;
}

// Columns count characters, not bytes.
std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    for (; !text.empty(); ++count)
        text.remove_prefix(Utf8::first(text).size);
    return count;
}

// The registry editor's layout: lines of at most 80 characters, the continuation
// marked by a trailing backslash and indented by two blanks.
std::string byteList(std::size_t prefixLength, const std::string &bytes)
{
    constexpr std::size_t LineWidth = 80;
    std::string out;
    std::size_t column = prefixLength;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string item = hex(static_cast<unsigned char>(bytes[i]), 2);
        if (i + 1 < bytes.size())
            item += ',';
        // Room is kept for the backslash unless this is the last item.
        const std::size_t needed = item.size() + (i + 1 < bytes.size() ? 1 : 0);
        if (column + needed > LineWidth) {
            out += "\\\n  ";
            column = 2;
        }
        out += item;
        column += item.size();
    }
    return out;
}

} // namespace

bool isSpace(char32_t c)
{
    return c == 0x20 || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty()) {
        const Utf8::Character c = Utf8::first(text);
        if (!isSpace(c.code))
            break;
        text.remove_prefix(c.size);
    }
    while (!text.empty()) {
        const std::size_t at = previousCharacter(text, text.size());
        if (!isSpace(Utf8::first(text.substr(at)).code))
            break;
        text.remove_suffix(text.size() - at);
    }
    return text;
}

bool isCleanText(std::string_view text)
{
    while (!text.empty()) {
        const Utf8::Character c = Utf8::first(text);
        if (!c.valid || !isTextCharacter(c.code) || c.code == Utf8::Replacement)
            return false;
        text.remove_prefix(c.size);
    }
    return true;
}

std::optional<std::string_view> keyOf(std::string_view text, bool lossy)
{
    text = trimmed(text);
    for (std::size_t close = text.find(']'); close != std::string_view::npos; close = text.find(']', close + 1)) {
        if (!isEndOrComment(text.substr(close + 1)))
            continue;
        if (close < 2 || text[1] == '-')
            return std::nullopt;
        const std::string_view key = text.substr(1, close - 1);
        if (lossy && !isCleanText(key))
            return std::nullopt;
        return key;
    }
    return std::nullopt;
}

ReadValue readValue(const RegistryLines &lines, const RawLine &line)
{
    return ValueReader(lines, line).run();
}

std::string valueLine(const RegistryValue &value)
{
    std::string line = (value.name.empty() ? std::string("@") : quoted(value.name)) + '=';
    switch (value.form) {
    case RegistryValue::Form::Text:
        line += quoted(value.text);
        break;
    case RegistryValue::Form::Dword:
        line += "dword:" + hex(value.dword, 8);
        break;
    case RegistryValue::Form::Bytes:
        line += value.type == RegistryValue::Binary ? std::string("hex:") : "hex(" + hex(value.type, 1) + "):";
        line += byteList(characters(line), value.bytes);
        break;
    case RegistryValue::Form::Unreadable:
    case RegistryValue::Form::Line:
        return value.lines; // only ever kept as they are
    }
    return line + value.comment;
}

bool mayGoOnBelow(std::string_view text)
{
    // A list that already went on (a comment line taken into it adds nothing,
    // so the backslash above it still counts), or a line whose data ends in a
    // backslash before some ';' (which ';' starts the comment, the name
    // decides) or at its end. One blank line too many costs nothing.
    if (text.find('\n') != std::string_view::npos)
        return true;
    for (std::size_t end = text.find(';');; end = text.find(';', end + 1)) {
        if (trimmed(text.substr(0, end == std::string_view::npos ? text.size() : end)).ends_with('\\'))
            return true;
        if (end == std::string_view::npos)
            return false;
    }
}

} // namespace RegistrySyntax
