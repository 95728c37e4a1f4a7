#include "store/Registry.h"
#include "store/RegistryError.h"
#include "store/RegistryTestStore.h"

#include <csignal>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string Path = "\\Software\\Korvel\\vostraline";
const std::string SetLaenge = "Fehler beim Setzen der Daten f\xc3\xbcr 'Laenge'";

// The message of a failed write of "Laenge", empty when it succeeded.
std::string writeFailure(Registry &registry, std::int32_t value)
{
    try {
        registry.writeInteger("Laenge", value);
        return {};
    } catch (const RegistryError &e) {
        return e.what();
    }
}

// A file size limit for as long as it lives: a write past it fails as on a full disk,
// for root too, and without the signal that would end the test.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(std::size_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = rlim_t(bytes);
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            ADD_FAILURE() << "setrlimit(RLIMIT_FSIZE) failed";
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A file with other keys and values of every form around the program's values.
const std::string RichFile = "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Korvel]\n"
                             "\"Version\"=\"1.2\"\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
                             "@=\"Vorgabe\"\n"
                             "\"Laenge\"=\"zwoelf\"\n"
                             "\"Fenster\"=hex:01,02,03\n"
                             "\"Pfad\"=\"C:\\\\Programme\\\\\\\"Korvel\\\"\"\n"
                             "\"Liste\"=hex(7):41,00,00,00,\\\n  00,00\n"
                             "\"Gross\"=hex(b):01,00,00,00,00,00,00,00\n"
                             "\"Alt\"=dword:0000abcd\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline\\Verlauf]\n"
                             "\"1\"=\"abc\"\n\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Fremd]\n"
                             "\"x\"=dword:00000001\n\n";

} // namespace

class RegistryWriteTest : public RegistryTestStore
{
protected:
    void SetUp() override
    {
        writeFile(storeFile("\"Laenge\"=dword:00000008\n\"Polster\"=hex:" + replaced(std::string(400, 'a'), "aa", "aa,")
                            + "00\n"));
        original = fileBytes();
    }

    std::string original;
};

TEST_F(RegistryWriteTest, EachWriteIsInTheFileAtOnce)
{
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
    registry.writeInteger("Laenge", -2);
    registry.writeBool("Sonderzeichen", true);
    registry.writeBool("zahlAnfang", false);

    const RegistryDocument doc = document();
    const std::string key = KeyName;
    EXPECT_EQ(*doc.value(key, "Laenge"), RegistryValue::fromDword("Laenge", 0xfffffffe));
    EXPECT_EQ(*doc.value(key, "Sonderzeichen"), RegistryValue::fromDword("Sonderzeichen", 1));
    EXPECT_EQ(*doc.value(key, "zahlAnfang"), RegistryValue::fromDword("zahlAnfang", 0));
    EXPECT_TRUE(contains(fileBytes(), "\"Laenge\"=dword:fffffffe\n"));
}

TEST_F(RegistryWriteTest, KeepsEveryKeyAndValueItDoesNotWrite)
{
    writeFile(RichFile);
    const RegistryDocument before = document();
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    for (const char *name : {"Laenge", "zahlen", "Anzahl"})
        registry.writeInteger(name, 7);
    for (const char *name : {"Sonderzeichen", "GrosserAnfang", "zahlAnfang"})
        registry.writeBool(name, true);

    const RegistryDocument after = document();
    const std::vector<RegistrySection> beforeSections = before.sections();
    const std::vector<RegistrySection> afterSections = after.sections();
    ASSERT_EQ(afterSections.size(), beforeSections.size());
    for (std::size_t s = 0; s < beforeSections.size(); ++s) {
        const RegistrySection &was = beforeSections.at(s);
        EXPECT_EQ(afterSections.at(s).key, was.key);
        for (const RegistryValue &value : was.values) {
            if (value.name == "Laenge")
                continue;
            const RegistryValue *kept = after.value(was.key, value.name);
            ASSERT_NE(kept, nullptr) << value.name;
            EXPECT_EQ(*kept, value);
        }
    }
    // The text "Laenge" is replaced where it stood, now of the integer type.
    const std::vector<RegistryValue> &own = afterSections.at(1).values;
    EXPECT_EQ(own.at(1), RegistryValue::fromDword("Laenge", 7));
    EXPECT_EQ(own.size(), beforeSections.at(1).values.size() + 5);
}

