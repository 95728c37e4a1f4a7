#include "generator/SystemRandomSource.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string.h>
#include <sys/random.h>
#include <system_error>

SystemRandomSource::~SystemRandomSource()
{
    wipe();
}

int SystemRandomSource::drawBelow(int n)
{
    if (n <= 0)
        throw std::invalid_argument("drawBelow needs a positive bound");
    const auto bound = static_cast<std::uint32_t>(n);
    if (bound <= 256) {
        // Single bytes suffice for every bound the passwords need; a byte
        // at or above the largest multiple of the bound would bias the result.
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

void SystemRandomSource::reinitialise()
{
    wipe();
    m_next = m_buffer.size();
}

std::uint8_t SystemRandomSource::nextByte()
{
    if (m_next == m_buffer.size())
        refill();
    return m_buffer[m_next++];
}

std::uint32_t SystemRandomSource::nextWord()
{
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i)
        w = (w << 8) | nextByte();
    return w;
}

void SystemRandomSource::refill()
{
    std::size_t filled = 0;
    while (filled < m_buffer.size()) {
        const ssize_t got = ::getrandom(m_buffer.data() + filled, m_buffer.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
    m_next = 0;
}

void SystemRandomSource::wipe()
{
    ::explicit_bzero(m_buffer.data(), m_buffer.size());
}
