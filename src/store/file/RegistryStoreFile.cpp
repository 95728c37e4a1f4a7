#include "store/file/RegistryStoreFile.h"

#include "store/file/RegistryFormat.h"

#include "store/file/RegistryLock.h"
#include "store/file/WriteAll.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The rename is only durable once the directory entry is on disk.
void syncDirectory(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The temporary copies a save writes beside the file it replaces:
// "vostraline.reg.save-XXXXXX". The suffix is what mkostemp() fills in.
constexpr QLatin1String TempInfix(".save-");
constexpr int TempSuffixLength = 6;

// Copies that a save killed before its rename left behind: only files of this
// user with exactly the name a save gives them. Runs under the lock, so no
// live save of this program owns one of them.
void removeLeftovers(const QString &target)
{
    const QFileInfo info(target);
    const QString prefix = info.fileName() + TempInfix;
    // Names compared here, not by a name filter, which would compile a regular
    // expression (PCRE2 and its JIT, 0.4 MB of memory) for this one listing.
    QDirIterator entries(info.absolutePath(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString entry = entries.fileName();
        if (entry.size() != prefix.size() + TempSuffixLength || !entry.startsWith(prefix))
            continue;
        const QByteArray name = QFile::encodeName(path);
        struct stat status
        {
        };
        if (::lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            ::unlink(name.constData());
    }
}

RegistryStoreFile::Stamp stampOf(const struct stat &status)
{
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size), qint64(status.st_mtim.tv_sec),
            qint64(status.st_mtim.tv_nsec)};
}

} // namespace

RegistryStoreFile::RegistryStoreFile(const QString &path, const QString &ownKey) : m_path(path), m_ownKey(ownKey) {}

bool RegistryStoreFile::setOwnKey(const QString &key)
{
    if (RegistryDocument::sameName(m_ownKey, key))
        return false;
    m_ownKey = key;
    return true;
}

RegistryStoreFile::Contents RegistryStoreFile::load() const
{
    // Non-blocking, and the type judged on what was opened: a FIFO or device at
    // the path (or swapped in meanwhile) is never read. A link is followed.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A link that leads round in a circle (ELOOP) is there but cannot be
        // read; a save must not replace it.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {State::Missing, {}, error, Stamp()};
        return {State::Unreadable, {}, error, std::nullopt};
    }
    struct stat status
    {
    };
    QByteArray data;
    int error = 0;
    // Stamped before reading: a change while it is read shows as a change after it.
    bool readable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (readable && status.st_size > MaxFileSize) {
        // Not read at all: no store is that large.
        ::close(fd);
        return {State::Damaged, {}, 0, stampOf(status)};
    }
    if (readable) {
        // Sized by the file, one byte more to see it grow while it is read.
        data.resize(qsizetype(status.st_size) + 1);
        qsizetype got = 0;
        for (;;) {
            if (got == data.size()) {
                if (data.size() > MaxFileSize)
                    break;
                data.resize(std::min<qsizetype>(data.size() * 2, MaxFileSize + 1));
            }
            const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = errno;
                readable = false;
            }
            if (n <= 0)
                break;
            got += n;
        }
        data.truncate(got);
    }
    ::close(fd);
    if (!readable)
        return {State::Unreadable, {}, error, std::nullopt};
    RegistryDocument document = RegistryFormat::parse(data);
    // A file of no header and none of the program's key was never a store; the
    // headers, their encodings and every other line vary with who wrote it.
    if (!document.hasHeader() && (m_ownKey.isEmpty() || !document.hasKey(m_ownKey)))
        return {State::Damaged, {}, 0, stampOf(status)};
    return {State::Valid, std::move(document), 0, stampOf(status)};
}

std::optional<RegistryStoreFile::Stamp> RegistryStoreFile::stampNow() const
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(m_path).constData(), &status) == 0)
        return stampOf(status);
    if (errno == ENOENT || errno == ENOTDIR)
        return Stamp();
    return std::nullopt;
}

void RegistryStoreFile::refresh(Contents &contents) const
{
    if (!contents.stamp || stampNow() != contents.stamp)
        contents = load();
}

bool RegistryStoreFile::hasAbsolutePath() const
{
    return !m_path.isEmpty() && QDir::isAbsolutePath(m_path);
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

bool RegistryStoreFile::isLasting(int error)
{
    switch (error) {
    case 0:
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case ENXIO:
    case ENODEV:
        return true;
    default:
        return false;
    }
}

int RegistryStoreFile::makeDirectory() const
{
    const QString dir = QFileInfo(m_path).absolutePath();
    if (QFileInfo(dir).isDir())
        return 0;
    // Level by level, to know why a level cannot be made.
    QString at;
    for (const QString &part : dir.split(u'/', Qt::SkipEmptyParts)) {
        at += u'/' + part;
        if (::mkdir(QFile::encodeName(at).constData(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    return QFileInfo(dir).isDir() ? 0 : ENOTDIR;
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

bool RegistryStoreFile::update(Contents &current, const std::function<void(RegistryDocument &)> &change) const
{
    if (!hasAbsolutePath())
        return false;
    RegistryLock lock(lockPath());
    return lock.lock(LockTimeoutMs) && updateLocked(current, change);
}

bool RegistryStoreFile::updateLocked(Contents &current, const std::function<void(RegistryDocument &)> &change) const
{
    // The rename would replace a file made read-only meanwhile; that is not ours to do.
    if (!hasAbsolutePath() || !isReadWrite())
        return false;

    refresh(current);
    RegistryDocument document;
    switch (current.state) {
    case State::Unreadable:
        return false;
    case State::Damaged:
        current.stamp.reset(); // whatever comes of it, the file is no longer there
        if (!setAside())
            return false;
        break;
    case State::Missing:
    case State::Valid:
        document = current.document;
        break;
    }
    change(document);
    const QString target = writeTarget();
    removeLeftovers(target);
    const std::optional<Stamp> written = replace(target, RegistryFormat::serialize(document));
    if (!written)
        return false;
    current = {State::Valid, std::move(document), 0, written};
    return true;
}

// Where a save writes: a link, also one to a file not yet there, is followed
// (dotfile managers link the store), so the link stays and its target changes.
QString RegistryStoreFile::writeTarget() const
{
    QFileInfo file(m_path);
    for (int depth = 0; depth < 40 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? m_path : file.absoluteFilePath();
}

// Writes a copy beside the target and renames it over the target, so a reader
// or a crash sees the old file or the new one, never a part. Not QSaveFile:
// where it cannot make its copy unnamed, the copy's name is one other
// programs' files bear too, so one left by a killed save could never be told
// from theirs and removed; and it leaves the directory unsynced.
std::optional<RegistryStoreFile::Stamp> RegistryStoreFile::replace(const QString &target, const QByteArray &data) const
{
    QByteArray name = QFile::encodeName(target + TempInfix) + QByteArray(TempSuffixLength, 'X');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // A file made by another tool keeps its permissions; a new one is this user's alone.
    struct stat old
    {
    };
    if (::stat(QFile::encodeName(target).constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    struct stat status
    {
    };
    const bool written = writeAll(fd, data) && ::fdatasync(fd) == 0 && ::fstat(fd, &status) == 0;
    if (::close(fd) != 0 || !written || ::rename(name.constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(name.constData());
        return std::nullopt;
    }
    syncDirectory(QFileInfo(target).absolutePath());
    return stampOf(status);
}
