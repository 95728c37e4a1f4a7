#pragma once

#include "settings/Settings.h"

#include <functional>
#include <string>
#include <vector>

// The outcome of reading the arguments: what to do, with what, or why not.
struct CommandLineResult
{
    enum class Action { Run, ShowHelp, ShowVersion, Fail };

    Action action = Action::Run;
    PasswordSettings settings; // for Run: how the passwords are made, and how many
    std::string text; // the help, the version or the one-line German refusal, UTF-8
};

// The program's name in its help, its version and its messages.
inline constexpr const char *programName = "passwortgenerator-cli";

// Reads the arguments (UTF-8, the program's name first) over the defaults,
// which it asks for only when it needs them: for a run and for the help's
// current values, never for the version or a refusal of the options. The
// options are SettingsTable's, read by getopt_long.
CommandLineResult parseCommandLine(const std::vector<std::string> &arguments,
                                   const std::function<PasswordSettings()> &defaults);
CommandLineResult parseCommandLine(const std::vector<std::string> &arguments, const PasswordSettings &defaults);
