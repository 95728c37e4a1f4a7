#include "cli/ProgramArguments.h"

#include "cli/TerminalCharset.h"

#include <algorithm>

std::vector<std::string> programArguments(int argc, char *argv[])
{
    std::vector<std::string> arguments(argv, argv + argc);
    // Typed in the terminal's character set. Only text beyond ASCII needs the
    // locale: the options themselves never do.
    const bool ascii = std::all_of(arguments.begin(), arguments.end(), [](const std::string &argument) {
        return std::all_of(argument.begin(), argument.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    });
    if (!ascii) {
        for (std::string &argument : arguments)
            argument = toUtf8(argument, terminalCodeset());
    }
    return arguments;
}
