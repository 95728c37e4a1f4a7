#include "cli/StandardStreams.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

bool openStandardStreams()
{
    bool outputClosed = false;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number: this one, as those below it are open.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd)
            std::_Exit(1);
        outputClosed = outputClosed || fd == STDOUT_FILENO;
    }
    return outputClosed;
}

void prepareOutput()
{
    // The terminal takes UTF-8 as it is.
    std::signal(SIGPIPE, SIG_IGN);
}

int standardOutput()
{
    return STDOUT_FILENO;
}
