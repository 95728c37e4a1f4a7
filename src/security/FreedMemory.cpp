#include "security/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool wipeFreedMemory()
{
#if defined(__GLIBC__)
    // Any byte but 0 switches it on; freed memory reads 0xA5, fresh memory 0x5A.
    return ::mallopt(M_PERTURB, 0xA5) == 1;
#else
    return false; // no such switch in this C library
#endif
}
