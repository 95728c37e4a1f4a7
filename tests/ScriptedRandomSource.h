#pragma once

#include "core/RandomSource.h"

#include <stdexcept>
#include <utility>
#include <vector>

// Hands out a fixed script of draws and records each bound asked for,
// so a test can pin the exact sequence a composition makes.
class ScriptedRandomSource final : public RandomSource
{
public:
    explicit ScriptedRandomSource(std::vector<int> script) : m_script(std::move(script)) {}

    int drawBelow(int n) override
    {
        if (m_next >= m_script.size())
            throw std::out_of_range("script exhausted");
        bounds.push_back(n);
        return m_script[m_next++];
    }

    void reinitialise() override { ++reinitialisations; }

    std::vector<int> bounds;
    int reinitialisations = 0;

private:
    std::vector<int> m_script;
    std::size_t m_next = 0;
};
