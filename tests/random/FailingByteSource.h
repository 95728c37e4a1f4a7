#pragma once

#include "random/ByteSource.h"

#include <cstdint>
#include <span>
#include <system_error>

// Fails every fill as the kernel's source does when getrandom is missing or
// forbidden (ENOSYS under an old kernel, EPERM under a seccomp filter): with a
// std::system_error. The bytes it was given are first scribbled on, as a
// fill cut short would leave them.
class FailingByteSource final : public ByteSource
{
public:
    explicit FailingByteSource(int error) : m_error(error) {}

    void fill(std::span<std::uint8_t> data) override
    {
        ++fills;
        lastFill = data;
        for (std::uint8_t &byte : data)
            byte = 0xA5;
        throw std::system_error(m_error, std::generic_category(), "getrandom");
    }

    int fills = 0;
    std::span<std::uint8_t> lastFill;

private:
    int m_error;
};
