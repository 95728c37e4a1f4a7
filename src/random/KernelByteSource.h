#pragma once

#include "random/ByteSource.h"

// The kernel's CSPRNG (getrandom; on Windows BCryptGenRandom). It keeps no state, so one object serves everyone.
class KernelByteSource final : public ByteSource
{
public:
    static KernelByteSource &instance()
    {
        static KernelByteSource source;
        return source;
    }

    void fill(std::span<std::uint8_t> data) override;
};
