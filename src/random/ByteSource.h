#pragma once

#include <cstdint>
#include <span>

// Where the random source takes its raw bytes from: the kernel in the program,
// a script in the tests.
class ByteSource
{
public:
    virtual ~ByteSource() = default;

    // Fills all of data with random bytes, or throws.
    virtual void fill(std::span<std::uint8_t> data) = 0;
};
