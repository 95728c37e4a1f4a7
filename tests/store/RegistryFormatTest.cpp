#include "store/RegistryTestStore.h"
#include "store/file/RegistryDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string Key = "HKEY_CURRENT_USER\\Software\\Korvel\\vostraline";

std::string utf16WithBom(const std::string &text)
{
    return "\xff\xfe" + utf16(text);
}

std::string fromHex(std::string_view hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

RegistryDocument parse(const std::string &file)
{
    return RegistryDocument::read(file);
}

// Every form a value has, with the characters that need escaping or care,
// by key.
const std::vector<std::pair<std::string, std::vector<RegistryValue>>> EveryForm{
    {Key,
     {
         RegistryValue::fromDword("Laenge", 8),
         RegistryValue::fromDword("Negativ", 0xfffffffe),
         RegistryValue::fromText("Pfad", "C:\\Programme\\\"Korvel\" f\u00fcr \U0001F511"),
         RegistryValue::fromText("Leer", std::string()),
         RegistryValue::fromText(std::string(), "Vorgabe"),
         RegistryValue::fromText("Name \"mit\" \\", "x"),
         RegistryValue::fromBytes("Roh", RegistryValue::Binary, fromHex("0102ff")),
         RegistryValue::fromBytes("Nichts", RegistryValue::Binary, std::string()),
         RegistryValue::fromBytes("Gross", RegistryValue::Qword, fromHex("0100000000000080")),
         RegistryValue::fromBytes("Erweitert", RegistryValue::ExpandString, std::string(300, '\x41')),
         RegistryValue::fromBytes("Ohne", RegistryValue::None, fromHex("00")),
     }},
    {"HKEY_LOCAL_MACHINE\\Software\\Anderes", {RegistryValue::fromDword("x", 1)}},
};

RegistryDocument everyForm()
{
    RegistryDocument doc;
    for (const auto &[key, values] : EveryForm) {
        for (const RegistryValue &value : values)
            doc.setValue(key, value);
    }
    return doc;
}

} // namespace

void PrintTo(const RegistryValue &v, std::ostream *os)
{
    *os << '"' << v.name << "\" type " << v.type << " form " << int(v.form) << " text \"" << v.text << "\" dword "
        << v.dword << " bytes";
    for (const char byte : v.bytes)
        *os << ' ' << int(static_cast<unsigned char>(byte));
}

// A new file is version 5 in UTF-8 with LF line ends, as a Linux user's
// other settings: grep and sed read it, and the registry editor imports it as
// it is (tests/windows/regedit_import.sh).
TEST(RegistryFormatTest, NewFileIsUtf8WithTheVersion5Header)
{
    RegistryDocument doc;
    doc.setValue(Key, RegistryValue::fromDword("Laenge", 0x2a));
    EXPECT_EQ(doc.serialize(),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"Laenge\"=dword:0000002a\n\n");
}

