#pragma once

#include "generator/RandomSource.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The kernel's CSPRNG (getrandom), read in blocks. Draws are uniform by
// rejection, so no number is favoured by a modulo. The buffer is wiped
// when it is dropped, so no used randomness stays behind in memory.
class SystemRandomSource final : public RandomSource
{
public:
    SystemRandomSource() = default;
    ~SystemRandomSource() override;
    SystemRandomSource(const SystemRandomSource &) = delete;
    SystemRandomSource &operator=(const SystemRandomSource &) = delete;

    int drawBelow(int n) override;
    void reinitialise() override;

private:
    std::uint8_t nextByte();
    std::uint32_t nextWord();
    void refill();
    void wipe();

    std::array<std::uint8_t, 4096> m_buffer{};
    std::size_t m_next = m_buffer.size(); // nothing buffered yet
};
