#pragma once

#include "cli/CommandLineOptions.h"
#include "settings/Settings.h"

#include <string>

// The texts only the help, the version and the shells' completions show,
// made when they are asked for. UTF-8.

// The option's help line, its range and the special characters filled in.
std::string optionHelp(const ProgramOption &option);

// The names as the help shows them: "-l, --laenge <N>".
std::string optionNames(const ProgramOption &option);

// The whole help, with the values a run without options would use.
std::string helpText(const PasswordSettings &defaults);

// As GNU programs give it: name and version, copyright, licence, no warranty.
std::string versionText();
