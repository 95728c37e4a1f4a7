#pragma once

#include "core/RandomSource.h"

#include <array>
#include <cstddef>
#include <cstdint>

// A random source that takes one byte of the kernel's per draw (four beyond
// 256), uniform by rejection: the benchmarks' baseline for what drawing several
// numbers from one 64-bit word gains.
class BytePerDrawRandomSource final : public RandomSource
{
public:
    BytePerDrawRandomSource() = default;
    BytePerDrawRandomSource(const BytePerDrawRandomSource &) = delete;
    BytePerDrawRandomSource &operator=(const BytePerDrawRandomSource &) = delete;

    int drawBelow(int n) override;
    void reinitialise() override;

private:
    std::uint8_t nextByte();
    std::uint32_t nextWord();

    std::array<std::uint8_t, 4096> m_buffer{};
    std::size_t m_next = m_buffer.size();
};
