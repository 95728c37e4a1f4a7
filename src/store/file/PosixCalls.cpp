#include "store/file/PosixCalls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Posix {
namespace {

bool failed(int result)
{
    return result == -1;
}

bool failed(ssize_t result)
{
    return result == -1;
}

template <typename T>
bool failed(T *result)
{
    return result == nullptr;
}

// The one place where an interrupted call is made again.
template <typename Call>
auto again(Call call)
{
    for (;;) {
        errno = 0;
        const auto result = call();
        if (!failed(result) || errno != EINTR)
            return result;
    }
}

} // namespace

int open(const char *path, int flags, mode_t mode)
{
    return again([&] { return ::open(path, flags, mode); });
}

ssize_t read(int fd, void *buffer, std::size_t size)
{
    return again([&] { return ::read(fd, buffer, size); });
}

ssize_t write(int fd, const void *buffer, std::size_t size)
{
    return again([&] { return ::write(fd, buffer, size); });
}

int close(int fd)
{
    const int result = ::close(fd);
    return result != 0 && errno == EINTR ? 0 : result;
}

int fstat(int fd, struct stat *status)
{
    return again([&] { return ::fstat(fd, status); });
}

int stat(const char *path, struct stat *status)
{
    return again([&] { return ::stat(path, status); });
}

int lstat(const char *path, struct stat *status)
{
    return again([&] { return ::lstat(path, status); });
}

int access(const char *path, int mode)
{
    return again([&] { return ::access(path, mode); });
}

ssize_t readlink(const char *path, char *buffer, std::size_t size)
{
    return again([&] { return ::readlink(path, buffer, size); });
}

int mkdir(const char *path, mode_t mode)
{
    return again([&] { return ::mkdir(path, mode); });
}

int mkostemp(char *pattern, int flags)
{
    return again([&] { return ::mkostemp(pattern, flags); });
}

int fchmod(int fd, mode_t mode)
{
    return again([&] { return ::fchmod(fd, mode); });
}

int fsync(int fd)
{
    return again([&] { return ::fsync(fd); });
}

int fdatasync(int fd)
{
    return again([&] { return ::fdatasync(fd); });
}

int flock(int fd, int operation)
{
    return again([&] { return ::flock(fd, operation); });
}

int link(const char *from, const char *to)
{
    return again([&] { return ::link(from, to); });
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    return again([&] { return ::linkat(fromDir, from, toDir, to, flags); });
}

int rename(const char *from, const char *to)
{
    return again([&] { return ::rename(from, to); });
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags)
{
    return again([&] { return ::renameat2(fromDir, from, toDir, to, flags); });
}

int unlink(const char *path)
{
    return again([&] { return ::unlink(path); });
}

DIR *opendir(const char *path)
{
    return again([&] { return ::opendir(path); });
}

dirent *readdir(DIR *dir)
{
    return again([&] { return ::readdir(dir); });
}

int closedir(DIR *dir)
{
    const int result = ::closedir(dir);
    return result != 0 && errno == EINTR ? 0 : result;
}

} // namespace Posix
