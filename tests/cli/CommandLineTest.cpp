#include "cli/CommandLine.h"

#include "settings/SettingsPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Action = CommandLineResult::Action;

// Stored settings that differ from the window's initial values in every field.
PasswordSettings storedDefaults()
{
    return {.recipe = {.length = 10, .digits = 2, .special = true, .digitsFirst = true}, .count = 3};
}

PasswordSettings with(void (*change)(PasswordSettings &))
{
    PasswordSettings options = storedDefaults();
    change(options);
    return options;
}

using Arguments = std::vector<std::string>;

CommandLineResult parse(const Arguments &arguments, const PasswordSettings &defaults = storedDefaults())
{
    Arguments all{"passwortgenerator-cli"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return parseCommandLine(all, defaults);
}

std::string joined(const Arguments &arguments)
{
    std::string text;
    for (const std::string &argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

struct RunCase
{
    const char *name;
    Arguments arguments;
    PasswordSettings expected;
};

void PrintTo(const RunCase &c, std::ostream *os)
{
    *os << c.name;
}

class RunningOptions : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(RunningOptions, OverrideTheDefaults)
{
    const RunCase &c = GetParam();
    const CommandLineResult result = parse(c.arguments);
    ASSERT_EQ(result.action, Action::Run) << result.text;
    EXPECT_EQ(result.settings, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, RunningOptions,
    ::testing::Values(
        RunCase{"nothing_keeps_the_stored_settings", {}, storedDefaults()},
        RunCase{"short_length", {"-l", "12"}, with([](PasswordSettings &o) { o.recipe.length = 12; })},
        RunCase{"attached_short_length", {"-l12"}, with([](PasswordSettings &o) { o.recipe.length = 12; })},
        RunCase{"long_length_with_equals", {"--laenge=20"}, with([](PasswordSettings &o) { o.recipe.length = 20; })},
        RunCase{"shortest_length", {"--laenge", "3"}, with([](PasswordSettings &o) { o.recipe.length = 3; })},
        RunCase{"no_digits", {"-z", "0"}, with([](PasswordSettings &o) { o.recipe.digits = 0; })},
        RunCase{"digits_as_many_as_the_length", {"--zahlen", "5", "--laenge", "5"}, with([](PasswordSettings &o) {
                    o.recipe.digits = 5, o.recipe.length = 5;
                })},
        RunCase{
            "later_value_wins", {"-l", "4", "--laenge", "9"}, with([](PasswordSettings &o) { o.recipe.length = 9; })},
        RunCase{"ten_million", {"--anzahl", "10000000"}, with([](PasswordSettings &o) { o.count = 10'000'000; })},
        RunCase{
            "largest_count", {"-n", "1000000000000"}, with([](PasswordSettings &o) { o.count = 1'000'000'000'000; })},
        RunCase{"compacted_switches", {"-Sga"}, with([](PasswordSettings &o) {
                    o.recipe.special = false, o.recipe.capital = true, o.recipe.digitsFirst = true;
                })},
        RunCase{"long_switches_off",
                {"--kein-sonderzeichen", "--kein-gross", "--keine-zahlen-vorne"},
                with([](PasswordSettings &o) { o.recipe.special = false, o.recipe.digitsFirst = false; })},
        RunCase{"last_of_on_and_off_wins",
                {"--gross", "--kein-gross", "-A", "--zahlen-vorne"},
                with([](PasswordSettings &o) { o.recipe.digitsFirst = true; })},
        RunCase{"off_then_on", {"-S", "--sonderzeichen"}, storedDefaults()},
        RunCase{"shorter_length_keeps_stored_digits_that_fit", {"-l", "3"}, with([](PasswordSettings &o) {
                    o.recipe.length = 3, o.recipe.digits = 2;
                })},
        // Long options may be cut short as long as one name is left, as getopt_long takes them.
        RunCase{"unique_prefix", {"--lae", "12"}, with([](PasswordSettings &o) { o.recipe.length = 12; })},
        RunCase{"unique_prefix_with_equals", {"--anz=7"}, with([](PasswordSettings &o) { o.count = 7; })},
        RunCase{"whole_name_that_begins_another", {"--zahlen", "1"}, with([](PasswordSettings &o) {
                    o.recipe.digits = 1;
                })},
        // Blanks around a number and its sign, as scripts may pass them.
        RunCase{"blanks_around_a_number", {"-l", " 12\t"}, with([](PasswordSettings &o) { o.recipe.length = 12; })},
        RunCase{"number_with_a_plus", {"--anzahl=+7"}, with([](PasswordSettings &o) { o.count = 7; })},
        RunCase{"no_digits_with_a_sign", {"-z", "-0"}, with([](PasswordSettings &o) { o.recipe.digits = 0; })},
        RunCase{"prefixes_of_switches", {"--kein-s", "--kein-g", "--g", "--keine"}, with([](PasswordSettings &o) {
                    o.recipe.special = false, o.recipe.capital = true, o.recipe.digitsFirst = false;
                })}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CommandLine, StoredDigitsAboveTheLengthFollowTheWindowRule)
{
    const PasswordSettings defaults{.recipe = {.length = 3, .digits = 5}};
    EXPECT_EQ(parse({}, defaults).settings.recipe.digits, 1);
    EXPECT_EQ(parse({"-l", "4"}, defaults).settings.recipe.digits, 2);
}

struct FailCase
{
    const char *name;
    Arguments arguments;
    std::string message;
};

void PrintTo(const FailCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadInput : public ::testing::TestWithParam<FailCase>
{
};

TEST_P(BadInput, IsRefusedWithOneGermanLine)
{
    const FailCase &c = GetParam();
    const CommandLineResult result = parse(c.arguments);
    EXPECT_EQ(result.action, Action::Fail);
    EXPECT_EQ(result.text, c.message);
    EXPECT_EQ(result.text.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadInput,
    ::testing::Values(
        FailCase{"unknown_long_option", {"--laenger", "5"}, "Unbekannte Option „--laenger“."},
        FailCase{"unknown_long_option_with_value", {"--bogus=5"}, "Unbekannte Option „--bogus“."},
        FailCase{"unknown_short_option", {"-x"}, "Unbekannte Option „-x“."},
        FailCase{"unknown_among_compacted_switches", {"-sxg"}, "Unbekannte Option „-x“."},
        FailCase{"unknown_letter_beyond_ascii", {"-sä"}, "Unbekannte Option „-ä“."},
        FailCase{"ambiguous_prefix",
                 {"--zahl", "2"},
                 "Mehrdeutige Option „--zahl“: möglich sind „--zahlen“, „--zahlen-vorne“."},
        FailCase{"ambiguous_prefix_of_switches",
                 {"--kein"},
                 "Mehrdeutige Option „--kein“: möglich sind „--kein-sonderzeichen“, „--kein-gross“, "
                 "„--keine-zahlen-vorne“."},
        FailCase{"value_after_a_prefix_is_not_read_as_an_option",
                 {"--lae", "-5"},
                 "Ungültige Länge „-5“: erwartet wird eine ganze Zahl von 3 bis 20."},
        FailCase{"double_dash_ends_the_options", {"--", "--laenge"}, "Unerwartetes Argument „--laenge“."},
        FailCase{"missing_value", {"-l"}, "Fehlender Wert nach „-l“."},
        FailCase{"missing_value_after_compacted_switches", {"-sgl"}, "Fehlender Wert nach „-l“."},
        FailCase{"missing_value_after_a_prefix", {"--anz"}, "Fehlender Wert nach „--anzahl“."},
        FailCase{"value_on_a_prefix_of_a_switch", {"--gro=ja"}, "Unerwarteter Wert nach „--gross“."},
        FailCase{"long_option_without_a_name", {"--=5"}, "Unbekannte Option „--“."},
        FailCase{"the_first_fault_in_order", {"--gross=ja", "--bogus"}, "Unerwarteter Wert nach „--gross“."},
        FailCase{"value_on_a_switch", {"--gross=ja"}, "Unerwarteter Wert nach „--gross“."},
        FailCase{"stray_argument", {"12"}, "Unerwartetes Argument „12“."},
        FailCase{"length_no_number",
                 {"--laenge", "acht"},
                 "Ungültige Länge „acht“: erwartet wird eine ganze Zahl von 3 bis 20."},
        FailCase{
            "length_fraction", {"-l", "8.5"}, "Ungültige Länge „8.5“: erwartet wird eine ganze Zahl von 3 bis 20."},
        FailCase{"length_empty", {"--laenge="}, "Ungültige Länge „“: erwartet wird eine ganze Zahl von 3 bis 20."},
        FailCase{"length_blank", {"--laenge= "}, "Ungültige Länge „ “: erwartet wird eine ganze Zahl von 3 bis 20."},
        FailCase{
            "length_two_signs", {"-l", "+-12"}, "Ungültige Länge „+-12“: erwartet wird eine ganze Zahl von 3 bis 20."},
        FailCase{
            "length_blank_inside", {"-l", "1 2"}, "Ungültige Länge „1 2“: erwartet wird eine ganze Zahl von 3 bis 20."},
        FailCase{"length_in_hexadecimal",
                 {"-l", "0xc"},
                 "Ungültige Länge „0xc“: erwartet wird eine ganze Zahl von 3 bis 20."},
        FailCase{"length_too_short", {"-l", "2"}, "Ungültige Länge „2“: erwartet wird eine ganze Zahl von 3 bis 20."},
        FailCase{"length_too_long", {"-l", "21"}, "Ungültige Länge „21“: erwartet wird eine ganze Zahl von 3 bis 20."},
        FailCase{"digits_negative",
                 {"-z", "-1"},
                 "Ungültige Zahl der Ziffern „-1“: erwartet wird eine ganze Zahl von 0 bis 5."},
        FailCase{"digits_too_many",
                 {"--zahlen", "6"},
                 "Ungültige Zahl der Ziffern „6“: erwartet wird eine ganze Zahl von 0 bis 5."},
        FailCase{"digits_above_the_length",
                 {"-z", "5", "-l", "4"},
                 "Die Zahl der Ziffern (5) ist größer als die Länge (4)."},
        // Read in the order length, digits, count: the first fault found is told.
        FailCase{"digits_above_the_length_before_a_bad_count",
                 {"-n", "0", "-z", "5", "-l", "4"},
                 "Die Zahl der Ziffern (5) ist größer als die Länge (4)."},
        FailCase{
            "count_zero", {"-n", "0"}, "Ungültige Anzahl „0“: erwartet wird eine ganze Zahl von 1 bis 1000000000000."},
        FailCase{"count_above_the_largest",
                 {"--anzahl", "1000000000001"},
                 "Ungültige Anzahl „1000000000001“: erwartet wird eine ganze Zahl von 1 bis "
                 "1000000000000."},
        FailCase{"count_beyond_64_bits",
                 {"--anzahl", "99999999999999999999"},
                 "Ungültige Anzahl „99999999999999999999“: erwartet wird eine ganze Zahl von 1 "
                 "bis 1000000000000."}),
    [](const auto &info) { return std::string(info.param.name); });

#ifdef _WIN32
TEST(CommandLine, SlashAndDashQuestionMarkAskForTheHelpOnWindows)
{
    for (const Arguments &arguments : {Arguments{"/?"}, Arguments{"-?"}, Arguments{"-l", "12", "/?"}, Arguments{"-s?"},
                                       Arguments{"-?", "-l", "99"}}) {
        const CommandLineResult result = parse(arguments);
        EXPECT_EQ(result.action, Action::ShowHelp) << joined(arguments);
        EXPECT_TRUE(result.text.starts_with("Aufruf: ")) << result.text;
    }
    // The value of an option stays a value.
    EXPECT_EQ(parse({"-l", "/?"}).action, Action::Fail);
    EXPECT_NE(parse({"/?"}).text.find("  -h, --help, -?, /?  "), std::string::npos) << parse({"/?"}).text;
}
#endif

TEST(CommandLine, HelpIsGermanAndNamesEveryOption)
{
    for (const char *asked : {"-h", "--help"}) {
        const CommandLineResult result = parse({asked, "--laenge", "99"});
        ASSERT_EQ(result.action, Action::ShowHelp) << asked;
        // The program by its name, not the path it was started from.
        EXPECT_TRUE(result.text.starts_with("Aufruf: passwortgenerator-cli [Optionen]\n")) << result.text;
        for (const char *option :
             {"--laenge <N>", "--zahlen <N>", "--anzahl <N>", "--sonderzeichen", "--kein-sonderzeichen", "--gross",
              "--kein-gross", "--zahlen-vorne", "--keine-zahlen-vorne", "--version"})
            EXPECT_NE(result.text.find(option), std::string::npos) << option;
        // The defaults a run without options would use.
        EXPECT_NE(result.text.find("derzeit: Länge 10, Ziffern 2, Anzahl 3, Sonderzeichen an, groß aus, Ziffern "
                                   "vorne an.\n"),
                  std::string::npos)
            << result.text;
    }
}

#ifndef _WIN32
// The names in one column, each help beside them within 79 columns.
TEST(CommandLine, HelpLaysTheOptionsOutInColumns)
{
    EXPECT_EQ(parse({"--help"}).text,
              "Aufruf: passwortgenerator-cli [Optionen]\n"
              "Gibt Passwörter aus, eines je Zeile, gebildet wie im Passwortgenerator.\n"
              "Was nicht angegeben ist, kommt aus den gespeicherten Einstellungen des Fensters;\n"
              "derzeit: Länge 10, Ziffern 2, Anzahl 3, Sonderzeichen an, groß aus, Ziffern vorne an.\n"
              "\n"
              "Optionen:\n"
              "  -h, --help                Zeigt diese Hilfe an.\n"
              "  -v, --version             Zeigt die Version an.\n"
              "  -l, --laenge <N>          Länge jedes Passworts, 3 bis 20.\n"
              "  -z, --zahlen <N>          Zahl der Ziffern, 0 bis 5, höchstens die Länge.\n"
              "  -n, --anzahl <N>          Wie viele Passwörter, 1 bis 1000000000000.\n"
              "  -s, --sonderzeichen       Ein Sonderzeichen (!#*_%&$) schließt die Buchstaben\n"
              "                            ab.\n"
              "  -S, --kein-sonderzeichen  Kein Sonderzeichen.\n"
              "  -g, --gross               Der erste Buchstabe wird groß geschrieben.\n"
              "  -G, --kein-gross          Alle Buchstaben bleiben klein.\n"
              "  -a, --zahlen-vorne        Die Ziffern stehen vor den Buchstaben.\n"
              "  -A, --keine-zahlen-vorne  Die Ziffern stehen hinter den Buchstaben.\n");
}
#endif

TEST(CommandLine, VersionIsAskedForByShortAndLongNameAndPrefix)
{
    for (const char *asked : {"-v", "--version", "--vers"}) {
        const CommandLineResult result = parse({asked});
        EXPECT_EQ(result.action, Action::ShowVersion) << asked;
        // GNU's lines: the program, copyright, licence, no warranty.
        std::vector<std::string> lines;
        for (std::size_t from = 0; from <= result.text.size();) {
            const std::size_t end = std::min(result.text.find('\n', from), result.text.size());
            lines.push_back(result.text.substr(from, end - from));
            from = end + 1;
        }
        ASSERT_EQ(lines.size(), 5u) << result.text;
        EXPECT_TRUE(lines[0].starts_with("passwortgenerator-cli (Passwortgenerator) "));
        EXPECT_TRUE(lines[1].starts_with("Copyright (C) "));
        EXPECT_NE(lines[2].find("GPLv3+"), std::string::npos);
        EXPECT_NE(lines[4].find("KEINE GARANTIE"), std::string::npos);
    }
}

// The defaults come from the store: asked for by a run and by the help, never by the version.
TEST(CommandLine, TheDefaultsAreAskedForOnlyWhenNeeded)
{
    const struct
    {
        Arguments arguments;
        int asked;
    } cases[] = {
        {{"--version"}, 0}, {{"-v", "-l", "12"}, 0}, {{"--unbekannt"}, 0}, {{"--help"}, 1}, {{}, 1}, {{"-n", "2"}, 1},
    };
    for (const auto &c : cases) {
        int asked = 0;
        Arguments all{"passwortgenerator-cli"};
        all.insert(all.end(), c.arguments.begin(), c.arguments.end());
        parseCommandLine(all, [&asked] {
            ++asked;
            return storedDefaults();
        });
        EXPECT_EQ(asked, c.asked) << joined(c.arguments);
    }
}

} // namespace
