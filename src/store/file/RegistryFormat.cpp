#include "store/file/RegistryFormat.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringDecoder>
#include <QStringTokenizer>

#include <algorithm>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

const QString Version5Header = u"Windows Registry Editor Version 5.00"_s;
const QString Version4Header = u"REGEDIT4"_s;

using Encoding = RegistryFileForm::Encoding;

// One line of the file: its text, and its bytes as a save writes them back.
struct SourceLine
{
    QString text;
    QByteArray raw; // in the file's encoding, without the line end
    // Bytes that are no text in the file's encoding (U+FFFD in `text`), or
    // control characters: damage, never editing by hand.
    bool lossy = false;
};

bool isUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
}

QStringConverter::Encoding converterOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case Encoding::Utf16BE:
        return QStringConverter::Utf16BE;
    default:
        return QStringConverter::Utf8;
    }
}

// Qt's windows-1252 comes from ICU; Latin-1 agrees with it on every letter
// a setting's name could hold.
// Stateless: a sequence cut off at a line's end is an error of that line,
// not kept for the next.
QStringDecoder decoderFor(Encoding encoding)
{
    constexpr auto flags = QStringConverter::Flag::Stateless;
    if (encoding == Encoding::Windows1252) {
        QStringDecoder ansi("windows-1252", flags);
        return ansi.isValid() ? std::move(ansi) : QStringDecoder(QStringConverter::Latin1, flags);
    }
    return QStringDecoder(converterOf(encoding), flags);
}

QStringEncoder encoderFor(Encoding encoding)
{
    if (encoding == Encoding::Windows1252) {
        QStringEncoder ansi("windows-1252");
        return ansi.isValid() ? std::move(ansi) : QStringEncoder(QStringConverter::Latin1);
    }
    return QStringEncoder(converterOf(encoding));
}

QByteArray encode(Encoding encoding, QStringView text)
{
    QStringEncoder encoder = encoderFor(encoding);
    return encoder.encode(text);
}

// Control characters other than tabs come from damage or from a file that is
// no text, never from editing by hand.
bool isTextCharacter(uint code)
{
    return code >= 0x20 || code == '\t';
}

bool isCleanText(QStringView text)
{
    return text.isValidUtf16() && std::all_of(text.begin(), text.end(), [](QChar c) {
               return isTextCharacter(c.unicode()) && c != QChar::ReplacementCharacter;
           });
}

// The file line by line, each line decoded on its own, so that whatever is
// no text costs only its own line. The encoding comes from a byte-order mark
// (UTF-8 or UTF-16); without one a REGEDIT4 file that is no UTF-8 is in the
// Windows code page, and any other file is taken as UTF-8.
class LineReader
{
public:
    explicit LineReader(const QByteArray &data)
    {
        const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(data);
        qsizetype skip = 0;
        m_form.encoding = Encoding::Utf8;
        if (bom == QStringConverter::Utf16LE) {
            m_form.encoding = Encoding::Utf16LE;
            skip = 2;
        } else if (bom == QStringConverter::Utf16BE) {
            m_form.encoding = Encoding::Utf16BE;
            skip = 2;
        } else if (bom == QStringConverter::Utf8) {
            m_form.encoding = Encoding::Utf8WithBom;
            skip = 3;
        } else if (QByteArrayView(data).first(std::max(data.indexOf('\n'), qsizetype(0))).trimmed() == "REGEDIT4"
                   && !QByteArrayView(data).isValidUtf8()) {
            m_form.encoding = Encoding::Windows1252;
        }
        // A file in UTF-32 has no place here: its lines are taken as bytes.
        m_bytes = QByteArrayView(data).sliced(skip);
        m_unit = isUtf16(m_form.encoding) ? 2 : 1;
        // Half a UTF-16 code unit at the end is no character of any line.
        m_bytes.chop(m_bytes.size() % m_unit);
        m_lineEnd = encode(m_form.encoding, u"\n");
        m_carriageReturn = encode(m_form.encoding, u"\r");
        m_form.crlf = firstLineEndsWithCr();
        m_decoder = decoderFor(m_form.encoding);
    }