TEST(RegistryFormatTest, WritesTheRegistryEditorsLayout)
{
    RegistryDocument doc;
    for (const RegistryValue &value :
         {RegistryValue::fromDword("Laenge", 0x2a), RegistryValue::fromText("t", "a\\b\"c"),
          RegistryValue::fromBytes("b", RegistryValue::Binary, "\x01\xab"),
          RegistryValue::fromBytes("q", RegistryValue::Qword, std::string(8, '\0'))})
        doc.setValue(Key, value);
    doc.addKey("HKEY_CURRENT_USER\\Software\\Anderes");

    EXPECT_EQ(doc.serialize(),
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
    std::string bytes;
    for (char b = 0; b < 24; ++b)
        bytes += b;
    RegistryDocument doc;
    doc.setValue(Key, RegistryValue::fromBytes("abc", RegistryValue::Binary, bytes));
    doc.setValue(Key, RegistryValue::fromBytes("ab", RegistryValue::Binary, bytes));
    const std::string first23 = "00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,";

    // 80 characters with the backslash, then the last byte below; 80 with the last byte.
    EXPECT_EQ(doc.serialize(),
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
    std::string file = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Andere]\n";
    for (int i = 0; file.size() < 5 * 1024 * 1024; ++i)
        file += "\"Wert" + std::to_string(i) + "\"=dword:00000001\n";
    file += "\n[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"Laenge\"=dword:00000008\n";
    const RegistryDocument doc = parse(file);
    ASSERT_NE(doc.value(Key, "Laenge"), nullptr);
    EXPECT_EQ(doc.value(Key, "Laenge")->dword, 8u);
}

TEST(RegistryFormatTest, RoundTripKeepsEveryForm)
{
    const std::string written = everyForm().serialize();

    const RegistryDocument read = parse(written);
    const std::vector<RegistrySection> sections = read.sections();
    ASSERT_EQ(sections.size(), EveryForm.size());
    for (std::size_t s = 0; s < EveryForm.size(); ++s) {
        EXPECT_EQ(sections[s].key, EveryForm[s].first);
        EXPECT_EQ(sections[s].values, EveryForm[s].second);
        for (const RegistryValue &value : EveryForm[s].second) {
            ASSERT_NE(read.value(EveryForm[s].first, value.name), nullptr) << value.name;
            EXPECT_EQ(*read.value(EveryForm[s].first, value.name), value);
        }
    }
    EXPECT_EQ(read.serialize(), written);
}

TEST(RegistryFormatTest, LongByteListsAreContinuedWithinEightyColumns)
{
    const std::string written = everyForm().serialize();
    std::vector<std::string> lines;
    std::istringstream in(written);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    std::size_t continued = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 80u) << lines[i];
        if (lines[i].ends_with('\\')) {
            ++continued;
            ASSERT_LT(i + 1, lines.size());
            EXPECT_TRUE(lines[i + 1].starts_with("  ")) << lines[i + 1];
        }
    }
    // 300 bytes of three characters each need several lines.
    EXPECT_GE(continued, 11);
}

struct ReadCase
{
    const char *name;
    std::string file;
    std::string key;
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
    const RegistryDocument doc = parse(c.file);
    const RegistryValue *value = doc.value(c.key, c.expected.name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, c.expected);
}

