#pragma once

#include <cstddef>

// Zeroes memory in a way the compiler may not leave out as a store that
// nothing reads. One file per platform.
void wipeMemory(void *data, std::size_t size);
