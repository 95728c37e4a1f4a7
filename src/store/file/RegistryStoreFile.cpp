#include "store/file/RegistryStoreFile.h"

#include "store/file/FilePath.h"
#include "store/file/RegistryFormat.h"
#include "store/file/RegistryLock.h"
#include "store/file/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The rename is only durable once the directory entry is on disk.
void syncDirectory(const std::string &dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The temporary copies a save writes beside the file it replaces:
// "vostraline.reg.save-XXXXXX". The suffix is what mkostemp() fills in.
constexpr std::string_view TempInfix = ".save-";
constexpr std::size_t TempSuffixLength = 6;

std::string fileNameOf(const std::string &path)
{
    return path.substr(path.rfind('/') + 1);
}

// Copies that a save killed before its rename left behind: only files of this
// user with exactly the name a save gives them. Runs under the lock, so no
// live save of this program owns one of them.
void removeLeftovers(const std::string &target)
{
    const std::string folder = folderOf(target);
    const std::string prefix = fileNameOf(target) + std::string(TempInfix);
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + TempSuffixLength || !name.starts_with(prefix))
            continue;
        const std::string path = folder + '/' + std::string(name);
        struct stat status
        {
        };
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

RegistryStoreFile::Stamp stampOf(const struct stat &status)
{
    return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), std::int64_t(status.st_size),
            std::int64_t(status.st_mtim.tv_sec), std::int64_t(status.st_mtim.tv_nsec)};
}

bool isDirectory(const std::string &path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Renames without replacing what may be at `to`, also a dangling link.
bool renameWithoutReplacing(const std::string &from, const std::string &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without it: a second name, then the first one removed.
    return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
}

} // namespace

RegistryStoreFile::RegistryStoreFile(std::string path, std::string ownKey)
    : m_path(std::move(path)), m_ownKey(std::move(ownKey))
{}

bool RegistryStoreFile::setOwnKey(const std::string &key)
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
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    std::string data;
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
        data.resize(std::size_t(status.st_size) + 1);
        std::size_t got = 0;
        for (;;) {
            if (got == data.size()) {
                if (data.size() > std::size_t(MaxFileSize))
                    break;
                data.resize(std::min<std::size_t>(data.size() * 2, std::size_t(MaxFileSize) + 1));
            }
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = errno;
                readable = false;
            }
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        data.resize(got);
    }
    ::close(fd);
    if (!readable)
        return {State::Unreadable, {}, error, std::nullopt};
    RegistryDocument document = RegistryFormat::parse(data);
    // A file of no header and none of the program's key was never a store; the
    // headers, their encodings and every other line vary with who wrote it.
    if (!document.hasHeader() && (m_ownKey.empty() || !document.hasKey(m_ownKey)))
        return {State::Damaged, {}, 0, stampOf(status)};
    return {State::Valid, std::move(document), 0, stampOf(status)};
}

std::optional<RegistryStoreFile::Stamp> RegistryStoreFile::stampNow() const
{
    struct stat status
    {
    };
    if (::stat(m_path.c_str(), &status) == 0)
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
    return m_path.starts_with('/');
}

bool RegistryStoreFile::isReadWrite() const
{
    // access(2): what this user may do, root included.
    struct stat status
    {
    };
    if (::stat(m_path.c_str(), &status) == 0
        && !(S_ISREG(status.st_mode) && ::access(m_path.c_str(), R_OK) == 0 && ::access(m_path.c_str(), W_OK) == 0))
        return false;
    // Replacing the file and taking the lock both make entries in the directory.
    const std::string dir = folderOf(m_path);
    return isDirectory(dir) && ::access(dir.c_str(), W_OK) == 0 && ::access(dir.c_str(), X_OK) == 0;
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
    const std::string dir = folderOf(m_path);
    if (isDirectory(dir))
        return 0;
    // Level by level, to know why a level cannot be made.
    std::string at;
    for (std::size_t from = 1; from <= dir.size();) {
        std::size_t slash = dir.find('/', from);
        if (slash == std::string::npos)
            slash = dir.size();
        if (slash > from) {
            at += '/' + dir.substr(from, slash - from);
            if (::mkdir(at.c_str(), 0777) != 0 && errno != EEXIST)
                return errno;
        }
        from = slash + 1;
    }
    return isDirectory(dir) ? 0 : ENOTDIR;
}

bool RegistryStoreFile::setAside() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = {};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = m_path + ".beschaedigt-" + stamp;
    // Never over another file, so an earlier damaged file of the same second stays.
    for (int n = 1; n <= 100; ++n) {
        const std::string target = n == 1 ? base : base + '-' + std::to_string(n);
        struct stat status
        {
        };
        if (::lstat(target.c_str(), &status) == 0)
            continue;
        return renameWithoutReplacing(m_path, target);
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
    const std::string target = writeTarget();
    removeLeftovers(target);
    const std::optional<Stamp> written = replace(target, RegistryFormat::serialize(document));
    if (!written)
        return false;
    current = {State::Valid, std::move(document), 0, written};
    return true;
}

// Where a save writes: a link, also one to a file not yet there, is followed
// (dotfile managers link the store), so the link stays and its target changes.
std::string RegistryStoreFile::writeTarget() const
{
    std::string file = m_path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status
        {
        };
        if (::lstat(file.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return file;
        std::string target(std::size_t(status.st_size > 0 ? status.st_size : 4096) + 1, '\0');
        const ssize_t size = ::readlink(file.c_str(), target.data(), target.size());
        if (size < 0 || std::size_t(size) >= target.size())
            return m_path;
        target.resize(std::size_t(size));
        if (!target.starts_with('/'))
            target.insert(0, folderOf(file) + '/');
        file = std::filesystem::path(target).lexically_normal().string();
    }
    return m_path;
}

// Writes a copy beside the target and renames it over the target, so a reader
// or a crash sees the old file or the new one, never a part. The copy's name
// is the store's own, so that one left by a killed save is told from other
// programs' files and removed; and the directory is synced after the rename.
std::optional<RegistryStoreFile::Stamp> RegistryStoreFile::replace(const std::string &target,
                                                                   const std::string &data) const
{
    std::string name = target + std::string(TempInfix) + std::string(TempSuffixLength, 'X');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // A file made by another tool keeps its permissions; a new one is this user's alone.
    struct stat old
    {
    };
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    struct stat status
    {
    };
    const bool written = writeAll(fd, data) && ::fdatasync(fd) == 0 && ::fstat(fd, &status) == 0;
    if (::close(fd) != 0 || !written || ::rename(name.c_str(), target.c_str()) != 0) {
        ::unlink(name.c_str());
        return std::nullopt;
    }
    syncDirectory(folderOf(target));
    return stampOf(status);
}