struct WriteLayout
{
    const char *name;
    std::string before;
    std::string after; // once "Laenge" is written as 9
};

void PrintTo(const WriteLayout &c, std::ostream *os)
{
    *os << c.name;
}

class RegistryWriteLayoutTest : public RegistryTestStore, public ::testing::WithParamInterface<WriteLayout>
{
};

// A save of "Laenge" = 9 and "zahlen" = 2 writes those two lines and no other:
// every line it does not write stays as it was, the last line's end included.
// A key written in two sections is one key whose later line wins, as the
// registry editor imports it (tests/windows/regedit_import.sh): that line is
// the one written, and a new value goes behind the key's last line.
TEST_P(RegistryWriteLayoutTest, WritesItsLinesAndLeavesTheOthersAsTheyWere)
{
    writeFile(GetParam().before);
    Registry registry(path());
    registry.beginBatch();
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    registry.writeInteger("Laenge", 9);
    registry.writeInteger("zahlen", 2);
    registry.commitBatch();
    EXPECT_EQ(fileBytes(), GetParam().after);
}

const std::string Header = "Windows Registry Editor Version 5.00\n\n";
const std::string KeyLine = "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]";
const std::string Written = "\"Laenge\"=dword:00000009\n\"zahlen\"=dword:00000002\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryWriteLayoutTest,
    ::testing::Values(
        WriteLayout{"ValueKeepsItsSpelling", storeFile("\"LAENGE\"=\"zwoelf\"\n"),
                    storeFile("\"LAENGE\"=dword:00000009\n\"zahlen\"=dword:00000002\n")},
        WriteLayout{"NewKeyAheadOfItsSubkey",
                    Header + "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline\\Fenster]\n\"x\"=dword:00000001\n\n",
                    Header + KeyLine + "\n" + Written + "\n"
                        + "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline\\Fenster]\n\"x\"=dword:00000001\n\n"},
        WriteLayout{"NewKeyAtTheEnd", Header + "[HKEY_CURRENT_USER\\Software\\Andere]\n\"x\"=dword:00000001\n",
                    Header + "[HKEY_CURRENT_USER\\Software\\Andere]\n\"x\"=dword:00000001\n\n" + KeyLine + "\n"
                        + Written + "\n"},
        WriteLayout{"OneLineEndAtTheEnd", Header + KeyLine + "\n\"Laenge\"=dword:00000008\n",
                    Header + KeyLine + "\n" + Written},
        WriteLayout{"OneCrLfAtTheEnd",
                    "Windows Registry Editor Version 5.00\r\n\r\n" + KeyLine + "\r\n\"Laenge\"=dword:00000008\r\n",
                    "Windows Registry Editor Version 5.00\r\n\r\n" + KeyLine
                        + "\r\n\"Laenge\"=dword:00000009\r\n\"zahlen\"=dword:00000002\r\n"},
        WriteLayout{"NoLineEndAtTheEnd", Header + KeyLine + "\n\"Laenge\"=dword:00000008",
                    Header + KeyLine + "\n\"Laenge\"=dword:00000009\n\"zahlen\"=dword:00000002"},
        WriteLayout{"BlankLinesAndCommentsStay",
                    Header + "; von Hand\n\n\n" + KeyLine + "   ; die Einstellungen\n\n\"Laenge\"=dword:00000008\n"
                        + "; Ende\n\n\n",
                    Header + "; von Hand\n\n\n" + KeyLine + "   ; die Einstellungen\n\n\"Laenge\"=dword:00000009\n"
                        + "; Ende\n\"zahlen\"=dword:00000002\n\n\n"},
        WriteLayout{"SpacesAroundTheValueAndItsComment",
                    Header + KeyLine + "\n  \"Laenge\" = dword:00000008   ; wie die alten\n",
                    Header + KeyLine + "\n\"Laenge\"=dword:00000009   ; wie die alten\n\"zahlen\"=dword:00000002\n"},
        WriteLayout{"KeyInTwoSectionsTheLaterLineIsWritten",
                    Header + KeyLine + "\n\"Laenge\"=dword:00000008\n\n[HKEY_CURRENT_USER\\Software\\Andere]\n\n"
                        + KeyLine + "\n\"laenge\"=dword:00000010\n\"Anzahl\"=dword:00000005\n\n",
                    Header + KeyLine + "\n\"Laenge\"=dword:00000008\n\n[HKEY_CURRENT_USER\\Software\\Andere]\n\n"
                        + KeyLine
                        + "\n\"laenge\"=dword:00000009\n\"Anzahl\"=dword:00000005\n\"zahlen\"=dword:00000002\n\n"},
        WriteLayout{"KeyInTwoSectionsEachValueWhereItStands",
                    Header + KeyLine + "\n\"Laenge\"=dword:00000008\n\n" + KeyLine + "\n\"zahlen\"=dword:00000001\n",
                    Header + KeyLine + "\n\"Laenge\"=dword:00000009\n\n" + KeyLine + "\n\"zahlen\"=dword:00000002\n"},
        WriteLayout{"ByteListLeftUnfinishedEndsWhereItDid", Header + KeyLine + "\n\"Liste\"=hex:01,\\\n\n",
                    Header + KeyLine + "\n\"Liste\"=hex:01,\\\n\n" + Written + "\n"},
        WriteLayout{"LinesOfAnotherKeyStayByteForByte",
                    Header + "[HKEY_CURRENT_USER\\Software\\Andere]\n  \"a\"=dword:1   \n\"b\"=hex:01,\\\n    02\n\n"
                        + KeyLine + "\n\"Laenge\"=dword:00000008\n",
                    Header + "[HKEY_CURRENT_USER\\Software\\Andere]\n  \"a\"=dword:1   \n\"b\"=hex:01,\\\n    02\n\n"
                        + KeyLine + "\n" + Written}),
    [](const ::testing::TestParamInfo<WriteLayout> &info) { return std::string(info.param.name); });

