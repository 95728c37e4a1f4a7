#include "store/file/RegistryLock.h"

#include "store/file/FilePath.h"
#include "store/file/PosixCalls.h"
#include "store/file/WriteAll.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Who made the lock, for a person who finds the file: process id, program and
// host. Whether the lock is held is told by flock() alone.
std::string ownerLines()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    return std::to_string(::getpid()) + '\n' + program_invocation_short_name + '\n' + host + '\n';
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the lock path still names the file open at fd.
bool isAtPath(int fd, const std::string &name)
{
    struct stat own
    {
    };
    struct stat atPath
    {
    };
    return Posix::fstat(fd, &own) == 0 && Posix::lstat(name.c_str(), &atPath) == 0 && sameFile(own, atPath);
}

} // namespace

RegistryLock::RegistryLock(std::string path) : m_path(std::move(path)) {}

RegistryLock::~RegistryLock()
{
    unlock();
}

bool RegistryLock::lock(int timeoutMs)
{
    if (isLocked())
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const Attempt attempt = tryLock();
        if (attempt == Attempt::Locked)
            return true;
        if (attempt == Attempt::Failed || std::chrono::steady_clock::now() >= deadline)
            return false;
        // Short even steps: a save holds the lock for milliseconds.
        if (attempt == Attempt::Taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void RegistryLock::unlock()
{
    if (!isLocked())
        return;
    // Removed while still flock()ed, so no one can take it for stale in between;
    // and only if the name still is this lock.
    if (isAtPath(m_fd, m_path))
        Posix::unlink(m_path.c_str());
    Posix::close(m_fd);
    m_fd = -1;
}

RegistryLock::Attempt RegistryLock::tryLock()
{
    const std::string dir = folderOf(m_path);
    const std::string owner = ownerLines();

    // With O_TMPFILE the file is flock()ed and written before it gets its name,
    // so no one finds it at the lock path unheld.
    bool byName = true;
    const int tmp = Posix::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (tmp >= 0) {
        const std::string proc = "/proc/self/fd/" + std::to_string(tmp);
        if (Posix::flock(tmp, LOCK_EX | LOCK_NB) != 0 || !writeAll(tmp, owner)) {
            Posix::close(tmp);
            return Attempt::Failed;
        }
        if (Posix::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, m_path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_fd = tmp;
            return Attempt::Locked;
        }
        const int error = errno;
        Posix::close(tmp);
        if (error == EEXIST)
            byName = false;
        else if (error != ENOENT) // ENOENT: no /proc, so make it by name
            return Attempt::Failed;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return Attempt::Failed; // no directory, no access
    }

    if (byName) {
        // Without O_TMPFILE the file has its name before its maker flock()s it,
        // and someone may take it for left over in between and remove it: the
        // maker holds the lock only if the name still is its file once flock()ed.
        const int fd = Posix::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (Posix::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                // Someone judging it holds it for a moment, and will remove it.
                Posix::close(fd);
                return Attempt::Taken;
            }
            if (!isAtPath(fd, m_path)) {
                Posix::close(fd);
                return Attempt::Freed;
            }
            if (!writeAll(fd, owner)) {
                Posix::unlink(m_path.c_str());
                Posix::close(fd);
                return Attempt::Failed;
            }
            m_fd = fd;
            return Attempt::Locked;
        }
        if (errno != EEXIST)
            return Attempt::Failed;
    }
    return removeIfStale() ? Attempt::Freed : Attempt::Taken;
}

// Judges what is at the lock path without blocking on it: anything but a regular
// file counts as held; a regular file as held while someone has it flock()ed.
// One that no one holds is left over, whatever its date or content.
bool RegistryLock::removeIfStale()
{
    const int fd = Posix::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT; // gone meanwhile; a link or no access: held
    bool removed = false;
    struct stat status
    {
    };
    if (Posix::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && Posix::flock(fd, LOCK_EX | LOCK_NB) == 0
        && isAtPath(fd, m_path))
        removed = Posix::unlink(m_path.c_str()) == 0;
    Posix::close(fd);
    return removed;
}
