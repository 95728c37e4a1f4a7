#include "cli/StandardStreams.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

// The stream's console, or nothing when it is a pipe, a file or the null device.
HANDLE consoleOf(std::FILE *stream)
{
    const intptr_t handle = ::_get_osfhandle(_fileno(stream));
    DWORD mode = 0;
    if (handle == -1 || handle == -2 || !::GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode))
        return nullptr;
    return reinterpret_cast<HANDLE>(handle);
}

bool writeConsole(HANDLE console, std::string_view utf8)
{
    std::wstring text;
    if (!utf8.empty()) {
        const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
        text.resize(std::size_t(size));
        if (size <= 0 || ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), size) != size) {
            errno = EILSEQ;
            return false;
        }
    }
    for (std::size_t done = 0; done < text.size();) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(text.size() - done, 8192));
        if (!::WriteConsoleW(console, text.data() + done, chunk, &written, nullptr) || written == 0) {
            errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace

bool reopenClosedStandardStreams()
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

void ignoreBrokenPipes()
{
    // Writes to a pipe whose reader went away fail with EPIPE: Windows has no SIGPIPE.
}

bool writeText(std::FILE *stream, std::string_view utf8)
{
    // A console takes characters; its code page (850 on a German Windows)
    // would show UTF-8 bytes as two signs each. Pipes and files get UTF-8,
    // each line ended by the C library's text mode as Windows ends it.
    if (HANDLE console = consoleOf(stream))
        return std::fflush(stream) == 0 && writeConsole(console, utf8);
    const bool written = std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

int standardOutput()
{
    return _fileno(stdout);
}
