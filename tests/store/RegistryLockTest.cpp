#include "store/Registry.h"
#include "store/RegistryError.h"
#include "store/RegistryTestStore.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const std::string Path = "\\Software\\Korvel\\vostraline";

// Dates a file `seconds` away from now, into the past or the future.
bool redate(const std::string &file, std::int64_t seconds)
{
    const timespec when{time_t(std::time(nullptr) + seconds), 0};
    const timespec times[2] = {when, when};
    return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

} // namespace

struct LockCase
{
    const char *name;
    std::string content; // what a process that ended left in the lock file
    std::int64_t datedSeconds; // its date, from now
    bool heldByThisTest; // held by a live lock instead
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
    const std::string lockPath = path() + ".lock";
    std::optional<HeldLock> holder;
    if (c.heldByThisTest) {
        holder.emplace(lockPath);
        ASSERT_TRUE(holder->isHeld());
    } else {
        writeFile(c.content, StoreName + ".lock");
    }
    ASSERT_TRUE(redate(lockPath, c.datedSeconds));

    Registry registry(path());
    ASSERT_EQ(registry.openKey(Path, false), Registry::OpenResult::Opened);
    std::string failure;
    try {
        registry.writeInteger("Laenge", 12);
    } catch (const RegistryError &e) {
        failure = e.what();
    }
    if (c.heldByThisTest) {
        EXPECT_EQ(failure, "Fehler beim Setzen der Daten f\xc3\xbcr 'Laenge'");
        EXPECT_EQ(fileBytes(), storeFile("\"Laenge\"=dword:00000008\n"));
        EXPECT_TRUE(std::filesystem::exists(lockPath));
    } else {
        EXPECT_EQ(failure, "");
        EXPECT_EQ(fileBytes(), storeFile("\"Laenge\"=dword:0000000c\n"));
        EXPECT_FALSE(std::filesystem::exists(lockPath)); // the writer's own lock is gone again too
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
