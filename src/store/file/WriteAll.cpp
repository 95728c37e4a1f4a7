#include "store/file/WriteAll.h"

#include "store/file/PosixCalls.h"

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = Posix::write(fd, data.data(), data.size());
        if (n <= 0)
            return false;
        data.remove_prefix(std::size_t(n));
    }
    return true;
}
