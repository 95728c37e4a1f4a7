#include "secrets/FreedMemory.h"

#if !defined(_WIN32)
#include <malloc.h>
#endif

bool wipeFreedMemory()
{
#if !defined(_WIN32)
    // Any byte but 0 switches it on; freed memory reads 0xA5, fresh memory 0x5A.
    return ::mallopt(M_PERTURB, 0xA5) == 1;
#else
    return false; // no such switch in this C library
#endif
}
