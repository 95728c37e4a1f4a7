#include "store/file/RegistryLock.h"
#include "store/file/WriteAll.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Who made the lock, for a person who finds the file: process id, program and
// host. Whether the lock is held is told by flock() alone.
QByteArray ownerLines()
{
    return QByteArray::number(qint64(::getpid())) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n';
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the lock path still names the file open at fd.
bool isAtPath(int fd, const QByteArray &name)
{
    struct stat own
    {
    };
    struct stat atPath
    {
    };
    return ::fstat(fd, &own) == 0 && ::lstat(name.constData(), &atPath) == 0 && sameFile(own, atPath);
}

} // namespace

RegistryLock::RegistryLock(QString path) : m_path(std::move(path)) {}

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
    if (isAtPath(m_fd, name))
        ::unlink(name.constData());
    ::close(m_fd);
    m_fd = -1;
}

RegistryLock::Attempt RegistryLock::tryLock()
{
    const QByteArray name = QFile::encodeName(m_path);
    const QByteArray dir = QFile::encodeName(QFileInfo(m_path).absolutePath());
    const QByteArray owner = ownerLines();

    // With O_TMPFILE the file is flock()ed and written before it gets its name,
    // so no one finds it at the lock path unheld.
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
        // Without O_TMPFILE the file has its name before its maker flock()s it,
        // and someone may take it for left over in between and remove it: the
        // maker holds the lock only if the name still is its file once flock()ed.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                // Someone judging it holds it for a moment, and will remove it.
                ::close(fd);
                return Attempt::Taken;
            }
            if (!isAtPath(fd, name)) {
                ::close(fd);
                return Attempt::Freed;
            }
            if (!writeAll(fd, owner)) {
                ::unlink(name.constData());
                ::close(fd);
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
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT; // gone meanwhile; a link or no access: held
    bool removed = false;
    struct stat status
    {
    };
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && isAtPath(fd, name))
        removed = ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}
