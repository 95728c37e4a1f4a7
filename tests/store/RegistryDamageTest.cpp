#include "store/Registry.h"
#include "store/RegistryError.h"
#include "store/RegistryTestStore.h"
#include "store/file/RegistryStoreFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString Path = u"\\Software\\Korvel\\vostraline"_s;
// No store at all: neither a header nor the program's key in it.
const QByteArray Damaged = QByteArray("\x7f"
                                      "ELF\x02\x01\x01\0\0\0",
                                      10)
    + QByteArray(100, '\0');
// What a crash can leave: the blocks behind the first value never written.
const QByteArray CrashTail = "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
                             "\"Laenge\"=dword:0000000c\n"
    + QByteArray(100, '\0');

} // namespace

class RegistryDamageTest : public RegistryTestStore
{
protected:
    // The files that were set aside, by name, with what they hold.
    QMap<QString, QByteArray> setAside() const
    {
        static const QRegularExpression name(u"^vostraline\\.reg\\.beschaedigt-\\d{8}-\\d{6}(-\\d+)?$"_s);
        QMap<QString, QByteArray> found;
        for (const QString &entry : entries()) {
            if (name.match(entry).hasMatch())
                found.insert(entry, readBytes(dir() + u'/' + entry));
        }
        return found;
    }
};

// The load opens the key and fails at its first read, so the user is told;
// a reader that never writes finds no key, and nothing is touched.
TEST_F(RegistryDamageTest, LoadFailsAtTheFirstValueAndTouchesNothing)
{
    writeFile(Damaged);
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
    try {
        registry.readInteger(u"Laenge"_s);
        ADD_FAILURE() << "the read did not fail";
    } catch (const RegistryError &e) {
        EXPECT_STREQ(e.what(), "Fehler beim Holen der Daten f\xc3\xbcr 'Laenge'");
    }
    EXPECT_FALSE(registry.openKeyReadOnly(Path));
    EXPECT_EQ(fileBytes(), Damaged);
    EXPECT_EQ(entries(), QStringList{u"vostraline.reg"_s});
}

// NUL bytes behind the last value cost only their line: nothing is set aside.
TEST_F(RegistryDamageTest, CrashTailCostsOnlyItsLine)
{
    writeFile(CrashTail);
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    EXPECT_EQ(registry.readInteger(u"Laenge"_s), 12);
    registry.writeInteger(u"zahlen"_s, 2);
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_TRUE(fileBytes().contains("\"Laenge\"=dword:0000000c\n"));
    EXPECT_TRUE(fileBytes().contains("\"zahlen\"=dword:00000002\n"));
    EXPECT_TRUE(fileBytes().contains(QByteArray(100, '\0')));
}

TEST_F(RegistryDamageTest, SaveSetsTheFileAsideAndStartsAfresh)
{
    writeFile(Damaged);
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    registry.writeInteger(u"Laenge"_s, 8);

    EXPECT_EQ(setAside().values(), QList<QByteArray>{Damaged});
    EXPECT_EQ(fileBytes(), asExported(storeFile("\"Laenge\"=dword:00000008\n")));
}

// A file that cannot be read (an I/O error) is no damaged file: the save fails
// and leaves it where it is, rather than set it aside and start afresh.
TEST_F(RegistryDamageTest, FileThatTurnsUnreadableIsNeitherSetAsideNorReplaced)
{
    writeFile(storeFile("\"Laenge\"=dword:00000005\n"));
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    // A regular file whose every read fails: the reading process's memory at address 0.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, path()));

    EXPECT_THROW(registry.writeInteger(u"Laenge"_s, 8), RegistryError);
    EXPECT_EQ(QFileInfo(path()).symLinkTarget(), u"/proc/self/mem"_s);
    EXPECT_TRUE(setAside().isEmpty());
}

TEST_F(RegistryDamageTest, EveryDamagedFileIsKeptEvenWithinOneSecond)
{
    // Damaged files kept earlier under the names of this second and the next two:
    // both files set aside below meet a name already taken, whenever a second turns.
    const QDateTime now = QDateTime::currentDateTime();
    QList<QByteArray> expected;
    for (int s = 0; s < 3; ++s) {
        expected << "kept earlier " + QByteArray::number(s);
        writeFile(expected.last(), StoreName + u".beschaedigt-"_s + now.addSecs(s).toString(u"yyyyMMdd-HHmmss"_s));
    }
    const QByteArray second = Damaged + "1";
    writeFile(Damaged);
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    writeFile(second);
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);

    expected << Damaged << second;
    QList<QByteArray> kept = setAside().values();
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

    EXPECT_THROW(registry.readInteger(u"Laenge"_s), RegistryError);
    registry.writeInteger(u"zahlen"_s, 2);
    EXPECT_EQ(setAside().values(), QList<QByteArray>{Damaged});
    EXPECT_EQ(registry.readInteger(u"zahlen"_s), 2);
}

// Past the size no store reaches, a file is not read (a sparse file: no disk
// is filled) and counts as no store.
TEST_F(RegistryDamageTest, OversizedFileIsDamaged)
{
    writeFile(storeFile("\"Laenge\"=dword:0000000c\n;"));
    QFile file(path());
    ASSERT_TRUE(file.resize(RegistryStoreFile::MaxFileSize + 1)); // NUL bytes in the comment
    EXPECT_EQ(RegistryStoreFile(path(), QString::fromLatin1(KeyName)).load().state, RegistryStoreFile::State::Damaged);
    Registry registry(path());
    EXPECT_FALSE(registry.openKeyReadOnly(Path));
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    const QStringList names = QDir(dir()).entryList({u"vostraline.reg.beschaedigt-*"_s}, QDir::Files);
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(QFileInfo(dir() + u'/' + names.first()).size(), RegistryStoreFile::MaxFileSize + 1);
}

// A store shared with another program's keys, 5 MB of them, is read whole.
TEST_F(RegistryDamageTest, LargeStoreIsRead)
{
    QByteArray big = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Andere]\n";
    for (int i = 0; big.size() < 5 * 1024 * 1024; ++i)
        big += "\"Wert" + QByteArray::number(i) + "\"=\"Text\"\n";
    writeFile(big + "\n" + storeFile("\"Laenge\"=dword:0000000c\n"));
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
    EXPECT_EQ(registry.readInteger(u"Laenge"_s), 12);
}

// A file without its header is a store when its lines name the program's key:
// read whole, and written back with a header.
TEST_F(RegistryDamageTest, FileWithoutHeaderIsAStore)
{
    const QByteArray lines = "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n\"Laenge\"=dword:0000000c\n";
    writeFile(lines);
    Registry registry(path());
    ASSERT_TRUE(registry.openKeyReadOnly(Path));
    EXPECT_EQ(registry.readInteger(u"Laenge"_s), 12);
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    registry.writeInteger(u"zahlen"_s, 2);
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_EQ(fileBytes(), storeFile("\"Laenge\"=dword:0000000c\n\"zahlen\"=dword:00000002\n"));
}
