#include "store/file/RegistryValue.h"

#include <QtEndian>

RegistryValue RegistryValue::fromDword(const QString &name, quint32 value)
{
    RegistryValue v;
    v.name = name;
    v.form = Form::Dword;
    v.type = Dword;
    v.dword = value;
    return v;
}

RegistryValue RegistryValue::fromText(const QString &name, const QString &text)
{
    RegistryValue v;
    v.name = name;
    v.form = Form::Text;
    v.type = String;
    v.text = text;
    return v;
}

RegistryValue RegistryValue::fromBytes(const QString &name, quint32 type, const QByteArray &bytes)
{
    RegistryValue v;
    v.name = name;
    v.form = Form::Bytes;
    v.type = type;
    v.bytes = bytes;
    return v;
}

RegistryValue RegistryValue::unreadable(const QString &name, Fault fault, const QByteArray &lines)
{
    RegistryValue v;
    v.name = name;
    v.form = Form::Unreadable;
    v.type = None;
    v.fault = fault;
    v.lines = lines;
    return v;
}

RegistryValue RegistryValue::line(const QByteArray &lines)
{
    RegistryValue v;
    v.form = Form::Line;
    v.type = None;
    v.lines = lines;
    return v;
}

qsizetype RegistryValue::dataSize() const
{
    switch (form) {
    case Form::Dword:
        return 4;
    case Form::Text: {
        // Characters, not UTF-16 units: "ü" or an emoji is one character of text.
        qsizetype characters = 0;
        for (QChar c : text) {
            if (!c.isLowSurrogate())
                ++characters;
        }
        return characters + 1;
    }
    case Form::Bytes:
        return bytes.size();
    case Form::Unreadable:
    case Form::Line:
        return 0;
    }
    return 0;
}

bool RegistryValue::toDword(quint32 *out) const
{
    if (type != Dword)
        return false;
    if (form == Form::Dword) {
        *out = dword;
        return true;
    }
    if (form != Form::Bytes || bytes.size() > 4)
        return false;
    // hex(4): with fewer than four bytes: the missing high bytes are zero.
    QByteArray padded = bytes;
    padded.resize(4, '\0');
    *out = qFromLittleEndian<quint32>(padded.constData());
    return true;
}
