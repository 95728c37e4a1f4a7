#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

// The arguments as QCommandLineParser is to read them: every long option
// spelled out from a unique prefix, as getopt_long takes it ("--lae 12" is
// "--laenge 12"), or the German refusal of an option that is unknown or
// ambiguous, named as it was typed.
struct SpelledOutArguments
{
    QStringList arguments;
    QString refusal; // empty when the arguments can be parsed
};

SpelledOutArguments spellOutLongOptions(const QStringList &arguments, const QList<QCommandLineOption> &options);
