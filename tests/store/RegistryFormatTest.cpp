#include "store/file/RegistryFormat.h"
#include "store/RegistryTestStore.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"HKEY_CURRENT_USER\\Software\\Korvel\\vostraline"_s;

QByteArray utf16WithBom(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// A document of a file in UTF-8 with LF line ends, to be read in the tests.
RegistryDocument utf8Document()
{
    RegistryDocument doc;
    doc.form.encoding = RegistryFileForm::Encoding::Utf8;
    doc.form.crlf = false;
    return doc;
}

// Every form the file has, with the characters that need escaping or care.
RegistryDocument everyForm()
{
    RegistryDocument doc = utf8Document();
    RegistrySection &own = doc.section(Key);
    own.values = {
        RegistryValue::fromDword(u"Laenge"_s, 8),
        RegistryValue::fromDword(u"Negativ"_s, 0xfffffffe),
        RegistryValue::fromText(u"Pfad"_s, u"C:\\Programme\\\"Korvel\" f\u00fcr \U0001F511"_s),
        RegistryValue::fromText(u"Leer"_s, QString()),
        RegistryValue::fromText(QString(), u"Vorgabe"_s),
        RegistryValue::fromText(u"Name \"mit\" \\"_s, u"x"_s),
        RegistryValue::fromBytes(u"Roh"_s, RegistryValue::Binary, QByteArray::fromHex("0102ff")),
        RegistryValue::fromBytes(u"Nichts"_s, RegistryValue::Binary, QByteArray()),
        RegistryValue::fromBytes(u"Gross"_s, RegistryValue::Qword, QByteArray::fromHex("0100000000000080")),
        RegistryValue::fromBytes(u"Erweitert"_s, RegistryValue::ExpandString, QByteArray(300, '\x41')),
        RegistryValue::fromBytes(u"Ohne"_s, RegistryValue::None, QByteArray::fromHex("00")),
    };
    doc.section(u"HKEY_LOCAL_MACHINE\\Software\\Anderes"_s).values = {
        RegistryValue::fromDword(u"x"_s, 1),
    };
    return doc;
}

} // namespace

void PrintTo(const RegistryValue &v, std::ostream *os)
{
    *os << '"' << v.name.toStdString() << "\" type " << v.type << " form " << int(v.form) << " text \""
        << v.text.toStdString() << "\" dword " << v.dword << " bytes " << v.bytes.toHex().toStdString();
}

// A new file is written as the registry editor exports one, which it imports as it is.
TEST(RegistryFormatTest, NewFileIsWrittenAsTheRegistryEditorExports)
{
    RegistryDocument doc;
    doc.section(Key).values = {RegistryValue::fromDword(u"Laenge"_s, 0x2a)};
    EXPECT_EQ(RegistryFormat::serialize(doc),
              asExported("Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"Laenge\"=dword:0000002a\n\n"));
}

TEST(RegistryFormatTest, WritesTheRegistryEditorsLayout)
{
    RegistryDocument doc = utf8Document();
    doc.section(Key).values = {RegistryValue::fromDword(u"Laenge"_s, 0x2a),
                               RegistryValue::fromText(u"t"_s, u"a\\b\"c"_s),
                               RegistryValue::fromBytes(u"b"_s, RegistryValue::Binary, "\x01\xab"),
                               RegistryValue::fromBytes(u"q"_s, RegistryValue::Qword, QByteArray(8, '\0'))};
    doc.section(u"HKEY_CURRENT_USER\\Software\\Anderes"_s);

    EXPECT_EQ(RegistryFormat::serialize(doc),
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
              "\"Laenge\"=dword:0000002a\n"
              "\"t\"=\"a\\\\b\\\"c\"\n"
              "\"b\"=hex:01,ab\n"
              "\"q\"=hex(b):00,00,00,00,00,00,00,00\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Anderes]\n"
              "\n");
}

