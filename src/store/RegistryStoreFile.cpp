#include "store/RegistryStoreFile.h"

#include "store/RegistryFormat.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A save holds the lock for a few milliseconds; a waiting one gives up after this.
constexpr int LockTimeoutMs = 3000;
// A lock file left without readable owner (its writer killed while making it) is
// taken over after this. A live owner keeps its lock by flock(), so this is safe.
constexpr int StaleLockMs = 1000;

// The rename is only durable once the directory entry is on disk.
void syncDirectory(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// QLockFile::tryLock(timeout) sleeps 100, 200, 400 ms ... between attempts, so a
// writer in a loop elsewhere could keep it out past the timeout, and a close would
// wait long for a lock held a few milliseconds. Short even steps avoid both.
bool lockWithin(QLockFile &lock, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace

RegistryStoreFile::RegistryStoreFile(const QString &path)
    : m_path(path)
{
}

RegistryStoreFile::Contents RegistryStoreFile::load() const
{
    const QFileInfo info(m_path);
    if (!info.exists()) {
        // A link that leads round in a circle is there but cannot be read; a save
        // must not replace it.
        struct stat status;
        const bool loop = ::stat(QFile::encodeName(m_path).constData(), &status) != 0 && errno == ELOOP;
        return {loop ? State::Unreadable : State::Missing, {}};
    }
    // isFile() keeps a directory or a FIFO at the path from being read.
    QFile file(m_path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {State::Unreadable, {}};
    const QByteArray data = file.read(RegistryFormat::MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return {State::Unreadable, {}};
    std::optional<RegistryDocument> document = RegistryFormat::parse(data);
    if (!document)
        return {State::Damaged, {}};
    return {State::Valid, std::move(*document)};
}

bool RegistryStoreFile::isReadWrite() const
{
    // access(2) semantics through QFileInfo: what this user may do, root included.
    const QFileInfo file(m_path);
    if (file.exists() && !(file.isFile() && file.isReadable() && file.isWritable()))
        return false;
    // Replacing the file and taking the lock both make entries in the directory.
    const QFileInfo dir(file.absolutePath());
    return dir.isDir() && dir.isWritable() && dir.isExecutable();
}

bool RegistryStoreFile::makeDirectory() const
{
    return QDir().mkpath(QFileInfo(m_path).absolutePath());
}

bool RegistryStoreFile::setAside() const
{
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    const QString base = m_path + u".beschaedigt-"_s + stamp;
    // rename() never replaces a file, so an earlier damaged file of the same second stays.
    for (int n = 1; n <= 100; ++n) {
        const QString target = n == 1 ? base : base + u'-' + QString::number(n);
        if (QFile::exists(target))
            continue;
        return QFile::rename(m_path, target);
    }
    return false;
}

bool RegistryStoreFile::update(const std::function<void(RegistryDocument &)> &change) const
{
    QLockFile lock(m_path + u".lock"_s);
    lock.setStaleLockTime(StaleLockMs);
    if (!lockWithin(lock, LockTimeoutMs))
        return false;
    // The rename would replace a file made read-only meanwhile; that is not ours to do.
    if (!isReadWrite())
        return false;

    Contents current = load();
    switch (current.state) {
    case State::Unreadable:
        return false;
    case State::Damaged:
        if (!setAside())
            return false;
        current.document = {};
        break;
    case State::Missing:
    case State::Valid:
        break;
    }
    change(current.document);

    const QByteArray data = RegistryFormat::serialize(current.document);
    QSaveFile out(m_path);
    // Unbuffered, so that a short write (disk full) shows here: a buffered one fails
    // only in commit()'s flush, which Qt 6.4 overlooks and commits the torn file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (out.write(data) != data.size()) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit())
        return false;
    syncDirectory(QFileInfo(m_path).absolutePath());
    return true;
}
