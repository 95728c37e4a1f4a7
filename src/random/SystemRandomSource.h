#pragma once

#include "core/RandomSource.h"
#include "random/BatchedDraws.h"
#include "random/ByteSource.h"
#include "random/KernelByteSource.h"
#include "random/OneAtATimeDraws.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Draws from 64-bit words of random bytes, several numbers per word and each
// exactly uniform (see OneAtATimeDraws). The bytes come in blocks from a byte source,
// the kernel's CSPRNG unless a test gives its own. The buffer is wiped when it is
// dropped, so no used randomness stays behind in memory.
class SystemRandomSource final : public RandomSource
{
public:
    static constexpr std::size_t blockSize = 4096;

    explicit SystemRandomSource(ByteSource &bytes = KernelByteSource::instance());
    ~SystemRandomSource() override;
    SystemRandomSource(const SystemRandomSource &) = delete;
    SystemRandomSource &operator=(const SystemRandomSource &) = delete;

    // Inline, so that a caller that knows the type (the composition) pays no call.
    int drawBelow(int n) override
    {
        std::uint64_t r = 0;
        if (n > 1 && m_word.draw(static_cast<std::uint64_t>(n), r)) [[likely]]
            return static_cast<int>(r);
        return drawFromFreshWords(n);
    }
    // A number below each bound (each 1 or more) into out, exactly uniform, drawn in
    // runs from fresh words: as many bounds at a time as keep their product at most
    // runProductCap, each run from one word (see BatchedDraws). A word read for
    // drawBelow is not taken up again, so what it had left stays unused.
    void drawEach(std::span<const int> bounds, int *out);
    // The cap keeps drops rare: fewer than P / 2^64 of the words, at most 1 in 64.
    static constexpr std::uint64_t runProductCap = std::uint64_t{1} << 58;

    // Bounds drawn again and again (a list's lines of one recipe) with their runs
    // worked out once: drawEach(plan, out) draws exactly what drawEach(plan.bounds, out) would.
    struct DrawPlan
    {
        std::vector<int> bounds;
        std::vector<WordRun<std::uint64_t>> runs;
    };
    static DrawPlan planDraws(std::span<const int> bounds);
    void drawEach(const DrawPlan &plan, int *out);

    // Drops the buffered bytes and the rest of the current word; fresh bytes follow.
    void reinitialise() override;

private:
    __extension__ using Wide = unsigned __int128;

    int drawFromFreshWords(int n);
    std::uint64_t nextWord();
    void refill();
    void wipe();

    ByteSource &m_bytes;
    // 2^52 leaves 12 bits: a default password (26.5 bits) and most of the next share a word.
    OneAtATimeDraws<std::uint64_t, Wide, 52> m_word;
    std::size_t m_next = blockSize; // nothing buffered yet
    std::array<std::uint8_t, blockSize> m_buffer{};
};