    const RegistryFileForm &form() const { return m_form; }
    void setHeader(RegistryFileForm::Header header) { m_form.header = header; }
    const QByteArray &lineEnd() const { return m_lineEnd; }

    bool atEnd() const { return m_pos > m_bytes.size(); }
    qsizetype position() const { return m_pos; }
    void rewind(qsizetype position) { m_pos = position; }

    SourceLine next()
    {
        qsizetype end = findLineEnd(m_pos);
        QByteArrayView view = m_bytes.sliced(m_pos, end - m_pos);
        m_pos = end + m_unit;
        while (view.endsWith(m_carriageReturn) && (view.size() - m_carriageReturn.size()) % m_unit == 0)
            view.chop(m_carriageReturn.size());
        SourceLine line;
        line.raw = view.toByteArray();
        m_decoder.resetState();
        line.text = m_decoder.decode(view);
        // The UTF-16 decoder passes a lone surrogate through.
        line.lossy = m_decoder.hasError() || !line.text.isValidUtf16()
            || !std::all_of(line.text.begin(), line.text.end(), [](QChar c) { return isTextCharacter(c.unicode()); });
        return line;
    }

private:
    // The next line end at or after `from` on a code unit's boundary, or the end.
    qsizetype findLineEnd(qsizetype from) const
    {
        for (qsizetype at = from;; at += m_unit) {
            at = m_bytes.indexOf(m_lineEnd, at);
            if (at < 0)
                return m_bytes.size();
            if ((at - from) % m_unit == 0)
                return at;
            at -= m_unit - 1;
        }
    }

    bool firstLineEndsWithCr() const
    {
        const qsizetype end = findLineEnd(0);
        return end < m_bytes.size() && end >= m_carriageReturn.size()
            && m_bytes.sliced(end - m_carriageReturn.size(), m_carriageReturn.size()) == m_carriageReturn;
    }

    RegistryFileForm m_form;
    QByteArrayView m_bytes;
    qsizetype m_unit = 1;
    QByteArray m_lineEnd;
    QByteArray m_carriageReturn;
    QStringDecoder m_decoder; // one for all lines: ICU's code pages are slow to open
    qsizetype m_pos = 0;
};

// A quoted name or text starting at `pos`; `pos` ends behind the closing quote.
std::optional<QString> parseQuoted(QStringView line, qsizetype &pos)
{
    if (pos >= line.size() || line.at(pos) != u'"')
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line.at(pos);
        if (c == u'"') {
            ++pos;
            return out;
        }
        if (c == u'\\') {
            if (++pos >= line.size())
                return std::nullopt;
            const QChar escaped = line.at(pos);
            if (escaped != u'\\' && escaped != u'"')
                return std::nullopt;
            out.append(escaped);
        } else {
            out.append(c);
        }
    }
    return std::nullopt;
}

// What stands before a comment. A comment after the data is taken as one, as
// the registry editor takes a comment on a line of its own: a hand-written
// note must not cost the value. Only where data cannot hold a ';' (behind a
// number, a byte list or a closed text).
QStringView withoutComment(QStringView data)
{
    const qsizetype semicolon = data.indexOf(u';');
    return (semicolon < 0 ? data : data.left(semicolon)).trimmed();
}

bool isEndOrComment(QStringView rest)
{
    rest = rest.trimmed();
    return rest.isEmpty() || rest.startsWith(u';');
}

std::optional<quint32> parseHexNumber(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    // toUInt alone would also take a sign, blanks or "0x".
    for (QChar c : digits) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return std::nullopt;
    }
    return quint32(digits.toUInt(nullptr, 16));
}

std::optional<QByteArray> parseByteList(QStringView list)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    // Tokenized lazily: a hostile list of a million commas allocates nothing.
    for (QStringView item : qTokenize(list, u',')) {
        const std::optional<quint32> byte = parseHexNumber(item.trimmed());
        if (!byte || *byte > 0xff)
            return std::nullopt;
        bytes.append(char(*byte));
    }
    return bytes;
}

