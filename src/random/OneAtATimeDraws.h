#pragma once

// Numbers below bounds that come one at a time, from one random word, each exactly uniform.
//
// Multiply-shift (Lemire, "Fast Random Integer Generation in an Interval", 2019):
// the high half of word * n is a number below n, the low half is what is left
// of the word. Carrying the low half on to the next bound is the batched form
// (Brackett-Rozinsky and Lemire, "Batched Ranged Random Integer Generation",
// 2024): after draws below n1 .. nk the numbers are the digits of
// floor(word * P / 2^w), P = n1 * ... * nk, and the rest is word * P mod 2^w.
//
// The batched form checks a word once all its bounds are known. Here bounds come
// one at a time and each number is handed out at once, so the word is checked at
// every draw: of the words that give the same k numbers (a cell, of
// floor(2^w / P) or one more words), the lowest are dropped, so many that every
// cell keeps floor(2^w / P) - (k - 1). Those dropped at one draw are the lowest
// of the cell of digit 0 at the next and are dropped there too, so whatever the
// caller asks next, the numbers handed out stay exactly uniform. A dropped word
// ends, and the draw is made again from a fresh word.
template <typename Word, typename Wide, int productBits>
class OneAtATimeDraws
{
    static_assert(sizeof(Wide) == 2 * sizeof(Word));
    static constexpr int wordBits = 8 * sizeof(Word);
    static_assert(productBits > 0 && productBits < wordBits);
    // At most productBits draws (each bound is 2 or more), so draws * P fits in a word.
    static_assert(Wide(productBits) << productBits < Wide(1) << wordBits);

public:
    // The largest product of bounds one word serves. The factor it leaves to 2^w
    // keeps drops rare: at most draws * P / 2^w of the words.
    static constexpr Word productCap = Word(Word(1) << productBits);

    void start(Word word)
    {
        m_rest = word;
        m_product = 1;
        m_draws = 0;
    }

    // Nothing left: the next draw needs a fresh word.
    void end()
    {
        m_rest = 0;
        m_product = 0;
        m_draws = 0;
    }

    // A number below n, 2 <= n <= productCap, from the current word into out.
    // False when the word is spent or dropped; it is ended then.
    bool draw(Word n, Word &out)
    {
        Word product;
        // With no word the product is 0, and 0 - 1 passes the cap as well.
        if (__builtin_mul_overflow(m_product, n, &product) || Word(product - 1) >= productCap) {
            end();
            return false;
        }
        const Wide m = Wide(m_rest) * n;
        const Word rest = Word(m);
        const Word draws = Word(m_draws + 1);
        // Only a rest below draws * P can belong to a dropped word.
        if (rest < Word(draws * product) && dropped(rest, product, draws)) {
            end();
            return false;
        }
        m_rest = rest;
        m_product = product;
        m_draws = draws;
        out = Word(m >> wordBits);
        return true;
    }

private:
    // The rests of a cell's words step by P upwards from the lowest, which lies below P;
    // a cell holds one word more when that lowest rest is below 2^w mod P.
    static bool dropped(Word rest, Word product, Word draws)
    {
        const Word lowest = Word(rest % product);
        const Word below = Word(rest / product); // the cell's words under this one
        const Word excess = Word(Word(Word(0) - product) % product); // 2^w mod P
        const Word drop = Word(draws - 1 + (lowest < excess ? 1 : 0));
        return below < drop;
    }

    Word m_rest = 0;
    Word m_product = 0; // 0: no word, so a wiped object has none
    Word m_draws = 0;
};
