#include "store/file/RegistryFormat.h"

#include "store/Utf8.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <variant>

namespace {

constexpr std::string_view Version5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view Version4Header = "REGEDIT4";

using Encoding = RegistryFileForm::Encoding;

// Unicode's white space: iswspace() leaves out the no-break spaces, which an
// editor writes as readily as a blank.
bool isSpace(char32_t c)
{
    return c == 0x20 || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// Where the character before `end` starts.
std::size_t previousCharacter(std::string_view text, std::size_t end)
{
    std::size_t at = end - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80 && end - at < 4)
        --at;
    return at;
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

bool startsWithIgnoringCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && RegistryDocument::sameName(text.substr(0, start.size()), start);
}

bool isUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
}

// Control characters other than tabs come from damage or from a file that is
// no text, never from editing by hand.
bool isTextCharacter(char32_t code)
{
    return code >= 0x20 || code == '\t';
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

bool hasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return !isTextCharacter(static_cast<unsigned char>(c)); });
}

// One line of the file: its text, and its bytes as a save writes them back.
struct SourceLine
{
    std::string text;
    std::string raw; // in the file's encoding, without the line end
    // Bytes that are no text in the file's encoding (U+FFFD in `text`), or
    // control characters: damage, never editing by hand.
    bool lossy = false;
};

std::string_view asciiTrimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The file line by line, each line decoded on its own, so that whatever is
// no text costs only its own line. The encoding comes from a byte-order mark
// (UTF-8 or UTF-16); without one a REGEDIT4 file that is no UTF-8 is in the
// Windows code page, and any other file is taken as UTF-8.
class LineReader
{
public:
    explicit LineReader(std::string_view data) : m_codec(encodingOf(data))
    {
        m_form.encoding = encodingOf(data);
        std::size_t skip = 0;
        if (m_form.encoding == Encoding::Utf8WithBom)
            skip = 3;
        else if (isUtf16(m_form.encoding))
            skip = 2;
        m_bytes = data.substr(skip);
        m_unit = isUtf16(m_form.encoding) ? 2 : 1;
        // Half a UTF-16 code unit at the end is no character of any line.
        m_bytes.remove_suffix(m_bytes.size() % m_unit);
        m_lineEnd = m_codec.encode("\n");
        m_carriageReturn = m_codec.encode("\r");
        m_form.crlf = firstLineEndsWithCr();
    }

    const RegistryFileForm &form() const { return m_form; }
    void setHeader(RegistryFileForm::Header header) { m_form.header = header; }
    const std::string &lineEnd() const { return m_lineEnd; }

    bool atEnd() const { return m_pos > m_bytes.size(); }
    std::size_t position() const { return m_pos; }
    void rewind(std::size_t position) { m_pos = position; }

    SourceLine next()
    {
        const std::size_t end = findLineEnd(m_pos);
        std::string_view view = m_bytes.substr(m_pos, end - m_pos);
        m_pos = end + m_unit;
        while (view.size() >= m_carriageReturn.size() && view.ends_with(m_carriageReturn)
               && (view.size() - m_carriageReturn.size()) % m_unit == 0)
            view.remove_suffix(m_carriageReturn.size());
        SourceLine line;
        line.raw = std::string(view);
        line.text = m_codec.decode(view, &line.lossy);
        line.lossy = line.lossy || hasControlCharacter(line.text);
        return line;
    }

private:
    static Encoding encodingOf(std::string_view data)
    {
        // A file in UTF-32 has no place here: its lines are taken as bytes.
        if (data.starts_with(std::string_view("\xff\xfe\0\0", 4))
            || data.starts_with(std::string_view("\0\0\xfe\xff", 4)))
            return Encoding::Utf8;
        if (data.starts_with("\xef\xbb\xbf"))
            return Encoding::Utf8WithBom;
        if (data.starts_with("\xff\xfe"))
            return Encoding::Utf16LE;
        if (data.starts_with("\xfe\xff"))
            return Encoding::Utf16BE;
        const std::size_t firstEnd = data.find('\n');
        const std::string_view firstLine = data.substr(0, firstEnd == std::string_view::npos ? 0 : firstEnd);
        if (asciiTrimmed(firstLine) == Version4Header && !Utf8::isValid(data))
            return Encoding::Windows1252;
        return Encoding::Utf8;
    }

