// Writes the completions of passwortgenerator-cli for bash, zsh and fish from
// the program's own options and the settings table's ranges, so that the
// shells offer what the program takes.
//   pwgen_shell_completions OUTPUT_DIR
// writes OUTPUT_DIR/passwortgenerator-cli (bash), _passwortgenerator-cli (zsh)
// and passwortgenerator-cli.fish.

#include "cli/CommandLine.h"
#include "cli/CommandLineOptions.h"
#include "cli/HelpText.h"
#include "settings/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string program = programName;

// A range is offered value by value up to this many values; a larger one only names its bounds.
constexpr std::int64_t mostValuesOffered = 100;

struct Option
{
    std::string shortName;
    std::string longName;
    std::string help;
    std::string noun; // what a value is called: "Länge"; empty for a switch
    std::optional<SettingRange> range; // of a number setting's value
    bool setting = false; // false for help and version, which end the command line
};

std::vector<Option> options()
{
    std::vector<Option> all;
    for (const ProgramOption &option : CommandLineOptions::all) {
        Option o;
        o.shortName = option.names->shortName;
        o.longName = option.names->longName;
        o.help = optionHelp(option);
        o.setting = option.setting != nullptr;
        if (option.takesValue()) {
            o.noun = option.setting->shownAs;
            o.range = option.setting->commandLine;
        }
        all.push_back(o);
    }
    return all;
}

bool takesValue(const Option &o)
{
    return !o.noun.empty();
}

std::string replaced(std::string text, std::string_view what, std::string_view with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The values a shell may offer, "3 4 ... 20", or nothing for a range too large to list.
std::string offeredValues(const Option &o)
{
    if (!o.range || o.range->maximum - o.range->minimum >= mostValuesOffered)
        return {};
    std::string values;
    for (std::int64_t v = o.range->minimum; v <= o.range->maximum; ++v)
        values += (values.empty() ? "" : " ") + std::to_string(v);
    return values;
}

std::string rangeText(const Option &o)
{
    return std::to_string(o.range->minimum) + " bis " + std::to_string(o.range->maximum);
}

// Inside single quotes of a POSIX shell (bash, zsh).
std::string singleQuoted(const std::string &text)
{
    return "'" + replaced(text, "'", "'\\''") + "'";
}

// Inside fish's single quotes, where a backslash escapes a quote or a backslash.
std::string fishQuoted(const std::string &text)
{
    return "'" + replaced(replaced(text, "\\", "\\\\"), "'", "\\'") + "'";
}

const std::string header = "passwortgenerator-cli(1): made from the program's options when it is built; "
                           "edit src/cli/completions/ShellCompletions.cpp, not this file.";

std::string bash(const std::vector<Option> &all)
{
    std::string values;
    std::string words;
    for (const Option &o : all) {
        words += (words.empty() ? "--" : " --") + o.longName + " -" + o.shortName;
        if (!takesValue(o))
            continue;
        const std::string offered = offeredValues(o);
        values += "        -" + o.shortName + " | --" + o.longName + ")\n";
        if (!offered.empty())
            values += "            COMPREPLY=($(compgen -W '" + offered + "' -- \"$cur\"))\n";
        values += "            return\n            ;;\n";
    }
    return "# " + header
        + "\n"
          "_passwortgenerator_cli()\n"
          "{\n"
          "    local cur prev words cword split\n"
          "    _init_completion -s || return\n"
          "\n"
          "    case $prev in\n"
        + values
        + "    esac\n"
          "    $split && return\n"
          "\n"
          "    COMPREPLY=($(compgen -W '"
        + words
        + "' -- \"$cur\"))\n"
          "} &&\n"
          "    complete -F _passwortgenerator_cli "
        + program + "\n";
}

std::string zsh(const std::vector<Option> &all)
{
    std::string specs;
    for (const Option &o : all) {
        const std::string help =
            replaced(replaced(replaced(replaced(o.help, "\\", "\\\\"), "[", "\\["), "]", "\\]"), ":", "\\:");
        // Help and version end the command line; a setting's option is offered once.
        const std::string exclusion = o.setting ? "(-" + o.shortName + " --" + o.longName + ")" : "(- *)";
        std::string names = "{-" + o.shortName + ",--" + o.longName + "}";
        std::string rest = "[" + help + "]";
        if (takesValue(o)) {
            names = "{-" + o.shortName + "+,--" + o.longName + "=}";
            const std::string offered = offeredValues(o);
            const std::string message = o.range && offered.empty() ? o.noun + " (" + rangeText(o) + ")" : o.noun;
            rest += ":" + message + ":" + (offered.empty() ? "" : "(" + offered + ")");
        }
        // One word: the braces expand outside the quotes into both names.
        specs += "    " + singleQuoted(exclusion) + names + singleQuoted(rest) + " \\\n";
    }
    specs.resize(specs.size() - 3);
    return "#compdef " + program + "\n# " + header + "\n\n_arguments -s -S \\\n" + specs + "\n";
}

std::string fish(const std::vector<Option> &all)
{
    std::string lines =
        "# " + header + "\n\n# Only options: the program takes no other arguments.\ncomplete -c " + program + " -f\n";
    for (const Option &o : all) {
        std::string line = "complete -c " + program + " -s " + o.shortName + " -l " + o.longName;
        if (takesValue(o)) {
            line += " -x";
            const std::string offered = offeredValues(o);
            if (!offered.empty())
                line += " -a " + fishQuoted(offered);
        }
        std::string help = o.help;
        if (o.range && offeredValues(o).empty() && help.find(rangeText(o)) == std::string::npos)
            help += " " + rangeText(o);
        lines += line + " -d " + fishQuoted(help) + "\n";
    }
    return lines;
}

// Whole or not at all: a build stopped halfway leaves no half a file behind.
bool write(const std::filesystem::path &path, const std::string &text)
{
    std::filesystem::path part = path;
    part += ".part";
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    std::error_code error;
    if (file)
        std::filesystem::rename(part, path, error);
    if (!file || error) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error ? error.message().c_str() : std::strerror(errno));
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
    const std::filesystem::path out = argv[1];
    const std::vector<Option> all = options();
    const bool written = write(out / program, bash(all)) && write(out / ("_" + program), zsh(all))
        && write(out / (program + ".fish"), fish(all));
    return written ? 0 : 1;
}