const char *const Header5 = "Windows Registry Editor Version 5.00\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    HandWritten, RegistryFormatReadTest,
    ::testing::Values(
        ReadCase{"Utf16WithBomAndCrLf",
                 utf16WithBom("Windows Registry Editor Version 5.00\r\n\r\n"
                              "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\r\n"
                              "\"Laenge\"=dword:0000000c\r\n"
                              "\"Text\"=\"gr\u00fc\u00df\"\r\n\r\n"),
                 Key, RegistryValue::fromText("Text", "gr\u00fc\u00df")},
        ReadCase{"Utf8WithBom", "\xef\xbb\xbf" + storeFile("\"Laenge\"=dword:0000000c\n"), Key,
                 RegistryValue::fromDword("Laenge", 12)},
        ReadCase{"Regedit4",
                 "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"zahlen\"=dword:00000003\n", Key,
                 RegistryValue::fromDword("zahlen", 3)},
        ReadCase{"Regedit4InWindowsCodePage",
                 "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\r\n\"Text\"=\"f\xfc\x80\"\r\n", Key,
                 RegistryValue::fromText("Text", "f\u00fc\u20ac")},
        ReadCase{"UpperCaseDword", storeFile("\"Anzahl\"=DWORD:0000ABCD\n"), Key,
                 RegistryValue::fromDword("Anzahl", 0xabcd)},
        ReadCase{"UpperCaseHexType", storeFile("\"q\"=HEX(B):0A,FF,00,00,00,00,00,00\n"), Key,
                 RegistryValue::fromBytes("q", RegistryValue::Qword, fromHex("0aff000000000000"))},
        ReadCase{"ShortDword", storeFile("\"x\"=dword:5\n"), Key, RegistryValue::fromDword("x", 5)},
        ReadCase{"EscapesInNameAndText", storeFile("\"a\\\"b\\\\c\"=\"C:\\\\x \\\"y\\\"\"\n"), Key,
                 RegistryValue::fromText("a\"b\\c", "C:\\x \"y\"")},
        ReadCase{"DefaultValue", storeFile("@=\"Vorgabe\"\n"), Key, RegistryValue::fromText(std::string(), "Vorgabe")},
        ReadCase{"ContinuationLines",
                 std::string(Header5)
                     + "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\r\n"
                       "\"m\"=hex(7):41,00,\\\r\n  42,00,00,\\\r\n  00,00,00\r\n"
                       "\"danach\"=dword:00000001\r\n",
                 Key, RegistryValue::fromBytes("m", RegistryValue::MultiString, fromHex("4100420000000000"))},
        ReadCase{"CommentsAndBlanks",
                 "Windows Registry Editor Version 5.00\n; Einstellungen\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n; Laenge\n  \"Laenge\" = dword:00000009  \n",
                 Key, RegistryValue::fromDword("Laenge", 9)},
        ReadCase{"KeyAndNameIgnoreCase", storeFile("\"LAENGE\"=dword:00000007\n"),
                 "hkey_current_user\\SOFTWARE\\korvel\\Vostraline", RegistryValue::fromDword("LAENGE", 7)},
        ReadCase{"RepeatedKeyAndValueTheLaterLineWins",
                 "Windows Registry Editor Version 5.00\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"Laenge\"=dword:00000001\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Andere]\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"laenge\"=dword:00000002\n",
                 Key, RegistryValue::fromDword("laenge", 2)}),
    [](const ::testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// Damage costs only the lines it stands in: the program's value below or above
// it reads as ever, whatever the header says. A file in which no line reads
// at all gives no key.
struct DamagedCase
{
    const char *name;
    std::string file;
    std::optional<std::uint32_t> laenge; // none: no key is found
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
    const RegistryDocument doc = parse(c.file);
    EXPECT_EQ(doc.hasHeader(), c.header);
    const RegistryValue *laenge = doc.value(Key, "Laenge");
    if (c.laenge) {
        ASSERT_NE(laenge, nullptr);
        EXPECT_EQ(laenge->dword, *c.laenge);
    } else {
        EXPECT_FALSE(doc.hasKey(Key));
    }
}

const std::string OwnKey = "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"Laenge\"=dword:0000000c\n";

INSTANTIATE_TEST_SUITE_P(
    Damage, RegistryFormatDamagedTest,
    ::testing::Values(
        DamagedCase{"Empty", "", std::nullopt, false}, DamagedCase{"NoHeader", OwnKey, 12, false},
        DamagedCase{"OtherHeader", "Windows Registry Editor Version 6.00\n\n" + OwnKey, 12, false},
        DamagedCase{"NulBytesBehindAValue", "Windows Registry Editor Version 5.00\n\n" + OwnKey + std::string(64, '\0'),
                    12, true},
        DamagedCase{"NulInAnotherKeysText",
                    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Andere]\n\"Name\"=\"a"
                        + std::string(1, '\0') + "b\"\n\n" + OwnKey,
                    12, true},
        DamagedCase{"ControlCharacterInAnotherValue",
                    storeFile("\"a\"=dword:0000\x01"
                              "0001\n")
                        + "\"Laenge\"=dword:0000000c\n",
                    12, true},
        DamagedCase{"InvalidUtf8InTheHeader", "Windows Registry Editor Version 5.00\xff\n\n" + OwnKey, 12, false},
        DamagedCase{"Utf16WithoutBom", utf16("Windows Registry Editor Version 5.00\n") + utf16(OwnKey), std::nullopt,
                    false},
        DamagedCase{"Utf16LoneSurrogate",
                    std::string("\xff\xfe", 2) + utf16("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRE")
                        + std::string("\x4e\xdc", 2) + utf16("T_USER\\Software]\r\n") + utf16(OwnKey),
                    12, true},
        DamagedCase{"Binary",
                    std::string("\x7f"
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
    std::string line;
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
    const std::string file = storeFile("\"Davor\"=dword:00000001\n" + c.line + "\n\"Danach\"=dword:00000002\n");
    const RegistryDocument doc = parse(file);
    EXPECT_EQ(doc.value(Key, "Davor")->dword, 1u);
    EXPECT_EQ(doc.value(Key, "Danach")->dword, 2u);
    if (c.expected.isValue()) {
        const RegistryValue *value = doc.value(Key, c.expected.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, c.expected);
    } else {
        const std::vector<RegistrySection> sections = doc.sections();
        ASSERT_EQ(sections.size(), 1u);
        const std::vector<RegistryValue> &values = sections[0].values;
        EXPECT_EQ(values.size(), 3u);
        EXPECT_NE(std::find(values.begin(), values.end(), c.expected), values.end());
    }
    const std::string written = doc.serialize();
    EXPECT_TRUE(contains(written, "\n" + c.line + "\n")) << written;
    EXPECT_EQ(parse(written).sections(), doc.sections());
}

using Fault = RegistryValue::Fault;

RegistryValue commented(RegistryValue value, const std::string &comment)
{
    value.comment = comment;
    return value;
}

// A line of "a" that cannot be read.
BadLineCase unreadable(const char *name, Fault fault, const std::string &line)
{
    return {name, line, RegistryValue::unreadable("a", fault, line)};
}

BadLineCase keptLine(const char *name, const std::string &line)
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
                                  RegistryValue::unreadable("a", Fault::NoData, "\"a\"=hex:01,\\")},
                      unreadable("DeletedValue", Fault::NoData, "\"a\"=-"),
                      unreadable("Latin1InText", Fault::NoData, "\"a\"=\"gr\xfc\xdf\""),
                      keptLine("Latin1InTheName",
                               "\"Gr\xf6\xdf"
                               "e\"=dword:00000001"),
                      keptLine("UnterminatedName", "\"zahl"), keptLine("NameWithoutQuotes", "Laenge=12"),
                      keptLine("Comment", "; Laenge in Zeichen"),
                      BadLineCase{"CommentBehindADword", "\"a\"=dword:0000000c ; zw\xc3\xb6lf",
                                  commented(RegistryValue::fromDword("a", 12), " ; zw\u00f6lf")},
                      BadLineCase{"Latin1CommentBehindADword", "\"a\"=dword:0000000c ;zw\xf6lf",
                                  commented(RegistryValue::fromDword("a", 12), " ;zw\ufffdlf")},
                      BadLineCase{"CommentBehindAText", "\"a\"=\"x;y\" ; Text",
                                  commented(RegistryValue::fromText("a", "x;y"), " ; Text")},
                      BadLineCase{
                          "CommentBehindBytes", "\"a\"=hex:01,02 ; zwei",
                          commented(RegistryValue::fromBytes("a", RegistryValue::Binary, "\x01\x02"), " ; zwei")}),
    [](const ::testing::TestParamInfo<BadLineCase> &info) { return std::string(info.param.name); });

