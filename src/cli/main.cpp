#include "cli/CommandLine.h"
#include "cli/GermanParserTexts.h"
#include "cli/PasswordWriter.h"
#include "cli/StandardStreams.h"
#include "core/GermanSystemError.h"
#include "random/RandomUnavailable.h"
#include "random/SystemRandomSource.h"
#include "secrets/CoreDumps.h"
#include "settings/StoredSettings.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// False with errno set when the text did not reach the stream.
bool printLine(std::FILE *stream, const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!text.endsWith(QLatin1Char('\n')))
        bytes += '\n';
    return writeText(stream, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void printMessage(const QString &message)
{
    printLine(stderr, QCoreApplication::applicationName() + QStringLiteral(": ") + message);
}

int outputFailed(int error)
{
    printMessage(
        QStringLiteral("Die Ausgabe ist nicht schreibbar: %1.").arg(QString::fromStdString(germanSystemError(error))));
    return exitFailure;
}

// Help and version, as GNU tools do: a write that fails is an error.
int printResult(const QString &text)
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

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("passwortgenerator-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PWGEN_VERSION));
    GermanParserTexts germanTexts;
    QCoreApplication::installTranslator(&germanTexts);

    // The store is read only when the arguments need it: --version never does.
    std::optional<StoredSettings::StartValues> stored;
    const auto defaults = [&stored] {
        if (!stored)
            stored = StoredSettings::startValues(StoredSettings::defaultStorePath());
        return stored->settings;
    };
    const CommandLineResult command = parseCommandLine(QCoreApplication::arguments(), defaults);
    // The help only shows the values; a run (or a refusal) says why they are not the stored ones.
    if (command.action != CommandLineResult::Action::ShowHelp && stored && !stored->warning.empty())
        printMessage(QStringLiteral("Warnung: ") + QString::fromStdString(stored->warning));
    if (outputClosed && command.action != CommandLineResult::Action::Fail)
        return outputFailed(EBADF);
    switch (command.action) {
    case CommandLineResult::Action::ShowHelp:
    case CommandLineResult::Action::ShowVersion:
        return printResult(command.text);
    case CommandLineResult::Action::Fail:
        printMessage(command.text + QStringLiteral(" Siehe „%1 --help“.").arg(QCoreApplication::applicationName()));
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
        printMessage(QString::fromUtf8(error.what()) + QLatin1Char('.'));
        return exitFailure;
    }
    return 0;
}