TEST(RegistryFormatTest, ByteListsFillEightyColumnsExactly)
{
    QByteArray bytes;
    for (char b = 0; b < 24; ++b)
        bytes.append(b);
    RegistryDocument doc = utf8Document();
    doc.section(Key).values = {RegistryValue::fromBytes(u"abc"_s, RegistryValue::Binary, bytes),
                               RegistryValue::fromBytes(u"ab"_s, RegistryValue::Binary, bytes)};
    const QByteArray first23 = "00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,";

    // 80 characters with the backslash, then the last byte below; 80 with the last byte.
    EXPECT_EQ(RegistryFormat::serialize(doc),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
              "\"abc\"=hex:"
                  + first23
                  + "\\\n  17\n"
                    "\"ab\"=hex:"
                  + first23 + "17\n\n");
}

// Another program's values beside the program's own, 5 MB of them: read whole.
TEST(RegistryFormatTest, LargeFileIsReadWhole)
{
    QByteArray file = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Andere]\n";
    for (int i = 0; file.size() < 5 * 1024 * 1024; ++i)
        file += "\"Wert" + QByteArray::number(i) + "\"=dword:00000001\n";
    file += "\n[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"Laenge\"=dword:00000008\n";
    const RegistryDocument doc = RegistryFormat::parse(file);
    ASSERT_NE(doc.value(Key, u"Laenge"_s), nullptr);
    EXPECT_EQ(doc.value(Key, u"Laenge"_s)->dword, 8u);
}

TEST(RegistryFormatTest, RoundTripKeepsEveryForm)
{
    const RegistryDocument doc = everyForm();
    const QByteArray written = RegistryFormat::serialize(doc);

    const RegistryDocument read = RegistryFormat::parse(written);
    ASSERT_EQ(read.sections.size(), doc.sections.size());
    for (qsizetype s = 0; s < doc.sections.size(); ++s) {
        EXPECT_EQ(read.sections.at(s).key, doc.sections.at(s).key);
        EXPECT_EQ(read.sections.at(s).values, doc.sections.at(s).values);
    }
    EXPECT_EQ(RegistryFormat::serialize(read), written);
}

TEST(RegistryFormatTest, LongByteListsAreContinuedWithinEightyColumns)
{
    const QByteArray written = RegistryFormat::serialize(everyForm());
    const QList<QByteArray> lines = written.split('\n');

    qsizetype continued = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines.at(i).size(), 80) << lines.at(i).constData();
        if (lines.at(i).endsWith('\\')) {
            ++continued;
            ASSERT_LT(i + 1, lines.size());
            EXPECT_TRUE(lines.at(i + 1).startsWith("  ")) << lines.at(i + 1).constData();
        }
    }
    // 300 bytes of three characters each need several lines.
    EXPECT_GE(continued, 11);
}

