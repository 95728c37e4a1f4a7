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
