#pragma once

#include "settings/Settings.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The outcome of reading the arguments: what to do, with what, or why not.
struct CommandLineResult
{
    enum class Action { Run, ShowHelp, ShowVersion, Fail };

    Action action = Action::Run;
    PasswordSettings settings; // for Run: how the passwords are made, and how many
    QString text; // the help, the version or the one-line German error
};

// Reads the arguments (the program's name first) over the defaults, which it
// asks for only when it needs them: for a run and for the help's current
// values, never for the version. The options are SettingsTable's.
// Needs a QCoreApplication for the help text and for German parser messages.
CommandLineResult parseCommandLine(const QStringList &arguments, const std::function<PasswordSettings()> &defaults);
CommandLineResult parseCommandLine(const QStringList &arguments, const PasswordSettings &defaults);

// Every option, in the help's order: help and version, then SettingsTable's
// rows, a switch followed by its counterpart.
QList<QCommandLineOption> commandLineOptions();
