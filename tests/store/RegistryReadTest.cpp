#include "store/Registry.h"
#include "store/RegistryError.h"
#include "store/RegistryTestStore.h"

#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const std::string Get = "Fehler beim Holen der Daten f\xc3\xbcr '";
const std::string Type = "Ung\xc3\xbcltiger Datentyp f\xc3\xbcr '";

// The message a read raised, or nothing when it returned `*value`.
std::optional<std::string> readFailure(Registry &registry, const std::string &name, std::int32_t *value)
{
    try {
        *value = registry.readInteger(name);
        return std::nullopt;
    } catch (const RegistryError &e) {
        return std::string(e.what());
    }
}

} // namespace

struct ReadRule
{
    const char *name;
    const char *line; // the value in the key, or nullptr for none
    std::string failure; // the message's start, or empty when the read succeeds
    std::int32_t value = 0;
};

void PrintTo(const ReadRule &r, std::ostream *os)
{
    *os << r.name;
}

class RegistryReadRuleTest : public RegistryTestStore, public ::testing::WithParamInterface<ReadRule>
{
};

TEST_P(RegistryReadRuleTest, ReadsOrFailsWithTheUsersMessage)
{
    const ReadRule &rule = GetParam();
    writeFile(storeFile(std::string("\"Anderer\"=dword:00000001\n") + (rule.line ? rule.line : "")));
    Registry registry(path());
    ASSERT_EQ(registry.openKey(KeyPath, false), Registry::OpenResult::Opened);

    std::int32_t value = -12345;
    const std::optional<std::string> failure = readFailure(registry, "zahlen", &value);
    if (rule.failure.empty()) {
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_EQ(value, rule.value);
    } else {
        EXPECT_EQ(failure, rule.failure + "zahlen'");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RegistryReadRuleTest,
    ::testing::Values(ReadRule{"Dword", "\"zahlen\"=dword:00000003\n", {}, 3},
                      ReadRule{"DwordOver16Bits", "\"zahlen\"=dword:00010001\n", {}, 65537},
                      ReadRule{"DwordAllOnes", "\"zahlen\"=dword:ffffffff\n", {}, -1},
                      ReadRule{"NameInOtherCase", "\"ZAHLEN\"=dword:00000004\n", {}, 4},
                      ReadRule{"DwordAsFourBytes", "\"zahlen\"=hex(4):2a,01,00,00\n", {}, 0x12a},
                      ReadRule{"DwordTypeOfTwoBytes", "\"zahlen\"=hex(4):05,01\n", {}, 0x105},
                      ReadRule{"Missing", nullptr, Get}, ReadRule{"TextOfFourCharacters", "\"zahlen\"=\"1234\"\n", Get},
                      ReadRule{"TextOfThreeUmlauts", "\"zahlen\"=\"\xc3\xa4\xc3\xb6\xc3\xbc\"\n", Type},
                      ReadRule{"TextOfOneCharacter", "\"zahlen\"=\"5\"\n", Type},
                      ReadRule{"TextOfTwoEmoji", "\"zahlen\"=\"\xf0\x9f\x94\x91\xf0\x9f\x94\x91\"\n",
                               Type}, // a character each
                      ReadRule{"EmptyText", "\"zahlen\"=\"\"\n", Type},
                      ReadRule{"TwoBytes", "\"zahlen\"=hex:01,02\n", Type},
                      ReadRule{"FourBytes", "\"zahlen\"=hex:01,02,03,04\n", Type},
                      ReadRule{"FiveBytes", "\"zahlen\"=hex:01,02,03,04,05\n", Get},
                      ReadRule{"Qword", "\"zahlen\"=hex(b):05,00,00,00,00,00,00,00\n", Get},
                      ReadRule{"BigEndianDword", "\"zahlen\"=hex(5):00,00,00,05\n", Type},
                      ReadRule{"DwordTypeOfFiveBytes", "\"zahlen\"=hex(4):01,00,00,00,00\n", Get}),
    [](const ::testing::TestParamInfo<ReadRule> &info) { return std::string(info.param.name); });

class RegistryReadTest : public RegistryTestStore
{
};

TEST_F(RegistryReadTest, FlagIsAnyIntegerButZero)
{
    writeFile(storeFile("\"Sonderzeichen\"=dword:00000005\n\"GrosserAnfang\"=dword:00000000\n"
                        "\"zahlAnfang\"=\"1\"\n\"Negativ\"=dword:ffffffff\n"));
    Registry registry(path());
    ASSERT_TRUE(registry.openKeyReadOnly(KeyPath));

    EXPECT_TRUE(registry.readBool("Sonderzeichen"));
    EXPECT_FALSE(registry.readBool("GrosserAnfang"));
    EXPECT_TRUE(registry.readBool("Negativ"));
    try {
        registry.readBool("zahlAnfang");
        ADD_FAILURE() << "a text read as a flag";
    } catch (const RegistryError &e) {
        EXPECT_EQ(std::string(e.what()), Type + "zahlAnfang'");
    }
}

TEST_F(RegistryReadTest, NoOpenKeyMeansNoData)
{
    writeFile(storeFile("\"Laenge\"=dword:00000008\n"));
    Registry registry(path());
    std::int32_t value = 0;
    EXPECT_EQ(readFailure(registry, "Laenge", &value), Get + "Laenge'");

    ASSERT_EQ(registry.openKey(KeyPath, false), Registry::OpenResult::Opened);
    registry.closeKey();
    EXPECT_EQ(readFailure(registry, "Laenge", &value), Get + "Laenge'");

    // A failed open leaves the accessor without the key it had open.
    ASSERT_EQ(registry.openKey(KeyPath, false), Registry::OpenResult::Opened);
    EXPECT_EQ(registry.openKey("\\Software\\Fehlt", false), Registry::OpenResult::Absent);
    EXPECT_EQ(readFailure(registry, "Laenge", &value), Get + "Laenge'");
}

TEST_F(RegistryReadTest, SeesWhatAnotherAccessorWroteAfterTheOpen)
{
    writeFile(storeFile("\"Laenge\"=dword:00000008\n"));
    Registry reader(path());
    ASSERT_TRUE(reader.openKeyReadOnly(KeyPath));

    Registry writer(path());
    ASSERT_EQ(writer.openKey(KeyPath, false), Registry::OpenResult::Opened);
    writer.writeInteger("Laenge", 12);

    EXPECT_EQ(reader.readInteger("Laenge"), 12);
}

namespace {

timespec modified(const std::string &file)
{
    struct stat status
    {
    };
    ::stat(file.c_str(), &status);
    return status.st_mtim;
}

bool setModified(const std::string &file, timespec when)
{
    const timespec times[2] = {when, when};
    return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

} // namespace

// An open key reads the file once, and again only when the file is another
// one, of another size or time (to the nanosecond) than what it read.
TEST_F(RegistryReadTest, OpenKeyReadsTheFileAgainOnlyWhenItChanged)
{
    writeFile(storeFile("\"Laenge\"=dword:00000008\n"));
    Registry registry(path());
    ASSERT_EQ(registry.openKey(KeyPath, false), Registry::OpenResult::Opened);
    const timespec read = modified(path());

    // Rewritten in place to the same size, with its time put back: the same file as read.
    writeFile(storeFile("\"Laenge\"=dword:00000009\n"));
    ASSERT_TRUE(setModified(path(), read));
    EXPECT_EQ(registry.readInteger("Laenge"), 8);
    EXPECT_EQ(registry.readInteger("Laenge"), 8);

    // One nanosecond later is a change.
    timespec later = read;
    later.tv_nsec = (later.tv_nsec + 1) % 1000000000;
    ASSERT_TRUE(setModified(path(), later));
    EXPECT_EQ(registry.readInteger("Laenge"), 9);

    // So is another size at the same time, and another file at the same size and time.
    writeFile(storeFile("\"Laenge\"=dword:0000000a\n\"x\"=dword:00000001\n"));
    ASSERT_TRUE(setModified(path(), later));
    EXPECT_EQ(registry.readInteger("Laenge"), 10);
    writeFile(storeFile("\"Laenge\"=dword:0000000b\n\"x\"=dword:00000001\n"), "neu.reg");
    ASSERT_EQ(::unlink(path().c_str()), 0);
    ASSERT_EQ(::rename((dir() + "/neu.reg").c_str(), path().c_str()), 0);
    ASSERT_TRUE(setModified(path(), later));
    EXPECT_EQ(registry.readInteger("Laenge"), 11);
}
