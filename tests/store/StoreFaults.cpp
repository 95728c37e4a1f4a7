// A preload library (LD_PRELOAD) that makes one call of the store fail, or
// kills the process before it. Only calls between pwgenFaultsArm() and
// pwgenFaultsDisarm() count; the program under test calls both, around the
// store's work, through weak references that stay null without this library.
//
//   PWGEN_FAULT=N:ERRNO  the Nth counted call fails with that errno (EIO, ...)
//   PWGEN_FAULT=N:KILL   SIGKILL before the Nth counted call
//   PWGEN_FAULT_CALLS=F  the name of each counted call, one a line, into file F
//
// A failed call has no effect, as if the kernel refused it at once, but for
// close(), which Linux completes whatever it reports.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool armed = false;
long counted = 0;
long faultAt = 0; // 0: none
int faultErrno = 0; // 0 with faultAt: a kill
int callsFd = -1;

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int errnoByName(const char *name)
{
    static const struct
    {
        const char *name;
        int value;
    } known[] = {{"EIO", EIO},     {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EACCES", EACCES},
                 {"EROFS", EROFS}, {"EINTR", EINTR},   {"EPERM", EPERM},   {"ENOMEM", ENOMEM}};
    for (const auto &entry : known) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.value;
    }
    std::fprintf(stderr, "StoreFaults: unknown error %s\n", name);
    std::abort();
}

void readSettings()
{
    const char *fault = std::getenv("PWGEN_FAULT");
    if (fault && *fault) {
        char *rest = nullptr;
        faultAt = std::strtol(fault, &rest, 10);
        if (!rest || *rest != ':') {
            std::fprintf(stderr, "StoreFaults: PWGEN_FAULT=%s is not N:ERRNO or N:KILL\n", fault);
            std::abort();
        }
        faultErrno = std::strcmp(rest + 1, "KILL") == 0 ? 0 : errnoByName(rest + 1);
    }
}

// Whether this call is to fail; it is counted, and named in the list of calls.
bool failsNow(const char *name)
{
    if (!armed)
        return false;
    ++counted;
    if (callsFd >= 0) {
        static const auto write = real<ssize_t (*)(int, const void *, size_t)>("write");
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%s\n", name);
        if (write(callsFd, line, size_t(n)) != n)
            std::abort();
    }
    if (counted != faultAt)
        return false;
    if (faultErrno == 0)
        ::raise(SIGKILL);
    return true;
}

