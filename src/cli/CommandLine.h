#pragma once

#include "cli/CliOptions.h"

#include <QString>
#include <QStringList>

// The outcome of reading the arguments: what to do, with what, or why not.
struct CommandLineResult
{
    enum class Action { Run, ShowHelp, ShowVersion, Fail };

    Action action = Action::Run;
    CliOptions options; // for Run
    QString text;       // the help, the version line or the one-line German error
};

// Reads the arguments (the program's name first) over the given defaults.
// Needs a QCoreApplication for the help text and for German parser messages.
CommandLineResult parseCommandLine(const QStringList &arguments, const CliOptions &defaults);
