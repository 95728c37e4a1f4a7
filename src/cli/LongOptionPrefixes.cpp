#include "cli/LongOptionPrefixes.h"

#include <optional>

namespace {

const QCommandLineOption *byShortName(const QList<QCommandLineOption> &options, QChar name)
{
    for (const QCommandLineOption &option : options) {
        if (option.names().contains(QString(name)))
            return &option;
    }
    return nullptr;
}

struct LongName
{
    QString name;
    const QCommandLineOption *option;
};

QList<LongName> longNames(const QList<QCommandLineOption> &options)
{
    QList<LongName> names;
    for (const QCommandLineOption &option : options) {
        for (const QString &name : option.names()) {
            if (name.size() > 1)
                names.append({name, &option});
        }
    }
    return names;
}

QString unknown(const QString &typed)
{
    return QStringLiteral("Unbekannte Option „%1“.").arg(typed);
}

} // namespace

SpelledOutArguments spellOutLongOptions(const QStringList &arguments, const QList<QCommandLineOption> &options)
{
    const QList<LongName> names = longNames(options);
    SpelledOutArguments result;
    if (arguments.isEmpty())
        return result;
    result.arguments << arguments.constFirst();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // "--" ends the options; "-" alone is an argument.
        if (argument == QLatin1String("--")) {
            result.arguments << arguments.mid(i);
            break;
        }
        if (argument.startsWith(QLatin1String("--"))) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            const QString typed = argument.mid(2, equals < 0 ? -1 : equals - 2);
            const QString given = QStringLiteral("--") + typed;
            const LongName *match = nullptr;
            QStringList candidates;
            for (const LongName &name : names) {
                if (name.name == typed) {
                    match = &name;
                    candidates = {name.name};
                    break;
                }
                if (!typed.isEmpty() && name.name.startsWith(typed)) {
                    match = &name;
                    candidates << QStringLiteral("„--%1“").arg(name.name);
                }
            }
            if (!match)
                return {{}, unknown(given)};
            if (candidates.size() > 1)
                return {{},
                        QStringLiteral("Mehrdeutige Option „%1“: möglich sind %2.")
                            .arg(given, candidates.join(QStringLiteral(", ")))};
            result.arguments << QStringLiteral("--") + match->name + (equals < 0 ? QString() : argument.mid(equals));
            // The value that follows is taken as it stands, even when it starts with a dash.
            if (equals < 0 && !match->option->valueName().isEmpty() && i + 1 < arguments.size())
                result.arguments << arguments.at(++i);
            continue;
        }
        result.arguments << argument;
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() == 1)
            continue;
        // Compacted short options ("-sgl12"): the first that takes a value takes the rest, or the next argument.
        for (qsizetype at = 1; at < argument.size(); ++at) {
            const QCommandLineOption *option = byShortName(options, argument.at(at));
            if (!option)
                return {{}, unknown(QStringLiteral("-") + argument.at(at))};
            if (!option->valueName().isEmpty()) {
                if (at + 1 == argument.size() && i + 1 < arguments.size())
                    result.arguments << arguments.at(++i);
                break;
            }
        }
    }
    return result;
}