    // The next line end at or after `from` on a code unit's boundary, or the end.
    std::size_t findLineEnd(std::size_t from) const
    {
        for (std::size_t at = from;; at += m_unit) {
            at = m_bytes.find(m_lineEnd, at);
            if (at == std::string_view::npos)
                return m_bytes.size();
            if ((at - from) % m_unit == 0)
                return at;
            at -= m_unit - 1;
        }
    }

    bool firstLineEndsWithCr() const
    {
        const std::size_t end = findLineEnd(0);
        return end < m_bytes.size() && end >= m_carriageReturn.size()
            && m_bytes.substr(end - m_carriageReturn.size(), m_carriageReturn.size()) == m_carriageReturn;
    }

    TextCodec m_codec;
    RegistryFileForm m_form;
    std::string_view m_bytes;
    std::size_t m_unit = 1;
    std::string m_lineEnd;
    std::string m_carriageReturn;
    std::size_t m_pos = 0;
};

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
// the registry editor takes a comment on a line of its own: a hand-written
// note must not cost the value. Only where data cannot hold a ';' (behind a
// number, a byte list or a closed text).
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

// The key of a key line: "[HKEY_CURRENT_USER\Software]", also with a comment
// behind it. None for "[-key]", which deletes a key on import: a command, not
// settings.
std::optional<std::string> keyOf(std::string_view line, bool lossy)
{
    for (std::size_t close = line.find(']'); close != std::string_view::npos; close = line.find(']', close + 1)) {
        if (!isEndOrComment(line.substr(close + 1)))
            continue;
        if (close < 2 || line[1] == '-')
            return std::nullopt;
        std::string key(line.substr(1, close - 1));
        if (lossy && !isCleanText(key))
            return std::nullopt;
        return key;
    }
    return std::nullopt;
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

// Reads line by line. A line that cannot be read costs only itself: a value
// line whose name can be made out becomes an unreadable value of that name,
// whose read fails; any other line is kept as a line. Each keeps its bytes,
// so that a save writes back what it did not change.
class Parser
{
public:
    explicit Parser(std::string_view data) : m_lines(data) {}

    RegistryDocument run()
    {
        // Without its header a file is read all the same: only the registry
        // editor would refuse it.
        const SourceLine header = m_lines.next();
        const std::string_view headerText = trimmed(header.text);
        if (headerText == Version5Header)
            m_lines.setHeader(RegistryFileForm::Header::Version5);
        else if (headerText == Version4Header)
            m_lines.setHeader(RegistryFileForm::Header::Version4);
        else {
            m_lines.setHeader(RegistryFileForm::Header::None);
            m_lines.rewind(0);
        }
        m_document.form = m_lines.form();
        std::optional<std::size_t> current;
        while (!m_lines.atEnd()) {
            SourceLine line = m_lines.next();
            const std::string_view text = trimmed(line.text);
            if (text.empty())
                continue;
            if (text.front() == '[') {
                const std::optional<std::string> key = keyOf(text, line.lossy);
                current = key ? sectionIndex(*key) : newBlock(line.raw);
                continue;
            }
            if (!current)
                current = newBlock({}); // lines above the first key
            if (text.front() == ';' || !m_document.sections[*current].isKey())
                m_document.sections[*current].values.push_back(RegistryValue::line(line.raw));
            else
                addValue(*current, readValue(line));
        }
        return std::move(m_document);
    }

private:
    // A repeated key or value is merged as an import would: the later value wins.
    // Hashes keep that linear on large files.
    std::size_t sectionIndex(const std::string &key)
    {
        const std::string folded = RegistryDocument::folded(key);
        const auto found = m_sectionIndex.find(folded);
        if (found != m_sectionIndex.end())
            return found->second;
        m_document.sections.push_back(RegistrySection{key, {}, {}});
        m_valueIndex.emplace_back();
        m_sectionIndex.emplace(folded, m_document.sections.size() - 1);
        return m_document.sections.size() - 1;
    }

    // Lines that belong to no key that could be made out.
    std::size_t newBlock(const std::string &header)
    {
        m_document.sections.push_back(RegistrySection{std::string(), {}, header});
        m_valueIndex.emplace_back();
        return m_document.sections.size() - 1;
    }

    void addValue(std::size_t section, RegistryValue value)
    {
        std::vector<RegistryValue> &values = m_document.sections[section].values;
        if (!value.isValue()) {
            values.push_back(std::move(value));
            return;
        }
        std::unordered_map<std::string, std::size_t> &index = m_valueIndex[section];
        const std::string folded = RegistryDocument::folded(value.name);
        const auto found = index.find(folded);
        if (found != index.end()) {
            // The first spelling stays, as in the registry, and the value is
            // written in it; a line that cannot be read is written back as it
            // stands, so it keeps its own.
            if (value.form != RegistryValue::Form::Unreadable) {
                value.name = values[found->second].name;
                value.lines.clear();
            }
            values[found->second] = std::move(value);
            return;
        }
        index.emplace(folded, values.size());
        values.push_back(std::move(value));
    }

    RegistryValue readValue(SourceLine &line)
    {
        const std::string_view text = trimmed(line.text);
        std::size_t pos = 0;
        std::string name;
        if (text.front() == '@') {
            pos = 1;
        } else {
            std::optional<std::string> quoted = parseQuoted(text, pos);
            if (!quoted || (line.lossy && !isCleanText(*quoted)))
                return RegistryValue::line(line.raw);
            name = *quoted;
        }
        const std::string_view rest = trimmed(text.substr(pos));
        if (rest.empty() || rest.front() != '=')
            return RegistryValue::unreadable(name, RegistryValue::Fault::NoData, line.raw);
        std::variant<RegistryValue, RegistryValue::Fault> data = parseData(name, trimmed(rest.substr(1)), line);
        if (RegistryValue *value = std::get_if<RegistryValue>(&data)) {
            // A byte that is no text may only stand in a comment behind the data.
            if (line.lossy && !isCleanText(value->text))
                return RegistryValue::unreadable(name, RegistryValue::Fault::NoData, line.raw);
            value->lines = line.raw;
            return std::move(*value);
        }
        return RegistryValue::unreadable(name, std::get<RegistryValue::Fault>(data), line.raw);
    }

    // The data behind "=": the value, or why it cannot be read.
    std::variant<RegistryValue, RegistryValue::Fault> parseData(const std::string &name, std::string_view data,
                                                                SourceLine &line)
    {
        using Fault = RegistryValue::Fault;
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
            return parseHexValue(name, data.substr(3), line);
        // "=-" deletes a value on import: there is none to read.
        if (withoutComment(data) == "-")
            return Fault::NoData;
        return Fault::WrongType;
    }

    // `rest` follows "hex": "(b):01,02," and a backslash when the list goes on
    // below. The lines below are taken until a blank line or a key line, which
    // cannot be part of a list.
    std::variant<RegistryValue, RegistryValue::Fault> parseHexValue(const std::string &name, std::string_view rest,
                                                                    SourceLine &line)
    {
        using Fault = RegistryValue::Fault;
        std::string whole(withoutComment(rest));
        std::string last(rest); // the comment behind the list is the last line's
        while (whole.ends_with('\\')) {
            whole.pop_back();
            const std::size_t mark = m_lines.position();
            if (m_lines.atEnd())
                return Fault::NoData;
            const SourceLine next = m_lines.next();
            const std::string_view text = trimmed(next.text);
            if (text.empty() || text.front() == '[') {
                m_lines.rewind(mark);
                return Fault::NoData;
            }
            line.raw += m_lines.lineEnd() + next.raw;
            last = std::string(text);
            line.lossy = line.lossy || next.lossy;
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

    LineReader m_lines;
    RegistryDocument m_document;
    std::unordered_map<std::string, std::size_t> m_sectionIndex;
    std::vector<std::unordered_map<std::string, std::size_t>> m_valueIndex;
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

std::string hex(std::uint32_t value, int width)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), Digits[value % 16]);
        value /= 16;
    } while (value != 0);
    if (int(out.size()) < width)
        out.insert(0, std::size_t(width) - out.size(), '0');
    return out;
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

// Columns count characters, not bytes.
std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    for (; !text.empty(); ++count)
        text.remove_prefix(Utf8::first(text).size);
    return count;
}

