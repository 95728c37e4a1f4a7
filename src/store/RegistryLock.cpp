#include "store/RegistryLock.h"
#include "store/WriteAll.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty lock file is one whose maker may not yet have flock()ed it (QLockFile
// makes the file first); only after this long is it taken for abandoned.
constexpr qint64 StaleEmptyLockMs = 1000;

// What QLockFile writes (process, program, host), so that a QLockFile that
// meets this lock judges it as it would its own.
QByteArray ownerLines()
{
    return QByteArray::number(qint64(::getpid())) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n';
}

qint64 ageMs(const struct stat &status)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (qint64(now.tv_sec) - qint64(status.st_mtim.tv_sec)) * 1000
        + (now.tv_nsec - status.st_mtim.tv_nsec) / 1000000;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

RegistryLock::RegistryLock(QString path)
    : m_path(std::move(path))
{
}

RegistryLock::~RegistryLock()
{
    unlock();
}

bool RegistryLock::lock(int timeoutMs)
{
    if (isLocked())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const Attempt attempt = tryLock();
        if (attempt == Attempt::Locked)
            return true;
        if (attempt == Attempt::Failed || deadline.hasExpired())
            return false;
        // Short even steps: a save holds the lock for milliseconds.
        if (attempt == Attempt::Taken)
            QThread::msleep(5);
    }
}

void RegistryLock::unlock()
{
    if (!isLocked())
        return;
    // Removed while still flock()ed, so no one can take it for stale in between;
    // and only if the name still is this lock.
    const QByteArray name = QFile::encodeName(m_path);
    struct stat own{};
    struct stat atPath{};
    if (::fstat(m_fd, &own) == 0 && ::lstat(name.constData(), &atPath) == 0 && sameFile(own, atPath))
        ::unlink(name.constData());
    ::close(m_fd);
    m_fd = -1;
}

RegistryLock::Attempt RegistryLock::tryLock()
{
    const QByteArray name = QFile::encodeName(m_path);
    const QByteArray dir = QFile::encodeName(QFileInfo(m_path).absolutePath());
    const QByteArray owner = ownerLines();

    // The lock file is made whole (flock()ed, owner written) before it gets its
    // name, so a lock file that is neither flock()ed nor empty is abandoned.
    bool byName = true;
    const int tmp = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (tmp >= 0) {
        const QByteArray proc = "/proc/self/fd/" + QByteArray::number(tmp);
        if (::flock(tmp, LOCK_EX | LOCK_NB) != 0 || !writeAll(tmp, owner)) {
            ::close(tmp);
            return Attempt::Failed;
        }
        if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_fd = tmp;
            return Attempt::Locked;
        }
        const int error = errno;
        ::close(tmp);
        if (error == EEXIST)
            byName = false;
        else if (error != ENOENT) // ENOENT: no /proc, so make it by name
            return Attempt::Failed;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return Attempt::Failed; // no directory, no access
    }

    if (byName) {
        // Without O_TMPFILE, as QLockFile does: made, then flock()ed, then written.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && writeAll(fd, owner)) {
                m_fd = fd;
                return Attempt::Locked;
            }
            // Someone judging it holds the flock for a moment; empty or partly
            // written, it is taken for stale only after a while.
            ::close(fd);
            return Attempt::Taken;
        }
        if (errno != EEXIST)
            return Attempt::Failed;
    }
    return removeIfStale() ? Attempt::Freed : Attempt::Taken;
}

// Judges what is at the lock path without blocking on it: anything but a regular
// file counts as held; a regular file as held while someone has it flock()ed.
bool RegistryLock::removeIfStale()
{
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT; // gone meanwhile; a link or no access: held
    bool removed = false;
    struct stat status{};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat atPath{};
        const bool abandoned = status.st_size > 0 || ageMs(status) > StaleEmptyLockMs;
        if (abandoned && ::lstat(name.constData(), &atPath) == 0 && sameFile(status, atPath))
            removed = ::unlink(name.constData()) == 0;
    }
    ::close(fd);
    return removed;
}
