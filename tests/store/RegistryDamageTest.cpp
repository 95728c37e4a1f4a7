#include "store/Registry.h"
#include "store/RegistryError.h"
#include "store/RegistryTestStore.h"
#include "store/file/RegistryStoreFile.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>

#include <unistd.h>

namespace {

const std::string Path = "\\Software\\Korvel\\vostraline";
namespace fs = std::filesystem;
// No store at all: neither a header nor the program's key in it.
const std::string Damaged = std::string("\x7f"
                                        "ELF\x02\x01\x01\0\0\0",
                                        10)
    + std::string(100, '\0');
// What a crash can leave: the blocks behind the first value never written.
const std::string CrashTail = "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
                              "\"Laenge\"=dword:0000000c\n"
    + std::string(100, '\0');

// The name a file set aside in the second `seconds` from now gets.
std::string setAsideName(std::time_t seconds)
{
    const std::time_t when = std::time(nullptr) + seconds;
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return "vostraline.reg.beschaedigt-" + std::string(stamp);
}

} // namespace

class RegistryDamageTest : public RegistryTestStore
{
protected:
    // The files that were set aside, by name, with what they hold.
    std::vector<std::string> setAsideNames() const
    {
        static const std::regex name("vostraline\\.reg\\.beschaedigt-\\d{8}-\\d{6}(-\\d+)?");
        std::vector<std::string> found;
        for (const std::string &entry : entries()) {
            if (std::regex_match(entry, name))
                found.push_back(entry);
        }
        return found;
    }

    std::map<std::string, std::string> setAside() const
    {
        std::map<std::string, std::string> found;
        for (const std::string &entry : setAsideNames())
            found.emplace(entry, readBytes(dir() + '/' + entry));
        return found;
    }

    std::vector<std::string> setAsideBytes() const
    {
        std::vector<std::string> bytes;
        for (const auto &[name, held] : setAside())
            bytes.push_back(held);
        return bytes;
    }
};

// The load opens the key and fails at its first read, so the user is told;
// a reader that never writes finds no key, and nothing is touched.
TEST_F(RegistryDamageTest, LoadFailsAtTheFirstValueAndTouchesNothing)
{
    writeFile(Damaged);
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Damaged);
    try {
        registry.readInteger("Laenge");
        ADD_FAILURE() << "the read did not fail";
    } catch (const RegistryError &e) {
        EXPECT_STREQ(e.what(), "Fehler beim Holen der Daten f\xc3\xbcr 'Laenge'");
    }
    EXPECT_FALSE(registry.openKeyReadOnly(Path));
    EXPECT_EQ(fileBytes(), Damaged);
    EXPECT_EQ(entries(), std::vector<std::string>{"vostraline.reg"});
}

// NUL bytes behind the last value cost only their line: nothing is set aside,
// and the line stays as it was, ending the file without a line end as before.
TEST_F(RegistryDamageTest, CrashTailCostsOnlyItsLine)
{
    writeFile(CrashTail);
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    EXPECT_EQ(registry.readInteger("Laenge"), 12);
    registry.writeInteger("zahlen", 2);
    EXPECT_TRUE(setAside().empty());
    EXPECT_EQ(fileBytes(), CrashTail + "\n\"zahlen\"=dword:00000002");
}

TEST_F(RegistryDamageTest, SaveSetsTheFileAsideAndStartsAfresh)
{
    writeFile(Damaged);
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    registry.writeInteger("Laenge", 8);

    EXPECT_EQ(setAsideBytes(), std::vector<std::string>{Damaged});
    EXPECT_EQ(fileBytes(), storeFile("\"Laenge\"=dword:00000008\n"));
}

// A file that cannot be read (an I/O error) is no damaged file: the save fails
// and leaves it where it is, rather than set it aside and start afresh.
TEST_F(RegistryDamageTest, FileThatTurnsUnreadableIsNeitherSetAsideNorReplaced)
{
    writeFile(storeFile("\"Laenge\"=dword:00000005\n"));
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    // A regular file whose every read fails: the reading process's memory at address 0.
    ASSERT_EQ(::unlink(path().c_str()), 0);
    fs::create_symlink("/proc/self/mem", path());

    EXPECT_THROW(registry.writeInteger("Laenge", 8), RegistryError);
    EXPECT_EQ(fs::read_symlink(path()), "/proc/self/mem");
    EXPECT_TRUE(setAside().empty());
}

TEST_F(RegistryDamageTest, EveryDamagedFileIsKeptEvenWithinOneSecond)
{
    // Damaged files kept earlier under the names of this second and the next two:
    // both files set aside below meet a name already taken, whenever a second turns.
    std::vector<std::string> expected;
    for (int s = 0; s < 3; ++s) {
        expected.push_back("kept earlier " + std::to_string(s));
        writeFile(expected.back(), setAsideName(s));
    }
    const std::string second = Damaged + "1";
    writeFile(Damaged);
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    writeFile(second);
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);

    expected.push_back(Damaged);
    expected.push_back(second);
    std::vector<std::string> kept = setAsideBytes();
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

TEST_F(RegistryDamageTest, FileDamagedAfterTheOpen)
{
    writeFile(storeFile("\"Laenge\"=dword:0000000c\n"));
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
    writeFile(Damaged);

    EXPECT_THROW(registry.readInteger("Laenge"), RegistryError);
    registry.writeInteger("zahlen", 2);
    EXPECT_EQ(setAsideBytes(), std::vector<std::string>{Damaged});
    EXPECT_EQ(registry.readInteger("zahlen"), 2);
}

// Past the size no store reaches, a file is not read (a sparse file: no disk
// is filled) and counts as no store.
TEST_F(RegistryDamageTest, OversizedFileIsDamaged)
{
    writeFile(storeFile("\"Laenge\"=dword:0000000c\n;"));
    fs::resize_file(path(), RegistryStoreFile::MaxFileSize + 1); // NUL bytes in the comment
    EXPECT_EQ(RegistryStoreFile(path(), KeyName).load().state, RegistryStoreFile::State::Damaged);
    Registry registry(path());
    EXPECT_FALSE(registry.openKeyReadOnly(Path));
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    const std::vector<std::string> names = setAsideNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(fs::file_size(dir() + '/' + names.front()), std::uintmax_t(RegistryStoreFile::MaxFileSize + 1));
}

// A store shared with another program's keys, 5 MB of them, is read whole.
TEST_F(RegistryDamageTest, LargeStoreIsRead)
{
    std::string big = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Andere]\n";
    for (int i = 0; big.size() < 5 * 1024 * 1024; ++i)
        big += "\"Wert" + std::to_string(i) + "\"=\"Text\"\n";
    writeFile(big + "\n" + storeFile("\"Laenge\"=dword:0000000c\n"));
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
    EXPECT_EQ(registry.readInteger("Laenge"), 12);
}

// A file without its header is a store when its lines name the program's key:
// read whole, and written back with a header.
TEST_F(RegistryDamageTest, FileWithoutHeaderIsAStore)
{
    const std::string lines = "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"Laenge\"=dword:0000000c\n";
    writeFile(lines);
    Registry registry(path());
    ASSERT_TRUE(registry.openKeyReadOnly(Path));
    EXPECT_EQ(registry.readInteger("Laenge"), 12);
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    registry.writeInteger("zahlen", 2);
    EXPECT_TRUE(setAside().empty());
    EXPECT_EQ(fileBytes(), "Windows Registry Editor Version 5.00\n\n" + lines + "\"zahlen\"=dword:00000002\n");
}
