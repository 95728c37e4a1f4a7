#pragma once

#include "random/ByteSource.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

// Hands out scripted 64-bit words as little-endian bytes, in whatever amounts are
// asked for, and records each request, so a test can pin which bytes a draw used.
class ScriptedByteSource final : public ByteSource
{
public:
    explicit ScriptedByteSource(std::vector<std::uint64_t> words) : m_words(std::move(words)) {}

    void fill(std::span<std::uint8_t> data) override
    {
        fills.push_back(data.size());
        lastFill = data;
        for (std::uint8_t &byte : data) {
            const std::size_t word = m_byte / 8;
            if (word >= m_words.size())
                throw std::out_of_range("byte script exhausted");
            byte = static_cast<std::uint8_t>(m_words[word] >> (8 * (m_byte % 8)));
            ++m_byte;
        }
    }

    std::vector<std::size_t> fills; // the size of each request
    std::span<std::uint8_t> lastFill;

private:
    std::vector<std::uint64_t> m_words;
    std::size_t m_byte = 0;
};
