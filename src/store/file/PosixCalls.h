#pragma once

#include <cstddef>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

// The file store's calls of the system, each made again when a signal
// interrupted it (EINTR): an interrupted call did nothing, and the kernel
// restarts few of them by itself. close() is the one that is not made again:
// Linux has closed the descriptor even when it reports the interruption, so
// that close counts as done.
namespace Posix {

int open(const char *path, int flags, mode_t mode = 0);
ssize_t read(int fd, void *buffer, std::size_t size);
ssize_t write(int fd, const void *buffer, std::size_t size);
int close(int fd);
int fstat(int fd, struct stat *status);
int stat(const char *path, struct stat *status);
int lstat(const char *path, struct stat *status);
int access(const char *path, int mode);
ssize_t readlink(const char *path, char *buffer, std::size_t size);
int mkdir(const char *path, mode_t mode);
int mkostemp(char *pattern, int flags);
int fchmod(int fd, mode_t mode);
int fsync(int fd);
int fdatasync(int fd);
int flock(int fd, int operation);
int link(const char *from, const char *to);
int linkat(int fromDir, const char *from, int toDir, const char *to, int flags);
int rename(const char *from, const char *to);
int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags);
int unlink(const char *path);
DIR *opendir(const char *path);
// Null at the end of the folder, errno then 0; null with errno set on an error.
dirent *readdir(DIR *dir);
int closedir(DIR *dir);

} // namespace Posix
