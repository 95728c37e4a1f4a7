#include "store/RegistryFormat.h"

#include <QStringDecoder>
#include <QHash>
#include <QStringTokenizer>

using namespace Qt::StringLiterals;

namespace {

const QString Version5Header = u"Windows Registry Editor Version 5.00"_s;
const QString Version4Header = u"REGEDIT4"_s;

std::optional<QString> decode(const QByteArray &data)
{
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(data);
    QStringDecoder decoder(bom.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(data);
    // The UTF-16 decoder passes a lone surrogate through; written back as UTF-8 it
    // would become another character, so such a file is no store of ours either.
    if (!decoder.hasError() && text.isValidUtf16())
        return text;
    // REGEDIT4 files come in the Windows code page; a damaged version 5 file must not.
    if (!bom && data.startsWith(Version4Header.toLatin1())) {
        QStringDecoder ansi("windows-1252");
        if (!ansi.isValid())
            ansi = QStringDecoder(QStringConverter::Latin1);
        return ansi.decode(data);
    }
    return std::nullopt;
}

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

// Reads line by line over the decoded text; no copy of the lines is made.
class Parser
{
public:
    explicit Parser(QStringView text) : m_text(text) {}

    std::optional<RegistryDocument> run()
    {
        const QStringView header = nextLine().trimmed();
        if (header != Version5Header && header != Version4Header)
            return std::nullopt;
        qsizetype current = -1;
        while (!atEnd()) {
            const QStringView line = nextLine().trimmed();
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            if (line.startsWith(u'[')) {
                // "[-key]" deletes a key on import: a command, not settings.
                if (!line.endsWith(u']') || line.size() < 3 || line.at(1) == u'-')
                    return std::nullopt;
                current = sectionIndex(line.mid(1, line.size() - 2).toString());
                continue;
            }
            if (current < 0)
                return std::nullopt;
            std::optional<RegistryValue> value = parseValue(line);
            if (!value)
                return std::nullopt;
            addValue(current, std::move(*value));
        }
        return std::move(m_document);
    }

private:
    bool atEnd() const { return m_pos > m_text.size(); }

    QStringView nextLine()
    {
        qsizetype end = m_text.indexOf(u'\n', m_pos);
        if (end < 0)
            end = m_text.size();
        QStringView line = m_text.mid(m_pos, end - m_pos);
        m_pos = end + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);
        return line;
    }

    // A repeated key or value is merged as an import would: the later value wins.
    // Hashes keep that linear on large files.
    qsizetype sectionIndex(const QString &key)
    {
        const QString folded = key.toCaseFolded();
        const auto found = m_sectionIndex.constFind(folded);
        if (found != m_sectionIndex.constEnd())
            return *found;
        m_document.sections.append(RegistrySection{key, {}});
        m_valueIndex.append(QHash<QString, qsizetype>());
        m_sectionIndex.insert(folded, m_document.sections.size() - 1);
        return m_document.sections.size() - 1;
    }

    void addValue(qsizetype section, RegistryValue value)
    {
        QList<RegistryValue> &values = m_document.sections[section].values;
        QHash<QString, qsizetype> &index = m_valueIndex[section];
        const QString folded = value.name.toCaseFolded();
        const auto found = index.constFind(folded);
        if (found != index.constEnd()) {
            value.name = values.at(*found).name;
            values[*found] = std::move(value);
            return;
        }
        index.insert(folded, values.size());
        values.append(std::move(value));
    }

    std::optional<RegistryValue> parseValue(QStringView line)
    {
        qsizetype pos = 0;
        QString name;
        if (line.startsWith(u'@')) {
            pos = 1;
        } else {
            std::optional<QString> quoted = parseQuoted(line, pos);
            if (!quoted)
                return std::nullopt;
            name = *quoted;
        }
        QStringView rest = line.mid(pos).trimmed();
        if (!rest.startsWith(u'='))
            return std::nullopt;
        rest = rest.mid(1).trimmed();

        if (rest.startsWith(u'"')) {
            qsizetype end = 0;
            std::optional<QString> text = parseQuoted(rest, end);
            if (!text || end != rest.size())
                return std::nullopt;
            return RegistryValue::fromText(name, *text);
        }
        if (rest.startsWith(u"dword:", Qt::CaseInsensitive)) {
            const std::optional<quint32> n = parseHexNumber(rest.mid(6));
            if (!n)
                return std::nullopt;
            return RegistryValue::fromDword(name, *n);
        }
        if (rest.startsWith(u"hex", Qt::CaseInsensitive))
            return parseHexValue(name, rest.mid(3));
        // Also "=-", which deletes a value on import.
        return std::nullopt;
    }

    // `rest` follows "hex": "(b):01,02," and a backslash when the list goes on below.
    std::optional<RegistryValue> parseHexValue(const QString &name, QStringView rest)
    {
        quint32 type = RegistryValue::Binary;
        if (rest.startsWith(u'(')) {
            const qsizetype close = rest.indexOf(u')');
            if (close < 0)
                return std::nullopt;
            const std::optional<quint32> n = parseHexNumber(rest.mid(1, close - 1));
            if (!n)
                return std::nullopt;
            type = *n;
            rest = rest.mid(close + 1);
        }
        if (!rest.startsWith(u':'))
            return std::nullopt;
        QString list = rest.mid(1).toString();
        while (list.endsWith(u'\\')) {
            list.chop(1);
            if (atEnd())
                return std::nullopt;
            list += nextLine().trimmed();
        }
        const std::optional<QByteArray> bytes = parseByteList(list);
        if (!bytes)
            return std::nullopt;
        return RegistryValue::fromBytes(name, type, *bytes);
    }

    QStringView m_text;
    qsizetype m_pos = 0;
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
        line += value.type == RegistryValue::Binary
                ? u"hex:"_s
                : u"hex("_s + QString::number(value.type, 16) + u"):"_s;
        return line + byteList(line.size(), value.bytes);
    }
    return line;
}

} // namespace

std::optional<RegistryDocument> RegistryFormat::parse(const QByteArray &data)
{
    if (data.size() > MaxFileSize)
        return std::nullopt;
    const std::optional<QString> text = decode(data);
    if (!text)
        return std::nullopt;
    return Parser(*text).run();
}

QByteArray RegistryFormat::serialize(const RegistryDocument &document)
{
    QString out = Version5Header + u"\n\n"_s;
    for (const RegistrySection &section : document.sections) {
        out += u'[' + section.key + u"]\n"_s;
        for (const RegistryValue &value : section.values)
            out += valueLine(value) + u'\n';
        out += u'\n';
    }
    return out.toUtf8();
}
