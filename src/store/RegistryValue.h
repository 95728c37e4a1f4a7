#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One named value of a key, in the form the export file gives it.
struct RegistryValue
{
    enum Type : quint32 {
        None = 0,
        String = 1,
        ExpandString = 2,
        Binary = 3,
        Dword = 4,
        DwordBigEndian = 5,
        MultiString = 7,
        Qword = 11,
    };

    // How the file writes the data: "text", dword:0000002a or a hex byte list.
    enum class Form { Text, Dword, Bytes };

    QString name; // empty for the key's default value (@)
    Form form = Form::Dword;
    quint32 type = Dword;
    QString text;     // Form::Text
    quint32 dword = 0; // Form::Dword
    QByteArray bytes; // Form::Bytes

    static RegistryValue fromDword(const QString &name, quint32 value);
    static RegistryValue fromText(const QString &name, const QString &text);
    static RegistryValue fromBytes(const QString &name, quint32 type, const QByteArray &bytes);

    // The size of the data as the registry holds it: a text is stored one byte
    // a character with its terminating byte.
    qsizetype dataSize() const;
    // The data as a 32-bit integer, when the value is of that type.
    bool toDword(quint32 *out) const;

    friend bool operator==(const RegistryValue &, const RegistryValue &) = default;
};
