#pragma once

#include <cstddef>
#include <span>
#include <vector>

// Numbers below several bounds, all from one random word and each exactly uniform
// (Brackett-Rozinsky and Lemire, "Batched Ranged Random Integer Generation", 2024).
// Multiplying the word by each bound in turn, the high half is the next number and
// the low half goes on: the numbers are the digits of floor(word * P / 2^w) in the
// bounds' mixed base, P their product, and what is left at the end is word * P mod 2^w.
// The word is dropped when that rest is below 2^w mod P: each outcome then keeps
// floor(2^w / P) words, as in Lemire's draw of one number below P.
//
// Draws below the first bounds, as many as keep P at most cap (each bound 1..cap),
// into out. Returns how many, or 0 when the word is dropped: then nothing counts,
// and the caller draws again from a fresh word.
template <typename Word, typename Wide>
std::size_t drawFromOneWord(Word word, Word cap, std::span<const int> bounds, int *out)
{
    constexpr int wordBits = 8 * sizeof(Word);
    static_assert(sizeof(Wide) == 2 * sizeof(Word));
    Word product = 1;
    std::size_t i = 0;
    for (; i < bounds.size(); ++i) {
        const auto n = Word(bounds[i]);
        if (Wide(product) * n > cap)
            break;
        product = Word(product * n);
        const Wide m = Wide(word) * n;
        out[i] = int(m >> wordBits);
        word = Word(m);
    }
    // Only a rest below P can be below 2^w mod P: the division is rare.
    const bool kept = word >= product || word >= Word(Word(0) - product) % product;
    return kept ? i : 0;
}

// The runs drawFromOneWord makes of bounds, a dropped word's run drawn again from the
// next word: where each run ends, and the rest below which its word is dropped,
// 2^w mod P. Worked out once for bounds drawn again and again, a run then costs a
// multiplication a number and one comparison.
template <typename Word>
struct WordRun
{
    std::size_t end; // the run's bounds are those from the previous run's end to here
    Word dropBelow;
};

// Each bound 1..cap, so that every run takes at least one.
template <typename Word, typename Wide>
std::vector<WordRun<Word>> planWordRuns(std::span<const int> bounds, Word cap)
{
    std::vector<WordRun<Word>> runs;
    for (std::size_t i = 0; i < bounds.size();) {
        Word product = 1;
        for (; i < bounds.size() && Wide(product) * Word(bounds[i]) <= cap; ++i)
            product = Word(product * Word(bounds[i]));
        runs.push_back({i, Word(Word(Word(0) - product) % product)});
    }
    return runs;
}

// One planned run's numbers from word into out, as drawFromOneWord draws them;
// false when the word is dropped. Out of line: inlined into the caller's loop, GCC
// keeps the word on the stack between multiplications, a store and a load more each.
template <typename Word, typename Wide>
[[gnu::noinline]] bool drawPlannedRun(Word word, const int *bounds, std::size_t count, Word dropBelow, int *out)
{
    constexpr int wordBits = 8 * sizeof(Word);
    for (std::size_t i = 0; i < count; ++i) {
        const Wide m = Wide(word) * Word(bounds[i]);
        out[i] = int(m >> wordBits);
        word = Word(m);
    }
    return word >= dropBelow;
}
