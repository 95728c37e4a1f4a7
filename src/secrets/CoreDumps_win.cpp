#include "secrets/CoreDumps.h"

#include <windows.h>

namespace {

// A crash ends the process on the spot, before Windows Error Reporting (and a
// dump it may be set up to keep) or a just-in-time debugger gets to see it:
// both are started by the default handler that this one replaces.
LONG WINAPI endWithoutReport(EXCEPTION_POINTERS *)
{
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

// Windows lets a program decide this much: no report dialog, and no report or
// dump from an unhandled exception. Another process of the same user may still
// read this one's memory; Windows offers no switch like Linux's dumpable flag.
bool disableCoreDumps()
{
    ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(endWithoutReport);
    return true;
}