struct ReadCase
{
    const char *name;
    QByteArray file;
    QString key;
    RegistryValue expected;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class RegistryFormatReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(RegistryFormatReadTest, FindsTheValue)
{
    const ReadCase &c = GetParam();
    const RegistryDocument doc = RegistryFormat::parse(c.file);
    const RegistryValue *value = doc.value(c.key, c.expected.name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, c.expected);
}

const char *const Header5 = "Windows Registry Editor Version 5.00\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    HandWritten, RegistryFormatReadTest,
    ::testing::Values(
        ReadCase{"Utf16WithBomAndCrLf",
                 utf16WithBom(u"Windows Registry Editor Version 5.00\r\n\r\n"
                              "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\r\n"
                              "\"Laenge\"=dword:0000000c\r\n"
                              "\"Text\"=\"gr\u00fc\u00df\"\r\n\r\n"_s),
                 Key, RegistryValue::fromText(u"Text"_s, u"gr\u00fc\u00df"_s)},
        ReadCase{"Utf8WithBom", "\xef\xbb\xbf" + storeFile("\"Laenge\"=dword:0000000c\n"), Key,
                 RegistryValue::fromDword(u"Laenge"_s, 12)},
        ReadCase{"Regedit4",
                 "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"zahlen\"=dword:00000003\n", Key,
                 RegistryValue::fromDword(u"zahlen"_s, 3)},
        ReadCase{"Regedit4InWindowsCodePage",
                 "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\r\n\"Text\"=\"f\xfc\x80\"\r\n", Key,
                 RegistryValue::fromText(u"Text"_s, u"f\u00fc\u20ac"_s)},
        ReadCase{"UpperCaseDword", storeFile("\"Anzahl\"=DWORD:0000ABCD\n"), Key,
                 RegistryValue::fromDword(u"Anzahl"_s, 0xabcd)},
        ReadCase{"UpperCaseHexType", storeFile("\"q\"=HEX(B):0A,FF,00,00,00,00,00,00\n"), Key,
                 RegistryValue::fromBytes(u"q"_s, RegistryValue::Qword, QByteArray::fromHex("0aff000000000000"))},
        ReadCase{"ShortDword", storeFile("\"x\"=dword:5\n"), Key, RegistryValue::fromDword(u"x"_s, 5)},
        ReadCase{"EscapesInNameAndText", storeFile("\"a\\\"b\\\\c\"=\"C:\\\\x \\\"y\\\"\"\n"), Key,
                 RegistryValue::fromText(u"a\"b\\c"_s, u"C:\\x \"y\""_s)},
        ReadCase{"DefaultValue", storeFile("@=\"Vorgabe\"\n"), Key, RegistryValue::fromText(QString(), u"Vorgabe"_s)},
        ReadCase{"ContinuationLines",
                 QByteArray(Header5)
                     + "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\r\n"
                       "\"m\"=hex(7):41,00,\\\r\n  42,00,00,\\\r\n  00,00,00\r\n"
                       "\"danach\"=dword:00000001\r\n",
                 Key,
                 RegistryValue::fromBytes(u"m"_s, RegistryValue::MultiString, QByteArray::fromHex("4100420000000000"))},
        ReadCase{"CommentsAndBlanks",
                 "Windows Registry Editor Version 5.00\n; Einstellungen\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n; Laenge\n  \"Laenge\" = dword:00000009  \n",
                 Key, RegistryValue::fromDword(u"Laenge"_s, 9)},
        ReadCase{"KeyAndNameIgnoreCase", storeFile("\"LAENGE\"=dword:00000007\n"),
                 u"hkey_current_user\\SOFTWARE\\korvel\\Vostraline"_s, RegistryValue::fromDword(u"LAENGE"_s, 7)},
        ReadCase{"RepeatedKeyAndValueMerged",
                 "Windows Registry Editor Version 5.00\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"Laenge\"=dword:00000001\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Andere]\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"laenge\"=dword:00000002\n",
                 Key, RegistryValue::fromDword(u"Laenge"_s, 2)}),
    [](const ::testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// Damage costs only the lines it stands in: the program's value below or above
// it reads as ever, whatever the header says. A file in which no line reads
// at all gives no key.
struct DamagedCase
{
    const char *name;
    QByteArray file;
    std::optional<quint32> laenge; // none: no key is found
    bool header;
};

void PrintTo(const DamagedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RegistryFormatDamagedTest : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(RegistryFormatDamagedTest, CostsOnlyTheDamagedLines)
{
    const DamagedCase &c = GetParam();
    const RegistryDocument doc = RegistryFormat::parse(c.file);
    EXPECT_EQ(doc.hasHeader(), c.header);
    const RegistryValue *laenge = doc.value(Key, u"Laenge"_s);
    if (c.laenge) {
        ASSERT_NE(laenge, nullptr);
        EXPECT_EQ(laenge->dword, *c.laenge);
    } else {
        EXPECT_FALSE(doc.hasKey(Key));
    }
}

const QByteArray OwnKey = "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"Laenge\"=dword:0000000c\n";

QByteArray utf16(const QString &text)
{
    return QStringEncoder(QStringConverter::Utf16LE).encode(text);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, RegistryFormatDamagedTest,
    ::testing::Values(
        DamagedCase{"Empty", "", std::nullopt, false}, DamagedCase{"NoHeader", OwnKey, 12, false},
        DamagedCase{"OtherHeader", "Windows Registry Editor Version 6.00\n\n" + OwnKey, 12, false},
        DamagedCase{"NulBytesBehindAValue", "Windows Registry Editor Version 5.00\n\n" + OwnKey + QByteArray(64, '\0'),
                    12, true},
        DamagedCase{"NulInAnotherKeysText",
                    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Andere]\n\"Name\"=\"a"
                        + QByteArray(1, '\0') + "b\"\n\n" + OwnKey,
                    12, true},
        DamagedCase{"ControlCharacterInAnotherValue",
                    storeFile("\"a\"=dword:0000\x01"
                              "0001\n")
                        + "\"Laenge\"=dword:0000000c\n",
                    12, true},
        DamagedCase{"InvalidUtf8InTheHeader", "Windows Registry Editor Version 5.00\xff\n\n" + OwnKey, 12, false},
        DamagedCase{"Utf16WithoutBom",
                    utf16(u"Windows Registry Editor Version 5.00\n"_s) + utf16(QString::fromLatin1(OwnKey)),
                    std::nullopt, false},
        DamagedCase{"Utf16LoneSurrogate",
                    QByteArray("\xff\xfe", 2) + utf16(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRE"_s)
                        + QByteArray("\x4e\xdc", 2) + utf16(u"T_USER\\Software]\r\n"_s)
                        + utf16(QString::fromLatin1(OwnKey)),
                    12, true},
        DamagedCase{"Binary",
                    QByteArray("\x7f"
                               "ELF\x02\x01\x01\0\0\0",
                               10),
                    std::nullopt, false}),
    [](const ::testing::TestParamInfo<DamagedCase> &info) { return std::string(info.param.name); });

// A line that cannot be read costs that line only: the value it names cannot
// be read, with the fault that fits; a line that names none is kept as a line.
// The value below it reads as ever, and writing keeps the line as it was.
struct BadLineCase
{
    const char *name;
    QByteArray line;
    RegistryValue expected; // "a" as read, or the line that names no value
};

void PrintTo(const BadLineCase &c, std::ostream *os)
{
    *os << c.name;
}

class RegistryFormatBadLineTest : public ::testing::TestWithParam<BadLineCase>
{
};

TEST_P(RegistryFormatBadLineTest, CostsOnlyItsOwnValue)
{
    const BadLineCase &c = GetParam();
    const QByteArray file = storeFile("\"Davor\"=dword:00000001\n" + c.line + "\n\"Danach\"=dword:00000002\n");
    const RegistryDocument doc = RegistryFormat::parse(file);
    EXPECT_EQ(doc.value(Key, u"Davor"_s)->dword, 1u);
    EXPECT_EQ(doc.value(Key, u"Danach"_s)->dword, 2u);
    if (c.expected.isValue()) {
        const RegistryValue *value = doc.value(Key, c.expected.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, c.expected);
    } else {
        ASSERT_EQ(doc.sections.size(), 1);
        EXPECT_EQ(doc.sections.at(0).values.size(), 3);
        EXPECT_TRUE(doc.sections.at(0).values.contains(c.expected));
    }
    const QByteArray written = RegistryFormat::serialize(doc);
    EXPECT_TRUE(written.contains("\n" + c.line + "\n")) << written.constData();
    EXPECT_EQ(RegistryFormat::parse(written).sections, doc.sections);
}

using Fault = RegistryValue::Fault;

RegistryValue commented(RegistryValue value, const QString &comment)
{
    value.comment = comment;
    return value;
}

// A line of "a" that cannot be read.
BadLineCase unreadable(const char *name, Fault fault, const QByteArray &line)
{
    return {name, line, RegistryValue::unreadable(u"a"_s, fault, line)};
}

BadLineCase keptLine(const char *name, const QByteArray &line)
{
    return {name, line, RegistryValue::line(line)};
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RegistryFormatBadLineTest,
    ::testing::Values(unreadable("NoType", Fault::WrongType, "\"a\"=12"),
                      unreadable("UnknownType", Fault::WrongType, "\"a\"=qword:01"),
                      unreadable("UnknownHexType", Fault::WrongType, "\"a\"=hex(zz):01"),
                      unreadable("NothingAfterTheEquals", Fault::WrongType, "\"a\"="),
                      unreadable("NoEquals", Fault::NoData, "\"a\" dword:00000001"),
                      unreadable("NineDigitDword", Fault::NoData, "\"a\"=dword:00000000c"),
                      unreadable("SignedDword", Fault::NoData, "\"a\"=dword:-1"),
                      unreadable("EmptyDword", Fault::NoData, "\"a\"=dword:"),
                      unreadable("UnterminatedText", Fault::NoData, "\"a\"=\"abc"),
                      unreadable("UnknownEscape", Fault::NoData, "\"a\"=\"a\\nb\""),
                      unreadable("TextWithTrailingJunk", Fault::NoData, "\"a\"=\"abc\"x"),
                      unreadable("ByteOver255", Fault::NoData, "\"a\"=hex:01,100"),
                      unreadable("EmptyByte", Fault::NoData, "\"a\"=hex:01,,02"),
                      BadLineCase{"ContinuedIntoABlankLine", "\"a\"=hex:01,\\\n",
                                  RegistryValue::unreadable(u"a"_s, Fault::NoData, "\"a\"=hex:01,\\")},
                      unreadable("DeletedValue", Fault::NoData, "\"a\"=-"),
                      unreadable("Latin1InText", Fault::NoData, "\"a\"=\"gr\xfc\xdf\""),
                      keptLine("Latin1InTheName",
                               "\"Gr\xf6\xdf"
                               "e\"=dword:00000001"),
                      keptLine("UnterminatedName", "\"zahl"), keptLine("NameWithoutQuotes", "Laenge=12"),
                      keptLine("Comment", "; Laenge in Zeichen"),
                      BadLineCase{"CommentBehindADword", "\"a\"=dword:0000000c ; zw\xc3\xb6lf",
                                  commented(RegistryValue::fromDword(u"a"_s, 12), u" ; zw\u00f6lf"_s)},
                      BadLineCase{"Latin1CommentBehindADword", "\"a\"=dword:0000000c ;zw\xf6lf",
                                  commented(RegistryValue::fromDword(u"a"_s, 12), u" ;zw\ufffdlf"_s)},
                      BadLineCase{"CommentBehindAText", "\"a\"=\"x;y\" ; Text",
                                  commented(RegistryValue::fromText(u"a"_s, u"x;y"_s), u" ; Text"_s)},
                      BadLineCase{"CommentBehindBytes", "\"a\"=hex:01,02 ; zwei",
                                  commented(RegistryValue::fromBytes(u"a"_s, RegistryValue::Binary, "\x01\x02"),
                                            u" ; zwei"_s)}),
    [](const ::testing::TestParamInfo<BadLineCase> &info) { return std::string(info.param.name); });

// Lines that belong to no key that can be made out are kept where they stand,
// and the keys around them read as ever.
TEST(RegistryFormatTest, LinesOfNoKeyAreKept)
{
    const QByteArray file = "Windows Registry Editor Version 5.00\n"
                            "; vor dem ersten Schluessel\n"
                            "\"Waise\"=dword:00000001\n\n"
                            "[-HKEY_CURRENT_USER\\Software\\Alt]\n"
                            "\"x\"=dword:00000002\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Offen\n"
                            "\"y\"=dword:00000003\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline] ; meine Einstellungen\n"
                            "\"Laenge\"=dword:0000000c\n";
    const RegistryDocument doc = RegistryFormat::parse(file);
    EXPECT_EQ(doc.value(Key, u"Laenge"_s)->dword, 12u);
    EXPECT_FALSE(doc.hasKey(u"HKEY_CURRENT_USER\\Software\\Alt"_s));
    EXPECT_FALSE(doc.hasKey(u"-HKEY_CURRENT_USER\\Software\\Alt"_s)) << "a deletion is no key";
    EXPECT_FALSE(doc.hasKey(u"HKEY_CURRENT_USER\\Software\\Offen"_s));
    EXPECT_EQ(RegistryFormat::serialize(doc),
              "Windows Registry Editor Version 5.00\n\n"
              "; vor dem ersten Schluessel\n"
              "\"Waise\"=dword:00000001\n\n"
              "[-HKEY_CURRENT_USER\\Software\\Alt]\n"
              "\"x\"=dword:00000002\n\n"
              "[HKEY_CURRENT_USER\\Software\\Offen\n"
              "\"y\"=dword:00000003\n\n"
              "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
              "\"Laenge\"=dword:0000000c\n\n");
}

// A byte list that asks for one more line where the file ends (a file cut
// short, or saved without its last line end) costs only its own value.
TEST(RegistryFormatTest, ListGoingOnPastTheEndCostsOnlyItsValue)
{
    QByteArray file = storeFile("\"Davor\"=dword:00000001\n\"a\"=hex:01,\\");
    file.chop(1); // no line end behind the backslash
    const RegistryDocument doc = RegistryFormat::parse(file);
    EXPECT_EQ(doc.value(Key, u"Davor"_s)->dword, 1u);
    ASSERT_NE(doc.value(Key, u"a"_s), nullptr);
    EXPECT_EQ(*doc.value(Key, u"a"_s), RegistryValue::unreadable(u"a"_s, Fault::NoData, "\"a\"=hex:01,\\"));
    EXPECT_EQ(RegistryFormat::parse(RegistryFormat::serialize(doc)).sections, doc.sections);
}

// A file saved on Windows ends its lines with CR LF; a save keeps them, and
// the file's encoding, for the lines it writes anew as for those it keeps.
TEST(RegistryFormatTest, CrLfAndEncodingAreKept)
{
    const QByteArray crlf = "Windows Registry Editor Version 5.00\r\n\r\n"
                            "; von Hand\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Offen\r\n"
                            "\"y\"=dword:00000003\r\n\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\r\n"
                            "\"Laenge\"=dword:0000000c\r\n";
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16LE" : "UTF-8");
        const auto form = [wide](const QByteArray &text) {
            return wide ? QStringEncoder(QStringConverter::Utf16LE).encode(QString::fromUtf8(text)) : text;
        };
        RegistryDocument doc = RegistryFormat::parse(wide ? utf16WithBom(QString::fromUtf8(crlf)) : crlf);
        EXPECT_EQ(doc.value(Key, u"Laenge"_s)->dword, 12u);
        doc.setValue(Key, RegistryValue::fromDword(u"zahlen"_s, 2));
        const QByteArray written = RegistryFormat::serialize(doc);
        EXPECT_EQ(written.startsWith("\xff\xfe"), wide);
        EXPECT_TRUE(written.contains(form("; von Hand\r\n"))) << written.toStdString();
        EXPECT_TRUE(written.contains(form("[HKEY_CURRENT_USER\\Software\\Offen\r\n\"y\"=dword:00000003\r\n")));
        EXPECT_TRUE(written.contains(form("\"zahlen\"=dword:00000002\r\n")));
        const QString text =
            wide ? QStringDecoder(QStringConverter::Utf16LE).decode(written.mid(2)) : QString::fromUtf8(written);
        EXPECT_EQ(text.count(u'\n'), text.count(u"\r\n"_s)) << "a line end without its CR";
    }
}

// Half a UTF-8 sequence at a line's end is that line's damage; the next line
// does not take it up.
TEST(RegistryFormatTest, SequenceCutAtALinesEndCostsThatLine)
{
    const RegistryDocument doc = RegistryFormat::parse(
        "Windows Registry Editor Version 5.00\xce\n\n[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
        "\"Laenge\"=dword:0000000c\n");
    EXPECT_FALSE(doc.hasHeader());
    EXPECT_EQ(doc.value(Key, u"Laenge"_s)->dword, 12u);
}

// A comment behind a byte list stays behind it when the list is written anew
// over several lines, and reads back as the same comment.
TEST(RegistryFormatTest, CommentBehindAListWrittenOverLinesStays)
{
    RegistryDocument doc = RegistryFormat::parse(storeFile("\"Liste\"=hex:01 ; von Hand\n"));
    doc.setValue(Key, RegistryValue::fromBytes(u"Liste"_s, RegistryValue::Binary, QByteArray(40, '\x07')));
    const QByteArray written = RegistryFormat::serialize(doc);
    EXPECT_TRUE(written.contains(",07 ; von Hand\n")) << written.constData();
    EXPECT_EQ(RegistryFormat::parse(written).value(Key, u"Liste"_s)->comment, u" ; von Hand"_s);
}
