#include "security/FreedMemory.h"

#include <malloc.h>

bool wipeFreedMemory()
{
    // Any byte but 0 switches it on; freed memory reads 0xA5, fresh memory 0x5A.
    return ::mallopt(M_PERTURB, 0xA5) == 1;
}