// The key of a key line: "[HKEY_CURRENT_USER\Software]", also with a comment
// behind it. None for "[-key]", which deletes a key on import: a command, not
// settings.
std::optional<QString> keyOf(QStringView line, bool lossy)
{
    for (qsizetype close = line.indexOf(u']'); close >= 0; close = line.indexOf(u']', close + 1)) {
        if (!isEndOrComment(line.mid(close + 1)))
            continue;
        if (close < 2 || line.at(1) == u'-')
            return std::nullopt;
        QString key = line.mid(1, close - 1).toString();
        if (lossy && !isCleanText(key))
            return std::nullopt;
        return key;
    }
    return std::nullopt;
}

// The comment behind data that cannot hold a ';', with the blanks before it.
RegistryValue withComment(RegistryValue value, QStringView data)
{
    qsizetype at = data.indexOf(u';');
    if (at >= 0) {
        while (at > 0 && data.at(at - 1).isSpace())
            --at;
        value.comment = data.mid(at).toString();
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
    explicit Parser(LineReader lines) : m_lines(std::move(lines)) {}

    RegistryDocument run()
    {
        // Without its header a file is read all the same: only the registry
        // editor would refuse it.
        const SourceLine header = m_lines.next();
        const QStringView headerText = QStringView(header.text).trimmed();
        if (headerText == Version5Header)
            m_lines.setHeader(RegistryFileForm::Header::Version5);
        else if (headerText == Version4Header)
            m_lines.setHeader(RegistryFileForm::Header::Version4);
        else {
            m_lines.setHeader(RegistryFileForm::Header::None);
            m_lines.rewind(0);
        }
        m_document.form = m_lines.form();
        qsizetype current = -1;
        while (!m_lines.atEnd()) {
            SourceLine line = m_lines.next();
            const QStringView text = QStringView(line.text).trimmed();
            if (text.isEmpty())
                continue;
            if (text.startsWith(u'[')) {
                const std::optional<QString> key = keyOf(text, line.lossy);
                current = key ? sectionIndex(*key) : newBlock(line.raw);
                continue;
            }
            if (current < 0)
                current = newBlock({}); // lines above the first key
            if (text.startsWith(u';') || !m_document.sections.at(current).isKey())
                m_document.sections[current].values.append(RegistryValue::line(line.raw));
            else
                addValue(current, readValue(line));
        }
        return std::move(m_document);
    }

private:
    // A repeated key or value is merged as an import would: the later value wins.
    // Hashes keep that linear on large files.
    qsizetype sectionIndex(const QString &key)
    {
        const QString folded = key.toCaseFolded();
        const auto found = m_sectionIndex.constFind(folded);
        if (found != m_sectionIndex.constEnd())
            return *found;
        m_document.sections.append(RegistrySection{key, {}, {}});
        m_valueIndex.append(QHash<QString, qsizetype>());
        m_sectionIndex.insert(folded, m_document.sections.size() - 1);
        return m_document.sections.size() - 1;
    }

    // Lines that belong to no key that could be made out.
    qsizetype newBlock(const QByteArray &header)
    {
        m_document.sections.append(RegistrySection{QString(), {}, header});
        m_valueIndex.append(QHash<QString, qsizetype>());
        return m_document.sections.size() - 1;
    }

    void addValue(qsizetype section, RegistryValue value)
    {
        QList<RegistryValue> &values = m_document.sections[section].values;
        if (!value.isValue()) {
            values.append(std::move(value));
            return;
        }
        QHash<QString, qsizetype> &index = m_valueIndex[section];
        const QString folded = value.name.toCaseFolded();
        const auto found = index.constFind(folded);
        if (found != index.constEnd()) {
            // The first spelling stays, as in the registry, and the value is
            // written in it; a line that cannot be read is written back as it
            // stands, so it keeps its own.
            if (value.form != RegistryValue::Form::Unreadable) {
                value.name = values.at(*found).name;
                value.lines.clear();
            }
            values[*found] = std::move(value);
            return;
        }
        index.insert(folded, values.size());
        values.append(std::move(value));
    }

    RegistryValue readValue(SourceLine &line)
    {
        const QStringView text = QStringView(line.text).trimmed();
        qsizetype pos = 0;
        QString name;
        if (text.startsWith(u'@')) {
            pos = 1;
        } else {
            std::optional<QString> quoted = parseQuoted(text, pos);
            if (!quoted || (line.lossy && !isCleanText(*quoted)))
                return RegistryValue::line(line.raw);
            name = *quoted;
        }
        QStringView rest = text.mid(pos).trimmed();
        if (!rest.startsWith(u'='))
            return RegistryValue::unreadable(name, RegistryValue::Fault::NoData, line.raw);
        std::variant<RegistryValue, RegistryValue::Fault> data = parseData(name, rest.mid(1).trimmed(), line);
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
    std::variant<RegistryValue, RegistryValue::Fault> parseData(const QString &name, QStringView data, SourceLine &line)
    {
        using Fault = RegistryValue::Fault;
        if (data.startsWith(u'"')) {
            qsizetype end = 0;
            const std::optional<QString> text = parseQuoted(data, end);
            if (!text || !isEndOrComment(data.mid(end)))
                return Fault::NoData;
            return withComment(RegistryValue::fromText(name, *text), data.mid(end));
        }
        if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
            const std::optional<quint32> n = parseHexNumber(withoutComment(data.mid(6)));
            if (!n)
                return Fault::NoData;
            return withComment(RegistryValue::fromDword(name, *n), data.mid(6));
        }
        if (data.startsWith(u"hex", Qt::CaseInsensitive))
            return parseHexValue(name, data.mid(3), line);
        // "=-" deletes a value on import: there is none to read.
        if (withoutComment(data) == u"-")
            return Fault::NoData;
        return Fault::WrongType;
    }

    // `rest` follows "hex": "(b):01,02," and a backslash when the list goes on
    // below. The lines below are taken until a blank line or a key line, which
    // cannot be part of a list.
    std::variant<RegistryValue, RegistryValue::Fault> parseHexValue(const QString &name, QStringView rest,
                                                                    SourceLine &line)
    {
        using Fault = RegistryValue::Fault;
        QString whole = withoutComment(rest).toString();
        QString last = rest.toString(); // the comment behind the list is the last line's
        while (whole.endsWith(u'\\')) {
            whole.chop(1);
            const qsizetype mark = m_lines.position();
            if (m_lines.atEnd())
                return Fault::NoData;
            const SourceLine next = m_lines.next();
            const QStringView text = QStringView(next.text).trimmed();
            if (text.isEmpty() || text.startsWith(u'[')) {
                m_lines.rewind(mark);
                return Fault::NoData;
            }
            line.raw += m_lines.lineEnd() + next.raw;
            last = text.toString();
            line.lossy = line.lossy || next.lossy;
            whole += withoutComment(text);
        }
        QStringView list = whole;
        quint32 type = RegistryValue::Binary;
        if (list.startsWith(u'(')) {
            const qsizetype close = list.indexOf(u')');
            const std::optional<quint32> n = close < 0 ? std::nullopt : parseHexNumber(list.mid(1, close - 1));
            if (!n)
                return Fault::WrongType;
            type = *n;
            list = list.mid(close + 1);
        }
        if (!list.startsWith(u':'))
            return Fault::WrongType;
        const std::optional<QByteArray> bytes = parseByteList(list.mid(1));
        if (!bytes)
            return Fault::NoData;
        RegistryValue value = RegistryValue::fromBytes(name, type, *bytes);
        return withComment(std::move(value), last);
    }

    LineReader m_lines;
    RegistryDocument m_document;
    QHash<QString, qsizetype> m_sectionIndex;
    QList<QHash<QString, qsizetype>> m_valueIndex;
};

QString quoted(const QString &s)
{
    QString out = s;
    out.replace(u'\\', u"\\\\"_s);
    out.replace(u'"', u"\\\""_s);
    return u'"' + out + u'"';
}

// The registry editor's layout: lines of at most 80 characters, the continuation
// marked by a trailing backslash and indented by two blanks.
QString byteList(qsizetype prefixLength, const QByteArray &bytes)
{
    constexpr qsizetype LineWidth = 80;
    QString out;
    qsizetype column = prefixLength;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QString item = QString::number(quint8(bytes.at(i)), 16).rightJustified(2, u'0');
        if (i + 1 < bytes.size())
            item += u',';
        // Room is kept for the backslash unless this is the last item.
        const qsizetype needed = item.size() + (i + 1 < bytes.size() ? 1 : 0);
        if (column + needed > LineWidth) {
            out += u"\\\n  "_s;
            column = 2;
        }
        out += item;
        column += item.size();
    }
    return out;
}

