// Crashes after disableCoreDumps(): the process must end without a report,
// a dump or a debugger (Wine starts winedbg and prints a backtrace otherwise).
#include "secrets/CoreDumps.h"

#include <cstdio>

int main()
{
    disableCoreDumps();
    std::puts("before the crash");
    std::fflush(stdout);
    volatile int *nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