TEST_F(RegistryWriteTest, TwoAccessorsOpenAtOnceLoseNothing)
{
    // One of them saves, holding the lock from its open to its close; the other
    // one writes afterwards through a key that it opened before.
    Registry first(path());
    Registry second(path());
    ASSERT_EQ(second.openKey(Path, false), Registry::OpenResult::Opened);
    ASSERT_EQ(first.openKey(Path, true), Registry::OpenResult::Opened);
    first.writeInteger("Laenge", 12);
    first.closeKey();
    second.writeInteger("Anzahl", 5);

    Registry reader(path());
    ASSERT_TRUE(reader.openKeyReadOnly(Path));
    EXPECT_EQ(reader.readInteger("Anzahl"), 5);
    EXPECT_EQ(reader.readInteger("Laenge"), 12);
}

TEST_F(RegistryWriteTest, WithoutAWritableKeyNothingIsWritten)
{
    Registry registry(path());
    EXPECT_EQ(writeFailure(registry, 1), SetLaenge);
    ASSERT_TRUE(registry.openKeyReadOnly(Path));
    EXPECT_EQ(writeFailure(registry, 1), SetLaenge);
    ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
    registry.closeKey();
    EXPECT_EQ(writeFailure(registry, 1), SetLaenge);
    EXPECT_EQ(fileBytes(), original);
}

