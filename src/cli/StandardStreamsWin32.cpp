#include "cli/StandardStreams.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

namespace {

UINT consoleCodePage = 0;

void restoreConsoleCodePage()
{
    if (consoleCodePage)
        ::SetConsoleOutputCP(consoleCodePage);
}

} // namespace

bool openStandardStreams()
{
    bool outputClosed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        // -1: not open; -2: open without a handle (started without that stream).
        const intptr_t handle = ::_get_osfhandle(fd);
        if (handle != -1 && handle != -2 && handle != 0)
            continue;
        const int opened = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (opened < 0 || (opened != fd && ::_dup2(opened, fd) != 0))
            std::_Exit(1);
        if (opened != fd)
            ::_close(opened);
        outputClosed = outputClosed || fd == 1;
    }
    return outputClosed;
}

void prepareOutput()
{
    // The console shows the program's UTF-8 as such; its own code page comes
    // back when the program ends, for the commands after it.
    const UINT previous = ::GetConsoleOutputCP();
    if (previous && previous != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        consoleCodePage = previous;
        std::atexit(restoreConsoleCodePage);
    }
    // Writes to a pipe whose reader went away fail with EPIPE: Windows has no SIGPIPE.
}

int standardOutput()
{
    return _fileno(stdout);
}
