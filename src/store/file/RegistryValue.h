#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One named value of a key, in the form the export file gives it; or lines of
// the file that could not be read, kept so that a save writes them back.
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
    // Unreadable: a value whose name could be made out but not its data.
    // Line: a comment, or a line that names no value that could be made out.
    enum class Form { Text, Dword, Bytes, Unreadable, Line };

    // Why reading an unreadable value fails: its data cannot be had, or the
    // line gives no type that the registry knows.
    enum class Fault { NoData, WrongType };

    QString name; // empty for the key's default value (@), and for a line
    Form form = Form::Dword;
    quint32 type = Dword;
    QString text; // Form::Text
    quint32 dword = 0; // Form::Dword
    QByteArray bytes; // Form::Bytes
    Fault fault = Fault::NoData; // Form::Unreadable
    // The lines as the file holds them, in the file's encoding, without the
    // last one's line end; written back as they are while the value is
    // unchanged. Empty for a value set since.
    QByteArray lines;
    // A comment behind the data, with the blanks before it ("  ; note"): it
    // stays behind the value when the value is written anew.
    QString comment;

    static RegistryValue fromDword(const QString &name, quint32 value);
    static RegistryValue fromText(const QString &name, const QString &text);
    static RegistryValue fromBytes(const QString &name, quint32 type, const QByteArray &bytes);
    static RegistryValue unreadable(const QString &name, Fault fault, const QByteArray &lines);
    static RegistryValue line(const QByteArray &lines);

    bool isValue() const { return form != Form::Line; }

    // The size of the data as the registry holds it: a text is stored one byte
    // a character with its terminating byte.
    qsizetype dataSize() const;
    // The data as a 32-bit integer, when the value is of that type.
    bool toDword(quint32 *out) const;

    // Values are equal by what they hold, however the file spelt them; lines
    // that could not be read, by their text.
    friend bool operator==(const RegistryValue &a, const RegistryValue &b)
    {
        const bool kept = a.form == Form::Unreadable || a.form == Form::Line;
        return a.name == b.name && a.form == b.form && a.type == b.type && a.text == b.text && a.dword == b.dword
            && a.bytes == b.bytes && a.fault == b.fault && a.comment == b.comment && (!kept || a.lines == b.lines);
    }
};
