#include "store/file/RegistryStoreFile.h"

#include "store/file/FilePath.h"
#include "store/file/PosixCalls.h"
#include "store/file/RegistryLock.h"
#include "store/file/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A call whose failure says that the user may not, or that no store file is
// there, is made once more before that is believed: the load passes over such
// a store without a word, and the close then writes over what was not read,
// so one answer lost to a fault that passes must not pass for one.
template <typename Call>
int confirmed(Call call)
{
    const int result = call();
    return result < 0 && RegistryStoreFile::isLasting(errno) ? call() : result;
}

// The rename is only durable once the directory entry is on disk: false when
// that cannot be made sure of.
bool syncDirectory(const std::string &dir)
{
    const int fd = Posix::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // EINVAL: a file system that has nothing to sync for a folder.
    const bool synced = Posix::fsync(fd) == 0 || errno == EINVAL;
    Posix::close(fd);
    return synced;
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
// live save of this program owns one of them. One that stays is removed by
// the next save.
void removeLeftovers(const std::string &target)
{
    const std::string folder = folderOf(target);
    const std::string prefix = fileNameOf(target) + std::string(TempInfix);
    DIR *dir = Posix::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent *entry = Posix::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + TempSuffixLength || !name.starts_with(prefix))
            continue;
        const std::string path = folder + '/' + std::string(name);
        struct stat status
        {
        };
        if (Posix::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            Posix::unlink(path.c_str());
    }
    Posix::closedir(dir);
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
    return Posix::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Renames without replacing what may be at `to`, also a dangling link.
bool renameWithoutReplacing(const std::string &from, const std::string &to)
{
    if (Posix::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without it: a second name, then the first one removed.
    return Posix::link(from.c_str(), to.c_str()) == 0 && Posix::unlink(from.c_str()) == 0;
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
    const int fd =
        confirmed([this] { return Posix::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0) {
        // A link that leads round in a circle (ELOOP) is there but cannot be
        // read; a save must not replace it.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {State::Missing, {}, false, Stamp()};
        return {State::Unreadable, {}, isLasting(error), std::nullopt};
    }
    struct stat status
    {
    };
    // Stamped before reading: a change while it is read shows as a change after it.
    if (Posix::fstat(fd, &status) != 0) {
        Posix::close(fd);
        return {State::Unreadable, {}, false, std::nullopt};
    }
    if (!S_ISREG(status.st_mode)) {
        Posix::close(fd);
        return {State::Unreadable, {}, true, std::nullopt};
    }
    if (status.st_size > MaxFileSize) {
        // Not read at all: no store is that large.
        Posix::close(fd);
        return {State::Damaged, {}, false, stampOf(status)};
    }
    // Sized by the file, one byte more to see it grow while it is read.
    std::string data(std::size_t(status.st_size) + 1, '\0');
    std::size_t got = 0;
    bool readable = true;
    for (;;) {
        if (got == data.size()) {
            if (data.size() > std::size_t(MaxFileSize))
                break;
            data.resize(std::min<std::size_t>(data.size() * 2, std::size_t(MaxFileSize) + 1));
        }
        const ssize_t n = Posix::read(fd, data.data() + got, data.size() - got);
        if (n < 0)
            readable = false;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    Posix::close(fd);
    if (!readable)
        return {State::Unreadable, {}, false, std::nullopt};
    data.resize(got);
    if (got > std::size_t(MaxFileSize))
        return {State::Damaged, {}, false, stampOf(status)};
    RegistryDocument document = RegistryDocument::read(std::move(data));
    // A file of no header and none of the program's key was never a store; the
    // headers, their encodings and every other line vary with who wrote it.
    if (!document.hasHeader() && (m_ownKey.empty() || !document.hasKey(m_ownKey)))
        return {State::Damaged, {}, false, stampOf(status)};
    return {State::Valid, std::move(document), false, stampOf(status)};
}

std::optional<RegistryStoreFile::Stamp> RegistryStoreFile::stampNow() const
{
    struct stat status
    {
    };
    if (Posix::stat(m_path.c_str(), &status) == 0)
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

// access(2): what this user may do, root included.
RegistryStoreFile::Access RegistryStoreFile::access(bool toCreate) const
{
    const auto answer = [](int result, Access denied) {
        if (result == 0)
            return Access::Granted;
        return isLasting(errno) ? denied : Access::Failed;
    };
    struct stat status
    {
    };
    if (confirmed([&] { return Posix::stat(m_path.c_str(), &status); }) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return answer(-1, Access::Denied);
        if (!toCreate)
            return Access::Absent;
    } else if (!S_ISREG(status.st_mode)) {
        return Access::Denied;
    } else {
        const Access read = answer(confirmed([this] { return Posix::access(m_path.c_str(), R_OK); }), Access::Denied);
        if (read != Access::Granted)
            return read;
        const Access write =
            answer(confirmed([this] { return Posix::access(m_path.c_str(), W_OK); }), Access::ReadOnly);
        if (write != Access::Granted)
            return write;
    }
    // Replacing the file and taking the lock both make entries in the directory.
    const std::string dir = folderOf(m_path);
    const Access folder = answer(confirmed([&] { return Posix::access(dir.c_str(), W_OK | X_OK); }), Access::ReadOnly);
    if (folder == Access::ReadOnly && !S_ISREG(status.st_mode))
        return Access::Denied; // no file to read, and none may be made
    return folder;
}

bool RegistryStoreFile::isLasting(int error)
{
    switch (error) {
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
            if (Posix::mkdir(at.c_str(), 0777) != 0 && errno != EEXIST)
                return errno;
        }
        from = slash + 1;
    }
    struct stat status
    {
    };
    if (Posix::stat(dir.c_str(), &status) != 0)
        return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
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
        if (Posix::lstat(target.c_str(), &status) == 0)
            continue;
        return errno == ENOENT && renameWithoutReplacing(m_path, target);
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
    if (!hasAbsolutePath() || access(true) != Access::Granted)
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
        break;
    case State::Valid:
        // Taken rather than copied: a large store is in memory once. Read
        // again unless the save below succeeds.
        document = std::move(current.document);
        current.stamp.reset();
        break;
    }
    change(document);
    const std::optional<std::string> target = writeTarget();
    if (!target)
        return false;
    removeLeftovers(*target);
    const std::optional<Stamp> written = replace(*target, document);
    if (!written)
        return false;
    // What was read with the changes made: what the file now holds.
    current = {State::Valid, std::move(document), false, written};
    return true;
}

// Where a save writes: a link, also one to a file not yet there, is followed
// (dotfile managers link the store), so the link stays and its target changes.
// None when the place cannot be looked at.
std::optional<std::string> RegistryStoreFile::writeTarget() const
{
    std::string file = m_path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status
        {
        };
        if (Posix::lstat(file.c_str(), &status) != 0)
            return errno == ENOENT ? std::optional(file) : std::nullopt;
        if (!S_ISLNK(status.st_mode))
            return file;
        std::string target(std::size_t(status.st_size > 0 ? status.st_size : 4096) + 1, '\0');
        const ssize_t size = Posix::readlink(file.c_str(), target.data(), target.size());
        if (size < 0)
            return std::nullopt;
        if (std::size_t(size) >= target.size())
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
// programs' files and removed. Whole only once the folder is synced: a save
// whose sync failed has replaced the file, yet reports that it failed.
std::optional<RegistryStoreFile::Stamp> RegistryStoreFile::replace(const std::string &target,
                                                                   const RegistryDocument &document) const
{
    std::string name = target + std::string(TempInfix) + std::string(TempSuffixLength, 'X');
    const int fd = Posix::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // A file made by another tool keeps its permissions; a new one is this user's alone.
    struct stat old
    {
    };
    if (Posix::stat(target.c_str(), &old) == 0)
        Posix::fchmod(fd, old.st_mode & 07777);
    struct stat status
    {
    };
    bool written = true;
    document.write([&](std::string_view part) { written = written && writeAll(fd, part); });
    written = written && Posix::fdatasync(fd) == 0 && Posix::fstat(fd, &status) == 0;
    if (Posix::close(fd) != 0 || !written || Posix::rename(name.c_str(), target.c_str()) != 0) {
        Posix::unlink(name.c_str());
        return std::nullopt;
    }
    if (!syncDirectory(folderOf(target)))
        return std::nullopt;
    return stampOf(status);
}
