#include "BytePerDrawRandomSource.h"

#include "random/KernelByteSource.h"

#include <stdexcept>

int BytePerDrawRandomSource::drawBelow(int n)
{
    if (n <= 0)
        throw std::invalid_argument("drawBelow needs a positive bound");
    const auto bound = static_cast<std::uint32_t>(n);
    if (bound <= 256) {
        const std::uint32_t limit = 256 - 256 % bound;
        for (;;) {
            const std::uint32_t b = nextByte();
            if (b < limit)
                return static_cast<int>(b % bound);
        }
    }
    const std::uint64_t range = std::uint64_t{1} << 32;
    const auto limit = static_cast<std::uint32_t>(range - range % bound);
    for (;;) {
        const std::uint32_t w = nextWord();
        if (w < limit)
            return static_cast<int>(w % bound);
    }
}

void BytePerDrawRandomSource::reinitialise()
{
    m_next = m_buffer.size();
}

std::uint8_t BytePerDrawRandomSource::nextByte()
{
    if (m_next == m_buffer.size()) {
        KernelByteSource::instance().fill(m_buffer);
        m_next = 0;
    }
    return m_buffer[m_next++];
}

std::uint32_t BytePerDrawRandomSource::nextWord()
{
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i)
        w = (w << 8) | nextByte();
    return w;
}
