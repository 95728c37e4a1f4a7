#include "random/SystemRandomSource.h"

#include "random/BatchedDraws.h"
#include "random/RandomUnavailable.h"
#include "secrets/WipeMemory.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <system_error>

SystemRandomSource::SystemRandomSource(ByteSource &bytes) : m_bytes(bytes) {}

SystemRandomSource::~SystemRandomSource()
{
    wipe();
}

// The rare way: a bound below 2, or the current word spent or dropped.
int SystemRandomSource::drawFromFreshWords(int n)
{
    if (n <= 0)
        throw std::invalid_argument("drawBelow needs a positive bound");
    if (n == 1)
        return 0; // nothing to choose, so nothing is spent
    std::uint64_t r = 0;
    do
        m_word.start(nextWord());
    while (!m_word.draw(static_cast<std::uint64_t>(n), r));
    return static_cast<int>(r);
}

namespace {

void refuseBoundsBelowOne(std::span<const int> bounds)
{
    if (std::any_of(bounds.begin(), bounds.end(), [](int n) { return n < 1; }))
        throw std::invalid_argument("drawEach needs positive bounds");
}

} // namespace

void SystemRandomSource::drawEach(std::span<const int> bounds, int *out)
{
    refuseBoundsBelowOne(bounds);
    // A dropped word gives none: the run is drawn again from the next.
    for (std::size_t done = 0; done < bounds.size();)
        done += drawFromOneWord<std::uint64_t, Wide>(nextWord(), runProductCap, bounds.subspan(done), out + done);
}

SystemRandomSource::DrawPlan SystemRandomSource::planDraws(std::span<const int> bounds)
{
    refuseBoundsBelowOne(bounds);
    return {{bounds.begin(), bounds.end()}, planWordRuns<std::uint64_t, Wide>(bounds, runProductCap)};
}

void SystemRandomSource::drawEach(const DrawPlan &plan, int *out)
{
    std::size_t begin = 0;
    for (const WordRun<std::uint64_t> &run : plan.runs) {
        const std::size_t count = run.end - begin;
        while (!drawPlannedRun<std::uint64_t, Wide>(nextWord(), plan.bounds.data() + begin, count, run.dropBelow,
                                                    out + begin)) {}
        begin = run.end;
    }
}

void SystemRandomSource::reinitialise()
{
    wipe();
    m_next = blockSize;
}

// Little-endian whatever the machine, so a scripted byte source means the same words everywhere.
std::uint64_t SystemRandomSource::nextWord()
{
    if (m_next == blockSize)
        refill();
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, m_buffer.data() + m_next, sizeof word);
    } else {
        for (int i = 0; i < 8; ++i)
            word |= std::uint64_t{m_buffer[m_next + std::size_t(i)]} << (8 * i);
    }
    m_next += 8;
    return word;
}

void SystemRandomSource::refill()
{
    try {
        m_bytes.fill(m_buffer);
    } catch (const std::system_error &failure) {
        // The system's own words ("getrandom: Function not implemented") are
        // neither German nor tell the user what is missing.
        wipe(); // a fill cut short leaves some bytes behind
        throw RandomUnavailable(failure.code().value());
    }
    m_next = 0;
}

void SystemRandomSource::wipe()
{
    wipeMemory(m_buffer.data(), m_buffer.size());
    wipeMemory(static_cast<void *>(&m_word), sizeof m_word);
}
