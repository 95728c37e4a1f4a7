#include "cli/ProgramArguments.h"

std::vector<std::string> programArguments(int argc, char *argv[])
{
    return {argv, argv + argc};
}