template <typename Result>
Result refuse(Result failed)
{
    errno = faultErrno;
    return failed;
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" {

void pwgenFaultsArm()
{
    readSettings();
    if (const char *calls = std::getenv("PWGEN_FAULT_CALLS"); calls && *calls) {
        static const auto open = real<int (*)(const char *, int, ...)>("open");
        callsFd = open(calls, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    counted = 0;
    armed = true;
}

void pwgenFaultsDisarm()
{
    armed = false;
    if (callsFd >= 0) {
        static const auto close = real<int (*)(int)>("close");
        close(callsFd);
        callsFd = -1;
    }
}

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto next = real<int (*)(const char *, int, ...)>("open");
    return failsNow("open") ? refuse(-1) : next(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto next = real<int (*)(const char *, int, ...)>("open64");
    return failsNow("open") ? refuse(-1) : next(path, flags, mode);
}

int __open_2(const char *path, int flags)
{
    static const auto next = real<int (*)(const char *, int)>("__open_2");
    return failsNow("open") ? refuse(-1) : next(path, flags);
}

int __open64_2(const char *path, int flags)
{
    static const auto next = real<int (*)(const char *, int)>("__open64_2");
    return failsNow("open") ? refuse(-1) : next(path, flags);
}

int openat(int dir, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto next = real<int (*)(int, const char *, int, ...)>("openat");
    return failsNow("openat") ? refuse(-1) : next(dir, path, flags, mode);
}

int openat64(int dir, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto next = real<int (*)(int, const char *, int, ...)>("openat64");
    return failsNow("openat") ? refuse(-1) : next(dir, path, flags, mode);
}

int __openat_2(int dir, const char *path, int flags)
{
    static const auto next = real<int (*)(int, const char *, int)>("__openat_2");
    return failsNow("openat") ? refuse(-1) : next(dir, path, flags);
}

int __openat64_2(int dir, const char *path, int flags)
{
    static const auto next = real<int (*)(int, const char *, int)>("__openat64_2");
    return failsNow("openat") ? refuse(-1) : next(dir, path, flags);
}

ssize_t read(int fd, void *buffer, size_t size)
{
    static const auto next = real<ssize_t (*)(int, void *, size_t)>("read");
    return failsNow("read") ? refuse(ssize_t(-1)) : next(fd, buffer, size);
}

ssize_t __read_chk(int fd, void *buffer, size_t size, size_t room)
{
    static const auto next = real<ssize_t (*)(int, void *, size_t, size_t)>("__read_chk");
    return failsNow("read") ? refuse(ssize_t(-1)) : next(fd, buffer, size, room);
}

ssize_t write(int fd, const void *buffer, size_t size)
{
    static const auto next = real<ssize_t (*)(int, const void *, size_t)>("write");
    return failsNow("write") ? refuse(ssize_t(-1)) : next(fd, buffer, size);
}

int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    return failsNow("fsync") ? refuse(-1) : next(fd);
}

int fdatasync(int fd)
{
    static const auto next = real<int (*)(int)>("fdatasync");
    return failsNow("fdatasync") ? refuse(-1) : next(fd);
}

int close(int fd)
{
    static const auto next = real<int (*)(int)>("close");
    if (!failsNow("close"))
        return next(fd);
    next(fd);
    return refuse(-1);
}

int mkdir(const char *path, mode_t mode)
{
    static const auto next = real<int (*)(const char *, mode_t)>("mkdir");
    return failsNow("mkdir") ? refuse(-1) : next(path, mode);
}

int mkdirat(int dir, const char *path, mode_t mode)
{
    static const auto next = real<int (*)(int, const char *, mode_t)>("mkdirat");
    return failsNow("mkdir") ? refuse(-1) : next(dir, path, mode);
}

int mkostemp(char *pattern, int flags)
{
    static const auto next = real<int (*)(char *, int)>("mkostemp");
    return failsNow("mkostemp") ? refuse(-1) : next(pattern, flags);
}

int mkostemp64(char *pattern, int flags)
{
    static const auto next = real<int (*)(char *, int)>("mkostemp64");
    return failsNow("mkostemp") ? refuse(-1) : next(pattern, flags);
}

int mkstemp(char *pattern)
{
    static const auto next = real<int (*)(char *)>("mkstemp");
    return failsNow("mkstemp") ? refuse(-1) : next(pattern);
}

int flock(int fd, int operation)
{
    static const auto next = real<int (*)(int, int)>("flock");
    return failsNow("flock") ? refuse(-1) : next(fd, operation);
}

int link(const char *from, const char *to)
{
    static const auto next = real<int (*)(const char *, const char *)>("link");
    return failsNow("link") ? refuse(-1) : next(from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    static const auto next = real<int (*)(int, const char *, int, const char *, int)>("linkat");
    return failsNow("linkat") ? refuse(-1) : next(fromDir, from, toDir, to, flags);
}

int rename(const char *from, const char *to)
{
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    return failsNow("rename") ? refuse(-1) : next(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static const auto next = real<int (*)(int, const char *, int, const char *)>("renameat");
    return failsNow("rename") ? refuse(-1) : next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags)
{
    static const auto next = real<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    return failsNow("rename") ? refuse(-1) : next(fromDir, from, toDir, to, flags);
}

int unlink(const char *path)
{
    static const auto next = real<int (*)(const char *)>("unlink");
    return failsNow("unlink") ? refuse(-1) : next(path);
}

int unlinkat(int dir, const char *path, int flags)
{
    static const auto next = real<int (*)(int, const char *, int)>("unlinkat");
    return failsNow("unlink") ? refuse(-1) : next(dir, path, flags);
}

DIR *opendir(const char *path)
{
    static const auto next = real<DIR *(*)(const char *)>("opendir");
    return failsNow("opendir") ? refuse<DIR *>(nullptr) : next(path);
}

DIR *fdopendir(int fd)
{
    static const auto next = real<DIR *(*)(int)>("fdopendir");
    return failsNow("opendir") ? refuse<DIR *>(nullptr) : next(fd);
}

struct dirent *readdir(DIR *dir)
{
    static const auto next = real<struct dirent *(*)(DIR *)>("readdir");
    return failsNow("readdir") ? refuse<struct dirent *>(nullptr) : next(dir);
}

struct dirent64 *readdir64(DIR *dir)
{
    static const auto next = real<struct dirent64 *(*)(DIR *)>("readdir64");
    return failsNow("readdir") ? refuse<struct dirent64 *>(nullptr) : next(dir);
}

int closedir(DIR *dir)
{
    static const auto next = real<int (*)(DIR *)>("closedir");
    if (!failsNow("closedir"))
        return next(dir);
    next(dir);
    return refuse(-1);
}

// What the store asks of a place before it acts on it.
int stat(const char *path, struct stat *status)
{
    static const auto next = real<int (*)(const char *, struct stat *)>("stat");
    return failsNow("stat") ? refuse(-1) : next(path, status);
}

int stat64(const char *path, struct stat64 *status)
{
    static const auto next = real<int (*)(const char *, struct stat64 *)>("stat64");
    return failsNow("stat") ? refuse(-1) : next(path, status);
}

int lstat(const char *path, struct stat *status)
{
    static const auto next = real<int (*)(const char *, struct stat *)>("lstat");
    return failsNow("lstat") ? refuse(-1) : next(path, status);
}

int lstat64(const char *path, struct stat64 *status)
{
    static const auto next = real<int (*)(const char *, struct stat64 *)>("lstat64");
    return failsNow("lstat") ? refuse(-1) : next(path, status);
}

int fstat(int fd, struct stat *status)
{
    static const auto next = real<int (*)(int, struct stat *)>("fstat");
    return failsNow("fstat") ? refuse(-1) : next(fd, status);
}

int fstat64(int fd, struct stat64 *status)
{
    static const auto next = real<int (*)(int, struct stat64 *)>("fstat64");
    return failsNow("fstat") ? refuse(-1) : next(fd, status);
}

int fstatat(int dir, const char *path, struct stat *status, int flags)
{
    static const auto next = real<int (*)(int, const char *, struct stat *, int)>("fstatat");
    return failsNow("fstatat") ? refuse(-1) : next(dir, path, status, flags);
}

int fstatat64(int dir, const char *path, struct stat64 *status, int flags)
{
    static const auto next = real<int (*)(int, const char *, struct stat64 *, int)>("fstatat64");
    return failsNow("fstatat") ? refuse(-1) : next(dir, path, status, flags);
}

int statx(int dir, const char *path, int flags, unsigned mask, struct statx *status)
{
    static const auto next = real<int (*)(int, const char *, int, unsigned, struct statx *)>("statx");
    return failsNow("statx") ? refuse(-1) : next(dir, path, flags, mask, status);
}

int access(const char *path, int mode)
{
    static const auto next = real<int (*)(const char *, int)>("access");
    return failsNow("access") ? refuse(-1) : next(path, mode);
}

int faccessat(int dir, const char *path, int mode, int flags)
{
    static const auto next = real<int (*)(int, const char *, int, int)>("faccessat");
    return failsNow("faccessat") ? refuse(-1) : next(dir, path, mode, flags);
}

int fchmod(int fd, mode_t mode)
{
    static const auto next = real<int (*)(int, mode_t)>("fchmod");
    return failsNow("fchmod") ? refuse(-1) : next(fd, mode);
}

ssize_t readlink(const char *path, char *buffer, size_t size)
{
    static const auto next = real<ssize_t (*)(const char *, char *, size_t)>("readlink");
    return failsNow("readlink") ? refuse(ssize_t(-1)) : next(path, buffer, size);
}

ssize_t __readlink_chk(const char *path, char *buffer, size_t size, size_t room)
{
    static const auto next = real<ssize_t (*)(const char *, char *, size_t, size_t)>("__readlink_chk");
    return failsNow("readlink") ? refuse(ssize_t(-1)) : next(path, buffer, size, room);
}

} // extern "C"
