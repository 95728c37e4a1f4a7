#include "cli/CommandLine.h"

#include "generator/CharacterSets.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <optional>

namespace {

// A switch and its counterpart that turns it off again; the last one given wins.
struct Switch
{
    QCommandLineOption on;
    QCommandLineOption off;
    bool PasswordSettings::*setting;
};

QString onOff(bool value)
{
    return value ? QStringLiteral("an") : QStringLiteral("aus");
}

QString describeDefaults(const CliOptions &defaults)
{
    const PasswordSettings &s = defaults.settings;
    return QStringLiteral("Länge %1, Ziffern %2, Anzahl %3, Sonderzeichen %4, groß %5, "
                          "Ziffern vorne %6")
        .arg(s.length)
        .arg(s.digits)
        .arg(defaults.count)
        .arg(onOff(s.special), onOff(s.capital), onOff(s.digitsFirst));
}

// A whole decimal number within [min, max], or the German reason why not.
std::optional<qint64> readNumber(const QString &text, const QString &what, qint64 min, qint64 max,
                                 QString *error)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (ok && value >= min && value <= max)
        return value;
    *error = QStringLiteral("Ungültige %1 „%2“: erwartet wird eine ganze Zahl von %3 bis %4.")
                 .arg(what, text)
                 .arg(min)
                 .arg(max);
    return std::nullopt;
}

CommandLineResult failure(const QString &message)
{
    CommandLineResult result;
    result.action = CommandLineResult::Action::Fail;
    result.text = message;
    return result;
}

} // namespace

CommandLineResult parseCommandLine(const QStringList &arguments, const CliOptions &defaults)
{
    return parseCommandLine(arguments, [&defaults] { return defaults; });
}

CommandLineResult parseCommandLine(const QStringList &arguments,
                                   const std::function<CliOptions()> &defaults)
{
    const QString number = QStringLiteral("N");
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Zeigt diese Hilfe an."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Zeigt die Version an."));
    const QCommandLineOption length({QStringLiteral("l"), QStringLiteral("laenge")},
                                    QStringLiteral("Länge jedes Passworts, %1 bis %2.")
                                        .arg(CliLimits::minLength)
                                        .arg(CliLimits::maxLength),
                                    number);
    const QCommandLineOption digits(
        {QStringLiteral("z"), QStringLiteral("zahlen")},
        QStringLiteral("Zahl der Ziffern, %1 bis %2, höchstens die Länge.")
            .arg(CliLimits::minDigits)
            .arg(CliLimits::maxDigits),
        number);
    const QCommandLineOption count({QStringLiteral("n"), QStringLiteral("anzahl")},
                                   QStringLiteral("Wie viele Passwörter, %1 bis %2.")
                                       .arg(CliLimits::minCount)
                                       .arg(CliLimits::maxCount),
                                   number);
    const Switch switches[] = {
        {QCommandLineOption({QStringLiteral("s"), QStringLiteral("sonderzeichen")},
                            QStringLiteral("Ein Sonderzeichen (%1) schließt die Buchstaben ab.")
                                .arg(QString::fromLatin1(Sonderliste.data(),
                                                         qsizetype(Sonderliste.size())))),
         QCommandLineOption({QStringLiteral("S"), QStringLiteral("kein-sonderzeichen")},
                            QStringLiteral("Kein Sonderzeichen.")),
         &PasswordSettings::special},
        {QCommandLineOption({QStringLiteral("g"), QStringLiteral("gross")},
                            QStringLiteral("Der erste Buchstabe wird groß geschrieben.")),
         QCommandLineOption({QStringLiteral("G"), QStringLiteral("kein-gross")},
                            QStringLiteral("Alle Buchstaben bleiben klein.")),
         &PasswordSettings::capital},
        {QCommandLineOption({QStringLiteral("a"), QStringLiteral("zahlen-vorne")},
                            QStringLiteral("Die Ziffern stehen vor den Buchstaben.")),
         QCommandLineOption({QStringLiteral("A"), QStringLiteral("keine-zahlen-vorne")},
                            QStringLiteral("Die Ziffern stehen hinter den Buchstaben.")),
         &PasswordSettings::digitsFirst},
    };

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOptions({help, version, length, digits, count});
    for (const Switch &s : switches)
        parser.addOptions({s.on, s.off});

    if (!parser.parse(arguments))
        return failure(parser.errorText());
    if (parser.isSet(help)) {
        parser.setApplicationDescription(
            QStringLiteral("Gibt Passwörter aus, eines je Zeile, gebildet wie im Passwortgenerator.\n"
                           "Was nicht angegeben ist, kommt aus den gespeicherten Einstellungen des "
                           "Fensters;\nderzeit: %1.")
                .arg(describeDefaults(defaults())));
        CommandLineResult result;
        result.action = CommandLineResult::Action::ShowHelp;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        CommandLineResult result;
        result.action = CommandLineResult::Action::ShowVersion;
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return failure(QStringLiteral("Unerwartetes Argument „%1“.")
                           .arg(parser.positionalArguments().constFirst()));

    CommandLineResult result;
    result.options = defaults();
    PasswordSettings &settings = result.options.settings;
    QString error;
    if (parser.isSet(length)) {
        const auto value = readNumber(parser.value(length), QStringLiteral("Länge"),
                                      CliLimits::minLength, CliLimits::maxLength, &error);
        if (!value)
            return failure(error);
        settings.length = int(*value);
    }
    if (parser.isSet(digits)) {
        const auto value = readNumber(parser.value(digits), QStringLiteral("Zahl der Ziffern"),
                                      CliLimits::minDigits, CliLimits::maxDigits, &error);
        if (!value)
            return failure(error);
        settings.digits = int(*value);
        if (settings.digits > settings.length)
            return failure(QStringLiteral("Die Zahl der Ziffern (%1) ist größer als die Länge (%2).")
                               .arg(settings.digits)
                               .arg(settings.length));
    } else {
        // Stored digits that a shorter length given here cannot hold: the window's own rule.
        settings.digits = digitsUnderLength(settings.digits, settings.length);
    }
    if (parser.isSet(count)) {
        const auto value = readNumber(parser.value(count), QStringLiteral("Anzahl"),
                                      CliLimits::minCount, CliLimits::maxCount, &error);
        if (!value)
            return failure(error);
        result.options.count = *value;
    }

    // optionNames() keeps the order of the command line, so a later switch overrides an earlier one.
    for (const QString &name : parser.optionNames()) {
        for (const Switch &s : switches) {
            if (s.on.names().contains(name))
                settings.*s.setting = true;
            else if (s.off.names().contains(name))
                settings.*s.setting = false;
        }
    }
    return result;
}
