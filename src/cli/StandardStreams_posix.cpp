#include "cli/StandardStreams.h"

#include "cli/TerminalCharset.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

bool reopenClosedStandardStreams()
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

void ignoreBrokenPipes()
{
    // A write to a pipe whose reader went away then fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

bool writeText(std::FILE *stream, std::string_view utf8)
{
    // In the locale's character set, as every program's text on this terminal is.
    const std::string text = fromUtf8(utf8, terminalCodeset());
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

int standardOutput()
{
    return STDOUT_FILENO;
}
