#include "store/Registry.h"
#include "store/RegistryError.h"
#include "store/RegistryTestStore.h"

#include <QFileInfo>
#include <QLockFile>

#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString Path = u"\\Software\\Korvel\\vostraline"_s;

// Dates a file `seconds` away from now, into the past or the future.
bool redate(const QString &file, qint64 seconds)
{
    const timespec when{time_t(std::time(nullptr) + seconds), 0};
    const timespec times[2] = {when, when};
    return ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0;
}

} // namespace

struct LockCase
{
    const char *name;
    QByteArray content; // what a process that ended left in the lock file
    qint64 datedSeconds; // its date, from now
    bool heldByThisTest; // held by a live QLockFile instead
};

void PrintTo(const LockCase &c, std::ostream *os)
{
    *os << c.name;
}

class RegistryLockTest : public RegistryTestStore, public ::testing::WithParamInterface<LockCase>
{
};

// Whether a lock file blocks a writer is what holds it, never its date: clocks
// jump (a laptop's clock, a restored backup, a network file system).
TEST_P(RegistryLockTest, OnlyALiveHolderBlocksAWrite)
{
    const LockCase &c = GetParam();
    writeFile(storeFile("\"Laenge\"=dword:00000008\n"));
    const QString lockPath = path() + u".lock"_s;
    QLockFile holder(lockPath);
    if (c.heldByThisTest) {
        ASSERT_TRUE(holder.tryLock());
    } else {
        writeFile(c.content, StoreName + u".lock"_s);
    }
    ASSERT_TRUE(redate(lockPath, c.datedSeconds));

    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
    std::string failure;
    try {
        registry.writeInteger(u"Laenge"_s, 12);
    } catch (const RegistryError &e) {
        failure = e.what();
    }
    if (c.heldByThisTest) {
        EXPECT_EQ(failure, "Fehler beim Setzen der Daten f\xc3\xbcr 'Laenge'");
        EXPECT_EQ(fileBytes(), storeFile("\"Laenge\"=dword:00000008\n"));
        EXPECT_TRUE(QFileInfo::exists(lockPath));
    } else {
        EXPECT_EQ(failure, "");
        EXPECT_EQ(fileBytes(), storeFile("\"Laenge\"=dword:0000000c\n"));
        EXPECT_FALSE(QFileInfo::exists(lockPath)); // the writer's own lock is gone again too
    }
}

INSTANTIATE_TEST_SUITE_P(LeftOrHeld, RegistryLockTest,
                         ::testing::Values(LockCase{"EmptyDatedInTheFuture", {}, 3600, false},
                                           LockCase{"EmptyDatedNow", {}, 0, false},
                                           LockCase{"EmptyDatedLongAgo", {}, -365 * 86400, false},
                                           LockCase{"OfAnEndedProcessDatedInTheFuture",
                                                    "999999999\nPasswortgenerator\nanderer\n", 86400, false},
                                           LockCase{"HeldAndDatedLongAgo", {}, -365 * 86400, true},
                                           LockCase{"HeldAndDatedInTheFuture", {}, 3600, true}),
                         [](const ::testing::TestParamInfo<LockCase> &info) { return std::string(info.param.name); });
