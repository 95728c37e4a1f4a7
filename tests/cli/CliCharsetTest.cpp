#include "ChildProcess.h"
#include "PasswordPattern.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <regex>

// The program's German in the character set of the user's locale, as the
// terminal shows it. The German locales come compiled with the tests
// (LOCPATH); the C locale, POSIX and C.UTF-8 are the C library's own.
namespace {

struct LocaleCase
{
    const char *name;
    std::vector<std::string> environment; // LC_ALL, LC_CTYPE or LANG
    std::string typed; // a length as typed in the locale's character set
    std::string refusal; // standard error, byte for byte
    std::vector<std::string> helpParts;
    bool ascii; // nothing beyond ASCII in any text
};

void PrintTo(const LocaleCase &c, std::ostream *os)
{
    *os << c.name;
}

const std::string utf8Refusal = "passwortgenerator-cli: Ungültige Länge „zwölf“: erwartet wird eine ganze Zahl von 3 "
                                "bis 20. Siehe „passwortgenerator-cli --help“.\n";
const std::string latinRefusal = "passwortgenerator-cli: Ung\xfcltige L\xe4nge \"zw\xf6lf\": erwartet wird eine ganze "
                                 "Zahl von 3 bis 20. Siehe \"passwortgenerator-cli --help\".\n";
const std::string asciiRefusal = "passwortgenerator-cli: Ungueltige Laenge \"zw?lf\": erwartet wird eine ganze Zahl "
                                 "von 3 bis 20. Siehe \"passwortgenerator-cli --help\".\n";
const std::vector<std::string> utf8Help = {"Gibt Passwörter aus", ", groß aus, "};
const std::vector<std::string> latinHelp = {"Gibt Passw\xf6rter aus", ", gro\xdf aus, "};
const std::vector<std::string> asciiHelp = {"Gibt Passwoerter aus", ", gross aus, "};

class TerminalCharset : public ::testing::TestWithParam<LocaleCase>
{
protected:
    Finished run(const std::vector<std::string> &arguments) const
    {
        std::vector<std::string> changes{"LC_ALL",
                                         "LC_CTYPE",
                                         "LANG",
                                         "LANGUAGE",
                                         std::string("LOCPATH=") + PWGEN_TEST_LOCALES,
                                         "XDG_CONFIG_HOME=" + m_config.path.string()};
        changes.insert(changes.end(), GetParam().environment.begin(), GetParam().environment.end());
        std::vector<std::string> command{CLI_PROGRAM};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runProcess(command, environmentWith(changes));
    }

    ScratchFolder m_config;
};

bool onlyAscii(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST_P(TerminalCharset, WritesTheProgramsGermanInIt)
{
    const LocaleCase &c = GetParam();
    const Finished refused = run({"--laenge", c.typed});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, c.refusal);

    const Finished help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const std::string &part : c.helpParts)
        EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
    const Finished version = run({"--version"});
    if (c.ascii) {
        EXPECT_TRUE(onlyAscii(help.out)) << help.out;
        EXPECT_TRUE(onlyAscii(version.out)) << version.out;
    }
    // No UTF-8 shown as two Latin-1 signs ("UngÃ¼ltige").
    if (c.refusal == latinRefusal) {
        EXPECT_EQ(help.out.find('\xc3'), std::string::npos) << help.out;
        EXPECT_EQ(version.out.find('\xc3'), std::string::npos) << version.out;
    }
}

TEST_P(TerminalCharset, LeavesThePasswordsAsTheyAre)
{
    const Finished passwords = run({"-n", "50", "-l", "20", "-z", "2", "-sg"});
    EXPECT_EQ(passwords.exitCode, 0);
    EXPECT_TRUE(passwords.err.empty()) << passwords.err;
    const std::regex pattern = passwordPattern(PasswordRecipe{20, 2, true, true, false});
    std::size_t lines = 0;
    for (std::size_t from = 0; from < passwords.out.size(); ++lines) {
        const std::size_t end = passwords.out.find('\n', from);
        ASSERT_NE(end, std::string::npos);
        EXPECT_TRUE(std::regex_match(passwords.out.substr(from, end - from), pattern));
        from = end + 1;
    }
    EXPECT_EQ(lines, 50u);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TerminalCharset,
    ::testing::Values(
        LocaleCase{"C", {"LC_ALL=C"}, "zw\xf6lf", asciiRefusal, asciiHelp, true},
        LocaleCase{"Posix", {"LC_ALL=POSIX"}, "zw\xf6lf", asciiRefusal, asciiHelp, true},
        LocaleCase{"NoLocaleSet", {}, "zw\xf6lf", asciiRefusal, asciiHelp, true},
        // A locale that is not there is the C locale.
        LocaleCase{"MissingLocale", {"LC_ALL=de_AT.ISO-8859-1"}, "zw\xf6lf", asciiRefusal, asciiHelp, true},
        LocaleCase{"CUtf8", {"LC_ALL=C.UTF-8"}, "zwölf", utf8Refusal, utf8Help, false},
        LocaleCase{"GermanUtf8", {"LANG=de_DE.UTF-8"}, "zwölf", utf8Refusal, utf8Help, false},
        LocaleCase{"Latin1", {"LC_ALL=de_DE.ISO-8859-1"}, "zw\xf6lf", latinRefusal, latinHelp, false},
        LocaleCase{"Latin1ByLang", {"LANG=de_DE.ISO-8859-1"}, "zw\xf6lf", latinRefusal, latinHelp, false},
        LocaleCase{"Latin1ByCharacterType",
                   {"LANG=C.UTF-8", "LC_CTYPE=de_DE.ISO-8859-1"},
                   "zw\xf6lf",
                   latinRefusal,
                   latinHelp,
                   false},
        LocaleCase{"Latin9", {"LC_ALL=de_DE.ISO-8859-15@euro"}, "zw\xf6lf", latinRefusal, latinHelp, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
