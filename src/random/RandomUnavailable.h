#pragma once

#include <stdexcept>

// The random source could not give any bytes, so no password can be made.
// Its message is the one the user reads, in the window's error box and on
// the command line: German, whatever the locale.
class RandomUnavailable : public std::runtime_error
{
public:
    // error: the errno value the system gave.
    explicit RandomUnavailable(int error);

    int error() const noexcept { return m_error; }

private:
    int m_error;
};
