#include "secrets/WipeMemory.h"

#include <string.h>

void wipeMemory(void *data, std::size_t size)
{
    ::explicit_bzero(data, size);
}