TEST_F(RegistryWriteTest, NameTheFileCannotHoldIsNotWritten)
{
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
    EXPECT_THROW(registry.writeInteger("zwei\nZeilen", 1), RegistryError);
    EXPECT_THROW(registry.writeInteger("zwei\rZeilen", 1), RegistryError);
    EXPECT_EQ(fileBytes(), original);
}

TEST_F(RegistryWriteTest, LockHeldElsewhereFailsTheWriteInBoundedTime)
{
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
    HeldLock other(path() + ".lock");
    ASSERT_TRUE(other.isHeld());

    EXPECT_EQ(writeFailure(registry, 9), SetLaenge);
    EXPECT_EQ(fileBytes(), original);

    other.release();
    EXPECT_EQ(writeFailure(registry, 9), "");
}

TEST_F(RegistryWriteTest, FullDiskKeepsTheOldFile)
{
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
    std::string failure;
    {
        const FileSizeLimit limit(original.size() / 2);
        failure = writeFailure(registry, 123456);
    }
    EXPECT_EQ(failure, SetLaenge);
    EXPECT_EQ(fileBytes(), original);
    EXPECT_EQ(entries(), std::vector<std::string>{"vostraline.reg"});
}

TEST_F(RegistryWriteTest, FileMadeReadOnlyMeanwhileIsNotReplaced)
{
    asOrdinaryUser([&] {
        Registry registry(path());
        ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
        ASSERT_EQ(::chmod(path().c_str(), 0444), 0);

        EXPECT_EQ(writeFailure(registry, 9), SetLaenge);
        EXPECT_EQ(fileBytes(), original);
    });
}

TEST_F(RegistryWriteTest, DirectoryMadeReadOnlyMeanwhileKeepsTheFile)
{
    asOrdinaryUser([&] {
        Registry registry(path());
        ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
        ASSERT_EQ(::chmod(dir().c_str(), 0555), 0);

        const std::string failure = writeFailure(registry, 9);
        ::chmod(dir().c_str(), 0755);
        EXPECT_EQ(failure, SetLaenge);
        EXPECT_EQ(fileBytes(), original);
    });
}

namespace {

// The renames onto the store file that a piece of work makes, as another
// process watching the directory sees them.
class ReplaceCounter
{
public:
    explicit ReplaceCounter(const std::string &dir) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, dir.c_str(), IN_MOVED_TO | IN_CREATE);
    }
    ~ReplaceCounter() { ::close(m_fd); }

    bool isValid() const { return m_fd >= 0; }

    // The events that arrived so far; the kernel queues them before the
    // rename returns, so none is still on its way.
    int replacesOf(const std::string &name)
    {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return count;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && event->name == name)
                    ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
};

const std::vector<std::string> SixNames{"Laenge", "zahlen", "Anzahl", "Sonderzeichen", "GrosserAnfang", "zahlAnfang"};

// A save as the window makes one, every value = `value`.
std::string batchFailure(Registry &registry, std::int32_t value)
{
    try {
        registry.beginBatch();
        if (registry.openKey(Path, true) == Registry::OpenResult::Unavailable)
            return "unavailable";
        for (const std::string &name : SixNames)
            registry.writeInteger(name, value);
        registry.commitBatch();
        registry.closeKey();
        return {};
    } catch (const RegistryError &e) {
        return e.what();
    }
}

} // namespace

TEST_F(RegistryWriteTest, BatchReachesTheFileInOneReplace)
{
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing file" : "no file yet");
        if (!existing) {
            ASSERT_EQ(::unlink(path().c_str()), 0);
        }
        ReplaceCounter counter(dir());
        ASSERT_TRUE(counter.isValid());
        Registry registry(path());
        ASSERT_EQ(batchFailure(registry, 7), "");
        EXPECT_EQ(counter.replacesOf(StoreName), 1);
        const RegistryDocument doc = document();
        for (const std::string &name : SixNames) {
            const RegistryValue *value = doc.value(KeyName, name);
            ASSERT_NE(value, nullptr) << name;
            EXPECT_EQ(value->dword, 7u) << name;
        }
    }
}

