#pragma once

#include <cstddef>
#include <string>

// Zeroes memory in a way the compiler may not leave out as a store that
// nothing reads. One file per platform.
void wipeMemory(void *data, std::size_t size);

// Zeroes all of a string's memory, also what lies beyond its size (a shorter
// text leaves the longer one's end there), and leaves it empty.
inline void wipeSecret(std::string &text)
{
    text.resize(text.capacity());
    wipeMemory(text.data(), text.size());
    text.clear();
}
