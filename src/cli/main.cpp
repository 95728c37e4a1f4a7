#include "cli/CommandLine.h"
#include "cli/GermanParserTexts.h"
#include "cli/PasswordWriter.h"
#include "cli/StoredDefaults.h"
#include "generator/SystemRandomSource.h"
#include "settings/StoredSettings.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <unistd.h>

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

void printLine(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stream);
    std::fflush(stream);
}

void printMessage(const QString &message)
{
    printLine(stderr, QCoreApplication::applicationName() + QStringLiteral(": ") + message);
}

} // namespace

int main(int argc, char *argv[])
{
    // A reader that goes away (| head -1) shows up as EPIPE and ends the output quietly.
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("passwortgenerator-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PWGEN_VERSION));
    GermanParserTexts germanTexts;
    QCoreApplication::installTranslator(&germanTexts);

    // The store is read only when the arguments need it: --version never does.
    std::optional<StoredDefaults> stored;
    const auto defaults = [&stored] {
        if (!stored)
            stored = readStoredDefaults(StoredSettings::defaultStorePath());
        return stored->options;
    };
    const CommandLineResult command = parseCommandLine(QCoreApplication::arguments(), defaults);
    // The help only shows the values; a run (or a refusal) says why they are not the stored ones.
    if (command.action != CommandLineResult::Action::ShowHelp && stored && !stored->warning.isEmpty())
        printMessage(QStringLiteral("Warnung: ") + stored->warning);
    switch (command.action) {
    case CommandLineResult::Action::ShowHelp:
        printLine(stdout, command.text);
        return 0;
    case CommandLineResult::Action::ShowVersion:
        printLine(stdout, QCoreApplication::applicationName() + QLatin1Char(' ')
                              + QCoreApplication::applicationVersion());
        return 0;
    case CommandLineResult::Action::Fail:
        printMessage(command.text + QStringLiteral(" Siehe „%1 --help“.")
                                        .arg(QCoreApplication::applicationName()));
        return exitUsage;
    case CommandLineResult::Action::Run:
        break;
    }

    try {
        SystemRandomSource random;
        const WriteResult result = writePasswords(STDOUT_FILENO, command.options.settings,
                                                  command.options.count, random);
        if (result.outcome == WriteResult::Outcome::Failed) {
            printMessage(QStringLiteral("Die Ausgabe ist nicht schreibbar: %1.")
                             .arg(QString::fromLocal8Bit(std::strerror(result.error))));
            return exitFailure;
        }
    } catch (const std::exception &error) {
        // Only the kernel's random source can fail here.
        printMessage(QStringLiteral("Keine Zufallszahlen verfügbar: %1.")
                         .arg(QString::fromLocal8Bit(error.what())));
        return exitFailure;
    }
    return 0;
}