TEST_F(RegistryWriteTest, BatchWritesAreReadBackBeforeTheCommit)
{
    Registry registry(path());
    registry.beginBatch();
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    registry.writeInteger("laenge", 15);
    EXPECT_EQ(registry.readInteger("Laenge"), 15);
    EXPECT_EQ(fileBytes(), original);
    registry.commitBatch();
    EXPECT_EQ(document().value(KeyName, "Laenge")->dword, 15u);
}

TEST_F(RegistryWriteTest, FailedCommitStoresNothingAndFailsTheFirstValue)
{
    Registry registry(path());
    std::string failure;
    {
        const FileSizeLimit limit(original.size() / 2);
        failure = batchFailure(registry, 9);
    }
    EXPECT_EQ(failure, SetLaenge);
    EXPECT_EQ(fileBytes(), original);
    EXPECT_EQ(entries(), std::vector<std::string>{"vostraline.reg"});

    // Once the cause is gone, the next save stores all six.
    EXPECT_EQ(batchFailure(registry, 9), "");
    EXPECT_EQ(document().value(KeyName, "zahlAnfang")->dword, 9u);
}

TEST_F(RegistryWriteTest, BatchUnderALockHeldElsewhereStoresNothing)
{
    const HeldLock other(path() + ".lock");
    ASSERT_TRUE(other.isHeld());
    Registry registry(path());
    EXPECT_EQ(batchFailure(registry, 9), SetLaenge);
    EXPECT_EQ(fileBytes(), original);
}

// A note written behind a value stays behind it when the save writes the value.
TEST_F(RegistryWriteTest, RewrittenValueKeepsItsComment)
{
    writeFile(storeFile("\"Laenge\"=dword:00000008 ; so lang wie die alten\n"));
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    registry.writeInteger("Laenge", 12);
    EXPECT_EQ(fileBytes(), storeFile("\"Laenge\"=dword:0000000c ; so lang wie die alten\n"));
}

// Each form the registry editor or an editor writes stays the file's form,
// the one line end at its end too.
TEST_F(RegistryWriteTest, SaveKeepsTheFilesEncodingAndLineEnds)
{
    const auto text = [](const std::string &header) {
        return header
            + "\r\n\r\n[HKEY_CURRENT_USER\\Software\\Andere]\r\n\"Gr\u00f6\u00dfe\"=\"\u00e4\"\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\r\n\"Laenge\"=dword:00000008\r\n";
    };
    struct Form
    {
        const char *name;
        std::string header;
        const char *charset;
        std::string bom;
    };
    const Form forms[] = {
        {"UTF-16LE as regedit exports", "Windows Registry Editor Version 5.00", "UTF-16LE", "\xff\xfe"},
        {"REGEDIT4 in Windows-1252", "REGEDIT4", "WINDOWS-1252", ""},
        {"UTF-8", "Windows Registry Editor Version 5.00", "UTF-8", ""},
    };
    for (const Form &form : forms) {
        SCOPED_TRACE(form.name);
        writeFile(form.bom + converted(text(form.header), form.charset));
        Registry registry(path());
        ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
        registry.writeInteger("Laenge", 12);
        registry.writeInteger("zahlen", 2);
        const std::string expected = form.header
            + "\r\n\r\n[HKEY_CURRENT_USER\\Software\\Andere]\r\n\"Gr\u00f6\u00dfe\"=\"\u00e4\"\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\r\n\"Laenge\"=dword:0000000c\r\n"
              "\"zahlen\"=dword:00000002\r\n";
        EXPECT_EQ(fileBytes(), form.bom + converted(expected, form.charset));
    }
}
