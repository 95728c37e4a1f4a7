#pragma once

#include "core/RandomSource.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The random source as it was before draws shared a word: one byte of the kernel's
// per draw (four beyond 256), uniform by rejection. Kept only so the benchmarks
// can show what drawing several numbers from one 64-bit word gains.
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
