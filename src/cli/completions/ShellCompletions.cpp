// Writes the completions of passwortgenerator-cli for bash, zsh and fish from
// the program's own options and the settings table's ranges, so that the
// shells offer what the program takes.
//   pwgen_shell_completions OUTPUT_DIR
// writes OUTPUT_DIR/passwortgenerator-cli (bash), _passwortgenerator-cli (zsh)
// and passwortgenerator-cli.fish.

#include "cli/CommandLine.h"
#include "settings/Settings.h"

#include <QDir>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

const QString program = QStringLiteral("passwortgenerator-cli");

// A range is offered value by value up to this many values; a larger one only names its bounds.
constexpr std::int64_t mostValuesOffered = 100;

struct Option
{
    QString shortName;
    QString longName;
    QString help;
    QString noun; // what a value is called: "Länge"; empty for a switch
    std::optional<SettingRange> range; // of a number setting's value
    bool setting = false; // false for help and version, which end the command line
};

std::vector<Option> options()
{
    std::vector<Option> all;
    for (const QCommandLineOption &option : commandLineOptions()) {
        Option o;
        o.shortName = option.names().value(0);
        o.longName = option.names().value(1);
        o.help = option.description();
        for (const Setting *setting : SettingsTable::all) {
            const bool on = o.longName == QLatin1String(setting->option.longName);
            o.setting =
                o.setting || on || (setting->isSwitch() && o.longName == QLatin1String(setting->switchOff.longName));
            if (on && !setting->isSwitch()) {
                o.noun = QString::fromUtf8(setting->shownAs);
                o.range = setting->commandLine;
            }
        }
        if (!option.valueName().isEmpty() && !o.range)
            o.noun = option.valueName();
        all.push_back(o);
    }
    return all;
}

bool takesValue(const Option &o)
{
    return !o.noun.isEmpty();
}

// The values a shell may offer, "3 4 ... 20", or nothing for a range too large to list.
QString offeredValues(const Option &o)
{
    if (!o.range || o.range->maximum - o.range->minimum >= mostValuesOffered)
        return {};
    QStringList values;
    for (std::int64_t v = o.range->minimum; v <= o.range->maximum; ++v)
        values << QString::number(v);
    return values.join(QLatin1Char(' '));
}

QString rangeText(const Option &o)
{
    return QStringLiteral("%1 bis %2").arg(o.range->minimum).arg(o.range->maximum);
}

// Inside single quotes of a POSIX shell (bash, zsh).
QString singleQuoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\'');
}

// Inside fish's single quotes, where a backslash escapes a quote or a backslash.
QString fishQuoted(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

const QString header = QStringLiteral("passwortgenerator-cli(1): made from the program's options when it is built; "
                                      "edit src/cli/completions/ShellCompletions.cpp, not this file.");

QString bash(const std::vector<Option> &all)
{
    QString values;
    QStringList words;
    for (const Option &o : all) {
        words << QStringLiteral("--") + o.longName << QStringLiteral("-") + o.shortName;
        if (!takesValue(o))
            continue;
        const QString offered = offeredValues(o);
        values += QStringLiteral("        -%1 | --%2)\n").arg(o.shortName, o.longName);
        if (!offered.isEmpty())
            values += QStringLiteral("            COMPREPLY=($(compgen -W '%1' -- \"$cur\"))\n").arg(offered);
        values += QStringLiteral("            return\n            ;;\n");
    }
    return QStringLiteral("# %1\n"
                          "_passwortgenerator_cli()\n"
                          "{\n"
                          "    local cur prev words cword split\n"
                          "    _init_completion -s || return\n"
                          "\n"
                          "    case $prev in\n"
                          "%2"
                          "    esac\n"
                          "    $split && return\n"
                          "\n"
                          "    COMPREPLY=($(compgen -W '%3' -- \"$cur\"))\n"
                          "} &&\n"
                          "    complete -F _passwortgenerator_cli %4\n")
        .arg(header, values, words.join(QLatin1Char(' ')), program);
}

QString zsh(const std::vector<Option> &all)
{
    QString specs;
    for (const Option &o : all) {
        QString help = o.help;
        help.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('['), QLatin1String("\\["))
            .replace(QLatin1Char(']'), QLatin1String("\\]"))
            .replace(QLatin1Char(':'), QLatin1String("\\:"));
        // Help and version end the command line; a setting's option is offered once.
        const QString exclusion =
            o.setting ? QStringLiteral("(-%1 --%2)").arg(o.shortName, o.longName) : QStringLiteral("(- *)");
        QString names = QStringLiteral("{-%1,--%2}").arg(o.shortName, o.longName);
        QString rest = QLatin1Char('[') + help + QLatin1Char(']');
        if (takesValue(o)) {
            names = QStringLiteral("{-%1+,--%2=}").arg(o.shortName, o.longName);
            const QString offered = offeredValues(o);
            const QString message =
                o.range && offered.isEmpty() ? o.noun + QStringLiteral(" (") + rangeText(o) + QLatin1Char(')') : o.noun;
            rest += QLatin1Char(':') + message + QLatin1Char(':')
                + (offered.isEmpty() ? QString() : QLatin1Char('(') + offered + QLatin1Char(')'));
        }
        // One word: the braces expand outside the quotes into both names.
        specs +=
            QStringLiteral("    ") + singleQuoted(exclusion) + names + singleQuoted(rest) + QStringLiteral(" \\\n");
    }
    return QStringLiteral("#compdef %1\n"
                          "# %2\n"
                          "\n"
                          "_arguments -s -S \\\n"
                          "%3")
        .arg(program, header, specs.chopped(3) + QLatin1Char('\n'));
}

QString fish(const std::vector<Option> &all)
{
    QString lines = QStringLiteral("# %1\n\n# Only options: the program takes no other arguments.\ncomplete -c %2 -f\n")
                        .arg(header, program);
    for (const Option &o : all) {
        QString line = QStringLiteral("complete -c %1 -s %2 -l %3").arg(program, o.shortName, o.longName);
        if (takesValue(o)) {
            line += QStringLiteral(" -x");
            const QString offered = offeredValues(o);
            if (!offered.isEmpty())
                line += QStringLiteral(" -a ") + fishQuoted(offered);
        }
        QString help = o.help;
        if (o.range && offeredValues(o).isEmpty() && !help.contains(rangeText(o)))
            help += QLatin1Char(' ') + rangeText(o);
        lines += line + QStringLiteral(" -d ") + fishQuoted(help) + QLatin1Char('\n');
    }
    return lines;
}

bool write(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const std::vector<Option> all = options();
    const bool written = write(out.filePath(program), bash(all))
        && write(out.filePath(QStringLiteral("_") + program), zsh(all))
        && write(out.filePath(program + QStringLiteral(".fish")), fish(all));
    return written ? 0 : 1;
}
