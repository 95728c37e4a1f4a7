#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest show a QString as text rather than as a list of 2-byte objects.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
