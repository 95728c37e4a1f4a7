#pragma once

#include <string>
#include <vector>

// The program's arguments as UTF-8, its name first; one file per platform.
std::vector<std::string> programArguments(int argc, char *argv[]);
