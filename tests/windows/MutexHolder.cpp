// Holds the save's mutex of the current user, as another instance in the
// middle of its save would, until its standard input ends.
#include "store/win/UserMutex.h"

#include <cstdio>

int main()
{
    UserMutex mutex;
    if (!mutex.lock(30000))
        return 1;
    std::puts("held");
    std::fflush(stdout);
    while (std::getchar() != EOF) {}
    return 0;
}
