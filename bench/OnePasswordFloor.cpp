// The floor of one password per call for a C++ program on Debian's shared
// libraries: the loader and libstdc++'s start, one read of the kernel's
// randomness, eight letters written. For bench/cli-vs-pwgen.sh and guard.sh.
#include <string>
#include <sys/random.h>
#include <unistd.h>

int main()
{
    unsigned char bytes[8];
    if (::getrandom(bytes, sizeof bytes, 0) != sizeof bytes)
        return 1;
    std::string line;
    for (unsigned char byte : bytes)
        line += char('a' + byte % 26);
    line += '\n';
    return ::write(STDOUT_FILENO, line.data(), line.size()) == ssize_t(line.size()) ? 0 : 1;
}