// Lines that belong to no key that can be made out are kept where they stand,
// and the keys around them read as ever.
TEST(RegistryFormatTest, LinesOfNoKeyAreKept)
{
    const std::string file = "Windows Registry Editor Version 5.00\n"
                             "; vor dem ersten Schluessel\n"
                             "\"Waise\"=dword:00000001\n\n"
                             "[-HKEY_CURRENT_USER\\Software\\Alt]\n"
                             "\"x\"=dword:00000002\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Offen\n"
                             "\"y\"=dword:00000003\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline] ; meine Einstellungen\n"
                             "\"Laenge\"=dword:0000000c\n";
    const RegistryDocument doc = parse(file);
    EXPECT_EQ(doc.value(Key, "Laenge")->dword, 12u);
    EXPECT_FALSE(doc.hasKey("HKEY_CURRENT_USER\\Software\\Alt"));
    EXPECT_FALSE(doc.hasKey("-HKEY_CURRENT_USER\\Software\\Alt")) << "a deletion is no key";
    EXPECT_FALSE(doc.hasKey("HKEY_CURRENT_USER\\Software\\Offen"));
    EXPECT_EQ(doc.serialize(), file);

    RegistryDocument changed = parse(file);
    changed.setValue(Key, RegistryValue::fromDword("Laenge", 13));
    EXPECT_EQ(changed.serialize(), replaced(file, "\"Laenge\"=dword:0000000c", "\"Laenge\"=dword:0000000d"));
}

