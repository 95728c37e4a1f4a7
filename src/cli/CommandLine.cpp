#include "cli/CommandLine.h"

#include "cli/CommandLineOptions.h"
#include "cli/HelpText.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

using CommandLineOptions::byShortName;

CommandLineResult failure(std::string message)
{
    return {CommandLineResult::Action::Fail, {}, std::move(message)};
}

std::string quoted(std::string_view text)
{
    return "„" + std::string(text) + "“";
}

// A whole decimal number, with a sign and blanks around it if need be.
std::optional<std::int64_t> readInteger(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(blanks) + 1 - first);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The German refusal of a long option that getopt_long could not take, named
// as it was typed: unknown, or the beginning of more than one.
std::string unknownLongOption(std::string_view argument)
{
    const std::string_view typed = argument.substr(2, argument.find('=') - 2);
    std::string candidates;
    int matches = 0;
    for (const ProgramOption &o : CommandLineOptions::all) {
        if (!typed.empty() && std::string_view(o.names->longName).starts_with(typed)) {
            candidates += (matches++ ? ", " : "") + quoted(std::string("--") + o.names->longName);
        }
    }
    const std::string given = "--" + std::string(typed);
    if (matches > 1)
        return "Mehrdeutige Option " + quoted(given) + ": möglich sind " + candidates + ".";
    return "Unbekannte Option " + quoted(given) + ".";
}

// An unknown short option as typed. getopt_long reads bytes: a character
// beyond ASCII is named whole, from the argument it stands in.
std::string unknownShortOption(char byte, char *const argv[], int last)
{
    for (int i = 1; i <= last && static_cast<unsigned char>(byte) >= 0x80; ++i) {
        const std::string_view word = argv[i];
        const std::size_t at = word.starts_with("--") ? std::string_view::npos : word.find(byte, 1);
        if (word.starts_with('-') && at != std::string_view::npos) {
            std::size_t end = at + 1;
            while (end < word.size() && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80)
                ++end;
            return "-" + std::string(word.substr(at, end - at));
        }
    }
    return std::string("-") + byte;
}

std::string unexpectedValue(const ProgramOption &option)
{
    return "Unerwarteter Wert nach " + quoted(std::string("--") + option.names->longName) + ".";
}

// The values given on the command line, the last one of each setting.
struct Given
{
    bool help = false;
    bool version = false;
    std::array<const char *, SettingsTable::all.size()> numbers{};
    std::array<std::optional<bool>, SettingsTable::all.size()> switches{};
};

std::size_t indexOf(const Setting *setting)
{
    std::size_t i = 0;
    while (SettingsTable::all[i] != setting)
        ++i;
    return i;
}

// The numbers given, each checked against its range. Digits given must also
// fit the length, which comes before them; stored digits that a shorter
// length given cannot hold follow the window's rule. The first fault in the
// table's order is told.
std::optional<std::string> readNumbers(const Given &given, PasswordSettings &settings)
{
    bool digitsGiven = false;
    for (std::size_t i = 0; i < SettingsTable::all.size(); ++i) {
        const Setting &setting = *SettingsTable::all[i];
        if (!given.numbers[i])
            continue;
        const std::optional<std::int64_t> value = readInteger(given.numbers[i]);
        const SettingRange &range = setting.commandLine;
        if (!value || !range.contains(*value))
            return "Ungültige " + std::string(setting.noun) + " " + quoted(given.numbers[i])
                + ": erwartet wird eine ganze Zahl von " + std::to_string(range.minimum) + " bis "
                + std::to_string(range.maximum) + ".";
        setting.set(settings, *value);
        if (&setting == &SettingsTable::digits) {
            digitsGiven = true;
            if (settings.recipe.digits > settings.recipe.length)
                return "Die Zahl der Ziffern (" + std::to_string(settings.recipe.digits)
                    + ") ist größer als die Länge (" + std::to_string(settings.recipe.length) + ").";
        }
    }
    if (!digitsGiven)
        settings.recipe.digits = digitsUnderLength(settings.recipe.digits, settings.recipe.length);
    return std::nullopt;
}

} // namespace

CommandLineResult parseCommandLine(const std::vector<std::string> &arguments, const PasswordSettings &defaults)
{
    return parseCommandLine(arguments, [&defaults] { return defaults; });
}

CommandLineResult parseCommandLine(const std::vector<std::string> &arguments,
                                   const std::function<PasswordSettings()> &defaults)
{
    // getopt_long moves the options ahead of the other arguments: it gets copies.
    std::vector<std::string> words = arguments;
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = int(words.size());

    Given given;
    optind = 0; // from the start, forgetting any earlier reading
    opterr = 0; // the refusals are the program's own, in German
    for (int answer; (answer = getopt_long(argc, argv.data(), CommandLineOptions::shortOptions.data(),
                                           CommandLineOptions::longOptions.data(), nullptr))
         != -1;) {
        if (answer == ':') {
            const ProgramOption &o = *byShortName(optopt);
            // MinGW-w64's getopt_long answers so for a value given to a switch, glibc's as below.
            if (!o.takesValue())
                return failure(unexpectedValue(o));
            const bool asLong = std::string_view(argv[optind - 1]).starts_with("--");
            return failure(
                "Fehlender Wert nach "
                + quoted(asLong ? std::string("--") + o.names->longName : std::string("-") + o.names->shortName) + ".");
        }
        if (answer == '?') {
#ifdef _WIN32
            // -? as Windows' /?.
            if (optopt == '?') {
                given.help = true;
                continue;
            }
#endif
            // A long option given a value it does not take is answered with the option's own name.
            if (const ProgramOption *o = optopt ? byShortName(optopt) : nullptr)
                return failure(unexpectedValue(*o));
            if (optopt)
                return failure("Unbekannte Option "
                               + quoted(unknownShortOption(char(optopt), argv.data(), std::min(optind, argc - 1)))
                               + ".");
            return failure(unknownLongOption(argv[optind - 1]));
        }
        const ProgramOption &o = *byShortName(answer);
        if (o.names == &CommandLineOptions::help)
            given.help = true;
        else if (o.names == &CommandLineOptions::version)
            given.version = true;
        else if (o.takesValue())
            given.numbers[indexOf(o.setting)] = optarg;
        else
            given.switches[indexOf(o.setting)] = o.on;
    }
#ifdef _WIN32
    for (int i = optind; i < argc; ++i)
        given.help = given.help || std::string_view(argv[i]) == "/?";
#endif
    if (given.help)
        return {CommandLineResult::Action::ShowHelp, {}, helpText(defaults())};
    if (given.version)
        return {CommandLineResult::Action::ShowVersion, {}, versionText()};
    if (optind < argc)
        return failure("Unerwartetes Argument " + quoted(argv[optind]) + ".");

    CommandLineResult result;
    result.settings = defaults();
    if (const std::optional<std::string> refusal = readNumbers(given, result.settings))
        return failure(*refusal);
    for (std::size_t i = 0; i < SettingsTable::all.size(); ++i) {
        if (given.switches[i])
            SettingsTable::all[i]->set(result.settings, *given.switches[i]);
    }
    return result;
}
