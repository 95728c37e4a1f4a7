#include "cli/CommandLine.h"

#include "cli/LongOptionPrefixes.h"
#include "core/CharacterSets.h"
#include "settings/Settings.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <optional>
#include <vector>

namespace {

// The parser's option for one row of the settings table; a switch also has
// its counterpart that turns it off again.
struct SettingOption
{
    const Setting *setting;
    QCommandLineOption option;
    std::optional<QCommandLineOption> off;
};

QCommandLineOption makeOption(const CommandLineOption &declared, const SettingRange &range,
                              const QString &valueName = {})
{
    const QString help = QString::fromUtf8(declared.help)
                             .replace(QStringLiteral("{min}"), QString::number(range.minimum))
                             .replace(QStringLiteral("{max}"), QString::number(range.maximum))
                             .replace(QStringLiteral("{Sonderliste}"),
                                      QString::fromLatin1(Sonderliste.data(), qsizetype(Sonderliste.size())));
    return QCommandLineOption({QString(QLatin1Char(declared.shortName)), QString::fromLatin1(declared.longName)}, help,
                              valueName);
}

std::vector<SettingOption> settingOptions()
{
    std::vector<SettingOption> options;
    for (const Setting *setting : SettingsTable::all) {
        if (setting->isSwitch())
            options.push_back({setting, makeOption(setting->option, setting->commandLine),
                               makeOption(setting->switchOff, setting->commandLine)});
        else
            options.push_back(
                {setting, makeOption(setting->option, setting->commandLine, QStringLiteral("N")), std::nullopt});
    }
    return options;
}

// "Länge 8, Ziffern 0, Anzahl 1, Sonderzeichen aus, ..."
QString describeDefaults(const PasswordSettings &defaults)
{
    QStringList parts;
    for (const Setting *setting : SettingsTable::all) {
        const std::int64_t value = setting->get(defaults);
        const QString shown =
            setting->isSwitch() ? (value ? QStringLiteral("an") : QStringLiteral("aus")) : QString::number(value);
        parts << QString::fromUtf8(setting->shownAs) + QLatin1Char(' ') + shown;
    }
    return parts.join(QStringLiteral(", "));
}

// A whole decimal number within the setting's command-line range, or the German reason why not.
std::optional<qint64> readNumber(const Setting &setting, const QString &text, QString *error)
{
    const SettingRange &range = setting.commandLine;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (ok && range.contains(value))
        return value;
    *error = QStringLiteral("Ungültige %1 „%2“: erwartet wird eine ganze Zahl von %3 bis %4.")
                 .arg(QString::fromUtf8(setting.noun), text)
                 .arg(range.minimum)
                 .arg(range.maximum);
    return std::nullopt;
}

QCommandLineOption helpOption()
{
    return {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Zeigt diese Hilfe an.")};
}

QCommandLineOption versionOption()
{
    return {{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Zeigt die Version an.")};
}

// As GNU programs give it: name and version, copyright, licence, no warranty.
QString versionText()
{
    return QStringLiteral("%1 (Passwortgenerator) %2\n"
                          "Copyright (C) 2026 Die Entwickler des Passwortgenerators\n"
                          "Lizenz GPLv3+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>.\n"
                          "Dies ist freie Software: Sie dürfen sie verändern und weitergeben.\n"
                          "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.")
        .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
}

CommandLineResult failure(const QString &message)
{
    CommandLineResult result;
    result.action = CommandLineResult::Action::Fail;
    result.text = message;
    return result;
}

CommandLineResult helpResult(QCommandLineParser &parser, const PasswordSettings &defaults)
{
    parser.setApplicationDescription(
        QStringLiteral("Gibt Passwörter aus, eines je Zeile, gebildet wie im Passwortgenerator.\n"
                       "Was nicht angegeben ist, kommt aus den gespeicherten Einstellungen des "
                       "Fensters;\nderzeit: %1.")
            .arg(describeDefaults(defaults)));
    // The usage line names the program as one calls it, not the path the
    // system started it from.
    QString text = parser.helpText();
    text.replace(
        0, text.indexOf(QLatin1Char('\n')),
        QCommandLineParser::tr("Usage: %1")
            .arg(QCoreApplication::applicationName() + QLatin1Char(' ') + QCommandLineParser::tr("[options]")));
    return {CommandLineResult::Action::ShowHelp, {}, text};
}

// The numbers given, each checked against its range; the last one given wins.
// Digits given must also fit the length, which comes before them; stored
// digits that a shorter length given cannot hold follow the window's rule.
// Returns the German refusal, or nothing.
QString readNumbers(const QCommandLineParser &parser, const std::vector<SettingOption> &options,
                    PasswordSettings &settings)
{
    bool digitsGiven = false;
    for (const SettingOption &o : options) {
        if (o.setting->isSwitch() || !parser.isSet(o.option))
            continue;
        QString error;
        const std::optional<qint64> value = readNumber(*o.setting, parser.value(o.option), &error);
        if (!value)
            return error;
        o.setting->set(settings, *value);
        if (o.setting == &SettingsTable::digits) {
            digitsGiven = true;
            if (settings.recipe.digits > settings.recipe.length)
                return QStringLiteral("Die Zahl der Ziffern (%1) ist größer als die Länge (%2).")
                    .arg(settings.recipe.digits)
                    .arg(settings.recipe.length);
        }
    }
    if (!digitsGiven)
        settings.recipe.digits = digitsUnderLength(settings.recipe.digits, settings.recipe.length);
    return {};
}

// optionNames() keeps the order of the command line, so a later switch overrides an earlier one.
void readSwitches(const QCommandLineParser &parser, const std::vector<SettingOption> &options,
                  PasswordSettings &settings)
{
    for (const QString &name : parser.optionNames()) {
        for (const SettingOption &o : options) {
            if (!o.off)
                continue;
            if (o.option.names().contains(name))
                o.setting->set(settings, 1);
            else if (o.off->names().contains(name))
                o.setting->set(settings, 0);
        }
    }
}

} // namespace

QList<QCommandLineOption> commandLineOptions()
{
    QList<QCommandLineOption> all{helpOption(), versionOption()};
    for (const SettingOption &o : settingOptions()) {
        all.append(o.option);
        if (o.off)
            all.append(*o.off);
    }
    return all;
}

CommandLineResult parseCommandLine(const QStringList &arguments, const PasswordSettings &defaults)
{
    return parseCommandLine(arguments, [&defaults] { return defaults; });
}

CommandLineResult parseCommandLine(const QStringList &arguments, const std::function<PasswordSettings()> &defaults)
{
    const QCommandLineOption help = helpOption();
    const QCommandLineOption version = versionOption();
    const std::vector<SettingOption> options = settingOptions();

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOptions(commandLineOptions());

    const SpelledOutArguments spelledOut = spellOutLongOptions(arguments, commandLineOptions());
    if (!spelledOut.refusal.isEmpty())
        return failure(spelledOut.refusal);
    if (!parser.parse(spelledOut.arguments))
        return failure(parser.errorText());
#ifdef Q_OS_WIN
    // Windows' own way to ask a program for its help.
    if (parser.positionalArguments().contains(QStringLiteral("/?")))
        return helpResult(parser, defaults());
#endif
    if (parser.isSet(help))
        return helpResult(parser, defaults());
    if (parser.isSet(version))
        return {CommandLineResult::Action::ShowVersion, {}, versionText()};
    if (!parser.positionalArguments().isEmpty())
        return failure(QStringLiteral("Unerwartetes Argument „%1“.").arg(parser.positionalArguments().constFirst()));

    CommandLineResult result;
    result.settings = defaults();
    if (const QString refusal = readNumbers(parser, options, result.settings); !refusal.isEmpty())
        return failure(refusal);
    readSwitches(parser, options, result.settings);
    return result;
}
