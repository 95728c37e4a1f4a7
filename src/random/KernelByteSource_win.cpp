#include "random/KernelByteSource.h"

#include <windows.h>

#include <bcrypt.h>

#include <limits>
#include <system_error>

void KernelByteSource::fill(std::span<std::uint8_t> data)
{
    std::size_t filled = 0;
    while (filled < data.size()) {
        const ULONG chunk = ULONG(std::min<std::size_t>(data.size() - filled, std::numeric_limits<ULONG>::max()));
        // The system's preferred generator: no algorithm handle to open or keep.
        const NTSTATUS status =
            ::BCryptGenRandom(nullptr, data.data() + filled, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (status < 0)
            throw std::system_error(int(status), std::system_category(), "BCryptGenRandom");
        filled += chunk;
    }
}