QString valueLine(const RegistryValue &value)
{
    QString line = (value.name.isEmpty() ? u"@"_s : quoted(value.name)) + u'=';
    switch (value.form) {
    case RegistryValue::Form::Text:
        return line + quoted(value.text);
    case RegistryValue::Form::Dword:
        return line + u"dword:"_s + QString::number(value.dword, 16).rightJustified(8, u'0');
    case RegistryValue::Form::Bytes:
        line += value.type == RegistryValue::Binary ? u"hex:"_s : u"hex("_s + QString::number(value.type, 16) + u"):"_s;
        return line + byteList(line.size(), value.bytes);
    case RegistryValue::Form::Unreadable:
    case RegistryValue::Form::Line:
        return QString::fromUtf8(value.lines); // only ever kept as they are
    }
    return line;
}

// Whether kept lines, read again, might take the line below them into a byte
// list: a list that already went on (a comment line taken into it adds nothing,
// so the backslash above it still counts), or a line whose data ends in a
// backslash before some ';' (which ';' starts the comment, the name decides) or
// at its end. The blank line that ended such a list when it was read then ends
// it again; one too many costs nothing.
bool mayGoOnBelow(const QString &text)
{
    if (text.contains(u'\n'))
        return true;
    // Blanks as the reader trims them, a no-break space of the code page included.
    for (qsizetype end = text.indexOf(u';');; end = text.indexOf(u';', end + 1)) {
        if (QStringView(text).left(end < 0 ? text.size() : end).trimmed().endsWith(u'\\'))
            return true;
        if (end < 0)
            return false;
    }
}