std::string valueLine(const RegistryValue &value)
{
    std::string line = (value.name.empty() ? std::string("@") : quoted(value.name)) + '=';
    switch (value.form) {
    case RegistryValue::Form::Text:
        return line + quoted(value.text);
    case RegistryValue::Form::Dword:
        return line + "dword:" + hex(value.dword, 8);
    case RegistryValue::Form::Bytes:
        line += value.type == RegistryValue::Binary ? std::string("hex:") : "hex(" + hex(value.type, 1) + "):";
        return line + byteList(characters(line), value.bytes);
    case RegistryValue::Form::Unreadable:
    case RegistryValue::Form::Line:
        return value.lines; // only ever kept as they are
    }
    return line;
}

// Whether kept lines, read again, might take the line below them into a byte
// list: a list that already went on (a comment line taken into it adds nothing,
// so the backslash above it still counts), or a line whose data ends in a
// backslash before some ';' (which ';' starts the comment, the name decides) or
// at its end. The blank line that ended such a list when it was read then ends
// it again; one too many costs nothing.
bool mayGoOnBelow(std::string_view text)
{
    if (text.find('\n') != std::string_view::npos)
        return true;
    // Blanks as the reader trims them, a no-break space of the code page included.
    for (std::size_t end = text.find(';');; end = text.find(';', end + 1)) {
        if (trimmed(text.substr(0, end == std::string_view::npos ? text.size() : end)).ends_with('\\'))
            return true;
        if (end == std::string_view::npos)
            return false;
    }
}