// A byte list that asks for one more line where the file ends (a file cut
// short, or saved without its last line end) costs only its own value.
TEST(RegistryFormatTest, ListGoingOnPastTheEndCostsOnlyItsValue)
{
    for (const std::string line : {"\"a\"=hex:01,\\", "\"a\"=hex:01\\"}) {
        SCOPED_TRACE(line);
        std::string file = storeFile("\"Davor\"=dword:00000001\n" + line);
        file.pop_back(); // no line end behind the backslash
        const RegistryDocument doc = parse(file);
        EXPECT_EQ(doc.value(Key, "Davor")->dword, 1u);
        ASSERT_NE(doc.value(Key, "a"), nullptr);
        EXPECT_EQ(*doc.value(Key, "a"), RegistryValue::unreadable("a", Fault::NoData, line));
        EXPECT_EQ(parse(doc.serialize()).sections(), doc.sections());
    }
}

// A file saved on Windows ends its lines with CR LF; a save keeps them, and
// the file's encoding, for the lines it writes anew as for those it keeps.
TEST(RegistryFormatTest, CrLfAndEncodingAreKept)
{
    const std::string crlf = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "; von Hand\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Offen\r\n"
                             "\"y\"=dword:00000003\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\r\n"
                             "\"Laenge\"=dword:0000000c\r\n";
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16LE" : "UTF-8");
        const auto form = [wide](const std::string &text) { return wide ? utf16(text) : text; };
        RegistryDocument doc = parse(wide ? utf16WithBom(crlf) : crlf);
        EXPECT_EQ(doc.value(Key, "Laenge")->dword, 12u);
        doc.setValue(Key, RegistryValue::fromDword("zahlen", 2));
        const std::string written = doc.serialize();
        EXPECT_EQ(written.starts_with("\xff\xfe"), wide);
        EXPECT_TRUE(contains(written, form("; von Hand\r\n"))) << written;
        EXPECT_TRUE(contains(written, form("[HKEY_CURRENT_USER\\Software\\Offen\r\n\"y\"=dword:00000003\r\n")));
        EXPECT_TRUE(contains(written, form("\"zahlen\"=dword:00000002\r\n")));
        const std::string text = wide ? converted(written.substr(2), "UTF-8", "UTF-16LE") : written;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'))
            << "a line end without its CR";
    }
}

// Half a UTF-8 sequence at a line's end is that line's damage; the next line
// does not take it up.
TEST(RegistryFormatTest, SequenceCutAtALinesEndCostsThatLine)
{
    const RegistryDocument doc =
        parse("Windows Registry Editor Version 5.00\xce\n\n[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
              "\"Laenge\"=dword:0000000c\n");
    EXPECT_FALSE(doc.hasHeader());
    EXPECT_EQ(doc.value(Key, "Laenge")->dword, 12u);
}

// A comment behind a byte list stays behind it when the list is written anew
// over several lines, and reads back as the same comment.
TEST(RegistryFormatTest, CommentBehindAListWrittenOverLinesStays)
{
    RegistryDocument doc = parse(storeFile("\"Liste\"=hex:01 ; von Hand\n"));
    doc.setValue(Key, RegistryValue::fromBytes("Liste", RegistryValue::Binary, std::string(40, '\x07')));
    const std::string written = doc.serialize();
    EXPECT_TRUE(contains(written, ",07 ; von Hand\n")) << written;
    EXPECT_EQ(parse(written).value(Key, "Liste")->comment, " ; von Hand");
}