QByteArray byteOrderMark(Encoding encoding)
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

RegistryDocument RegistryFormat::parse(const QByteArray &data)
{
    return Parser(LineReader(data)).run();
}

QByteArray RegistryFormat::serialize(const RegistryDocument &document)
{
    const RegistryFileForm &form = document.form;
    QStringEncoder encoder = encoderFor(form.encoding);
    QStringDecoder decoder = decoderFor(form.encoding);
    const auto text = [&encoder](const QString &line) {
        encoder.resetState();
        return QByteArray(encoder.encode(line));
    };
    const auto readBack = [&decoder](const QByteArray &lines) {
        decoder.resetState();
        return QString(decoder.decode(lines));
    };
    const QByteArray end = text(form.crlf ? u"\r\n"_s : u"\n"_s);
    // A file read without its header gets one, so that it imports; REGEDIT4 is
    // the one of the Windows code page.
    const bool version4 = form.header == RegistryFileForm::Header::Version4
        || (form.header == RegistryFileForm::Header::None && form.encoding == Encoding::Windows1252);
    const QString header = version4 ? Version4Header : Version5Header;
    QByteArray out = byteOrderMark(form.encoding) + text(header) + end + end;
    for (const RegistrySection &section : document.sections) {
        if (section.isKey())
            out += text(u'[' + section.key + u']') + end;
        else if (!section.header.isEmpty())
            out += section.header + end;
        for (const RegistryValue &value : section.values) {
            const QByteArray lines = value.lines.isEmpty() ? text(valueLine(value) + value.comment) : value.lines;
            out += lines + end;
            // A value that could be read ended its list itself.
            const bool unread =
                value.form == RegistryValue::Form::Unreadable || value.form == RegistryValue::Form::Line;
            if (unread && mayGoOnBelow(readBack(lines)))
                out += end;
        }
        out += end;
    }
    return out;
}
