#include "widgets/window/ProcessEnd.h"

// Qt's Windows platform tears down as it should.
int endOfProgram(int exitCode)
{
    return exitCode;
}