std::string_view byteOrderMark(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8WithBom:
        return "\xef\xbb\xbf";
    case Encoding::Utf16LE:
        return "\xff\xfe";
    case Encoding::Utf16BE:
        return "\xfe\xff";
    default:
        return {};
    }
}

} // namespace

RegistryDocument RegistryFormat::parse(std::string_view data)
{
    return Parser(data).run();
}

std::string RegistryFormat::serialize(const RegistryDocument &document)
{
    const RegistryFileForm &form = document.form;
    const TextCodec codec(form.encoding);
    const std::string end = codec.encode(form.crlf ? "\r\n" : "\n");
    // A file read without its header gets one, so that it imports; REGEDIT4 is
    // the one of the Windows code page.
    const bool version4 = form.header == RegistryFileForm::Header::Version4
        || (form.header == RegistryFileForm::Header::None && form.encoding == Encoding::Windows1252);
    const std::string_view header = version4 ? Version4Header : Version5Header;
    std::string out = std::string(byteOrderMark(form.encoding)) + codec.encode(header) + end + end;
    for (const RegistrySection &section : document.sections) {
        if (section.isKey())
            out += codec.encode("[" + section.key + "]") + end;
        else if (!section.header.empty())
            out += section.header + end;
        for (const RegistryValue &value : section.values) {
            const std::string lines =
                value.lines.empty() ? codec.encode(valueLine(value) + value.comment) : value.lines;
            out += lines + end;
            // A value that could be read ended its list itself.
            const bool unread =
                value.form == RegistryValue::Form::Unreadable || value.form == RegistryValue::Form::Line;
            if (unread && mayGoOnBelow(codec.decode(lines)))
                out += end;
        }
        out += end;
    }
    return out;
}
