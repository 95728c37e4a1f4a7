#include "random/KernelByteSource.h"

#include <cerrno>
#include <sys/random.h>
#include <system_error>

void KernelByteSource::fill(std::span<std::uint8_t> data)
{
    std::size_t filled = 0;
    while (filled < data.size()) {
        // Reads of more than 256 bytes may come back short when a signal arrives.
        const ssize_t got = ::getrandom(data.data() + filled, data.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
}
