#include "cli/CommandLine.h"
#include "cli/PasswordWriter.h"
#include "cli/ProgramArguments.h"
#include "cli/StandardStreams.h"
#include "core/GermanSystemError.h"
#include "random/RandomUnavailable.h"
#include "random/SystemRandomSource.h"
#include "secrets/CoreDumps.h"
#include "settings/StoredSettings.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// False with errno set when the text did not reach the stream.
bool printLine(std::FILE *stream, std::string text)
{
    if (!text.ends_with('\n'))
        text += '\n';
    return writeText(stream, text);
}

void printMessage(const std::string &message)
{
    printLine(stderr, std::string(programName) + ": " + message);
}

int outputFailed(int error)
{
    printMessage("Die Ausgabe ist nicht schreibbar: " + germanSystemError(error) + ".");
    return exitFailure;
}

// Help and version, as GNU tools do: a write that fails is an error.
int printResult(const std::string &text)
{
    return printLine(stdout, text) ? 0 : outputFailed(errno);
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any password exists; a failure leaves the program as it was, usable.
    disableCoreDumps();
    const bool outputClosed = reopenClosedStandardStreams();
    ignoreBrokenPipes();

    // The store is read only when the arguments need it: --version never does.
    std::optional<StoredSettings::StartValues> stored;
    const auto defaults = [&stored] {
        if (!stored)
            stored = StoredSettings::startValues(StoredSettings::defaultStorePath());
        return stored->settings;
    };
    const CommandLineResult command = parseCommandLine(programArguments(argc, argv), defaults);
    // Whatever shows or uses the values says why they are not the stored ones.
    if (stored && !stored->warning.empty())
        printMessage("Warnung: " + stored->warning);
    if (outputClosed && command.action != CommandLineResult::Action::Fail)
        return outputFailed(EBADF);
    switch (command.action) {
    case CommandLineResult::Action::ShowHelp:
    case CommandLineResult::Action::ShowVersion:
        return printResult(command.text);
    case CommandLineResult::Action::Fail:
        printMessage(command.text + " Siehe „" + programName + " --help“.");
        return exitUsage;
    case CommandLineResult::Action::Run:
        break;
    }

    try {
        SystemRandomSource random;
        const WriteResult result =
            writePasswords(standardOutput(), command.settings.recipe, command.settings.count, random);
        if (result.outcome == WriteResult::Outcome::Failed)
            return outputFailed(result.error);
    } catch (const RandomUnavailable &error) {
        // The same words as the window's error box, with its full stop.
        printMessage(std::string(error.what()) + ".");
        return exitFailure;
    }
    return 0;
}
