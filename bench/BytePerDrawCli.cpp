// passwortgenerator-cli with one random byte per draw (BytePerDrawRandomSource), for
// bench/cli-vs-pwgen.sh: the same start, settings and output loop as the real one.
#include "BytePerDrawRandomSource.h"
#include "cli/CommandLine.h"
#include "cli/PasswordWriter.h"
#include "cli/ProgramArguments.h"
#include "settings/StoredSettings.h"

#include <csignal>
#include <unistd.h>

int main(int argc, char *argv[])
{
    std::signal(SIGPIPE, SIG_IGN);
    const StoredSettings::StartValues defaults = StoredSettings::startValues(StoredSettings::defaultStorePath());
    const CommandLineResult command = parseCommandLine(programArguments(argc, argv), defaults.settings);
    if (command.action != CommandLineResult::Action::Run)
        return 2;
    BytePerDrawRandomSource random;
    const WriteResult result = writePasswords(STDOUT_FILENO, command.settings.recipe, command.settings.count, random);
    return result.outcome == WriteResult::Outcome::Failed ? 1 : 0;
}
