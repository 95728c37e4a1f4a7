#include "cli/HelpText.h"

#include "cli/CommandLine.h"
#include "core/CharacterSets.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

void replaceAll(std::string &text, std::string_view placeholder, std::string_view value)
{
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// Characters, not bytes: the columns of a terminal.
std::size_t columns(std::string_view utf8)
{
    return std::size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// "Länge 8, Ziffern 0, Anzahl 1, Sonderzeichen aus, ..."
std::string describeDefaults(const PasswordSettings &defaults)
{
    std::string text;
    for (const Setting *setting : SettingsTable::all) {
        const std::int64_t value = setting->get(defaults);
        if (!text.empty())
            text += ", ";
        text += setting->shownAs;
        text += ' ';
        text += setting->isSwitch() ? (value ? "an" : "aus") : std::to_string(value);
    }
    return text;
}

// The option's names in a column one wider than the widest names, its help
// beside them in words wrapped within 79 columns.
void appendOption(std::string &text, const std::string &names, std::size_t column, std::string_view help)
{
    std::string lead = "  " + names + std::string(column - names.size() + 1, ' ');
    const std::size_t width = 79 - lead.size();
    std::string line;
    const auto endLine = [&] {
        text += lead + line + '\n';
        lead.assign(lead.size(), ' ');
        line.clear();
    };
    for (std::size_t from = 0; from <= help.size();) {
        const std::size_t end = std::min(help.find(' ', from), help.size());
        const std::string_view word = help.substr(from, end - from);
        if (!line.empty() && columns(line) + 1 + columns(word) > width)
            endLine();
        if (!line.empty())
            line += ' ';
        line += word;
        from = end + 1;
    }
    endLine();
}

} // namespace

std::string optionHelp(const ProgramOption &option)
{
    std::string help = option.names->help;
    if (option.setting) {
        replaceAll(help, "{min}", std::to_string(option.setting->commandLine.minimum));
        replaceAll(help, "{max}", std::to_string(option.setting->commandLine.maximum));
    }
    replaceAll(help, "{Sonderliste}", Sonderliste);
    return help;
}

std::string optionNames(const ProgramOption &option)
{
    std::string names = std::string("-") + option.names->shortName + ", --" + option.names->longName;
#ifdef _WIN32
    // Windows' own way to ask a program for its help.
    if (option.names == &CommandLineOptions::help)
        names += ", -?, /?";
#endif
    if (option.takesValue())
        names += " <N>";
    return names;
}

std::string helpText(const PasswordSettings &defaults)
{
    std::vector<std::string> names;
    std::size_t namesWidth = 0;
    for (const ProgramOption &option : CommandLineOptions::all) {
        names.push_back(optionNames(option));
        namesWidth = std::max(namesWidth, names.back().size());
    }
    std::string text = std::string("Aufruf: ") + programName
        + " [Optionen]\n"
          "Gibt Passwörter aus, eines je Zeile, gebildet wie im Passwortgenerator.\n"
          "Was nicht angegeben ist, kommt aus den gespeicherten Einstellungen des Fensters;\n"
          "derzeit: "
        + describeDefaults(defaults) + ".\n\nOptionen:\n";
    for (std::size_t i = 0; i < names.size(); ++i)
        appendOption(text, names[i], namesWidth + 1, optionHelp(CommandLineOptions::all[i]));
    return text;
}

std::string versionText()
{
    return std::string(programName)
        + " (Passwortgenerator) " PWGEN_VERSION "\n"
          "Copyright (C) 2026 Die Entwickler des Passwortgenerators\n"
          "Lizenz GPLv3+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>.\n"
          "Dies ist freie Software: Sie dürfen sie verändern und weitergeben.\n"
          "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.";
}
