#include "store/Registry.h"
#include "store/RegistryError.h"
#include "store/RegistryTestStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString Path = u"\\Software\\Korvel\\vostraline"_s;
// What a crash can leave: the blocks behind the first value never written.
const QByteArray Damaged = "Windows Registry Editor Version 5.00\n\n"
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

TEST_F(RegistryDamageTest, LoadTreatsTheKeyAsAbsentAndTouchesNothing)
{
    writeFile(Damaged);
    Registry registry(path());
    EXPECT_NE(registry.openKey(Path, false), Registry::OpenResult::Opened);
    EXPECT_FALSE(registry.openKeyReadOnly(Path));
    EXPECT_EQ(fileBytes(), Damaged);
    EXPECT_EQ(entries(), QStringList{u"vostraline.reg"_s});
}

TEST_F(RegistryDamageTest, SaveSetsTheFileAsideAndStartsAfresh)
{
    writeFile(Damaged);
    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    registry.writeInteger(u"Laenge"_s, 8);

    EXPECT_EQ(setAside().values(), QList<QByteArray>{Damaged});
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

TEST_F(RegistryDamageTest, OversizedFileIsDamaged)
{
    const QByteArray huge = storeFile("\"Laenge\"=dword:0000000c\n")
        + QByteArray(RegistryFormat::MaxFileSize, ';');
    writeFile(huge);
    Registry registry(path());
    EXPECT_FALSE(registry.openKeyReadOnly(Path));
    ASSERT_EQ(registry.openKey(Path, true), Registry::OpenResult::Opened);
    EXPECT_EQ(setAside().values(), QList<QByteArray>{huge});
}
