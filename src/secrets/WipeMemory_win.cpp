#include "secrets/WipeMemory.h"

#include <windows.h>

void wipeMemory(void *data, std::size_t size)
{
    ::SecureZeroMemory(data, size);
}
