// passwortgenerator-cli as it was before the word draws, one byte per draw, for
// bench/cli-vs-pwgen.sh: the same start, settings and output loop as the real one.
#include "BytePerDrawRandomSource.h"
#include "cli/CommandLine.h"
#include "cli/PasswordWriter.h"
#include "cli/StoredDefaults.h"
#include "store/Registry.h"

#include <QCoreApplication>

#include <csignal>
#include <unistd.h>

int main(int argc, char *argv[])
{
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const StoredDefaults defaults = readStoredDefaults(Registry::defaultStorePath());
    const CommandLineResult command = parseCommandLine(QCoreApplication::arguments(), defaults.options);
    if (command.action != CommandLineResult::Action::Run)
        return 2;
    BytePerDrawRandomSource random;
    const WriteResult result =
        writePasswords(STDOUT_FILENO, command.options.settings, command.options.count, random);
    return result.outcome == WriteResult::Outcome::Failed ? 1 : 0;
}
