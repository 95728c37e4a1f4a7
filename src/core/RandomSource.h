#pragma once

// The one source of randomness a password is drawn from.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // A number uniformly distributed over 0..n-1; n is at least 1.
    virtual int drawBelow(int n) = 0;

    // Starts over from a fresh state; nothing drawn before can be told from it.
    virtual void reinitialise() = 0;
};

// What the composition asks of a source: numbers below a bound, as drawBelow gives them.
// RandomSource meets it through one virtual call per draw; a final source's own type
// meets it with draws the compiler can inline.
template <typename Source>
concept DrawSource = requires(Source &source, int n)
{
    source.drawBelow(n);
};
