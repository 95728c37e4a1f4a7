#include "ChildProcess.h"
#include "PasswordPattern.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>

#include <sys/stat.h>
#include <unistd.h>

// The real passwortgenerator-cli, run with a configuration folder of its own.
namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

std::size_t linesIn(const std::string &text)
{
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

class CliProcess : public ::testing::Test
{
protected:
    fs::path storePath() const { return m_config.path / "Korvel" / "vostraline.reg"; }

    void writeStore(const std::string &values) const
    {
        fs::create_directories(storePath().parent_path());
        std::ofstream file(storePath(), std::ios::binary);
        file << "Windows Registry Editor Version 5.00\n\n"
                "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
             << values;
        ASSERT_TRUE(file.good());
    }

    std::vector<std::string> environment(std::vector<std::string> changes = {}) const
    {
        changes.push_back("XDG_CONFIG_HOME=" + m_config.path.string());
        return environmentWith(changes);
    }

    static std::vector<std::string> command(const std::vector<std::string> &arguments)
    {
        std::vector<std::string> all{CLI_PROGRAM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }

    Finished run(const std::vector<std::string> &arguments) const
    {
        return runProcess(command(arguments), environment());
    }

    ScratchFolder m_config;
};

std::vector<std::string> linesOf(const std::string &out)
{
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < out.size();) {
        const std::size_t end = std::min(out.find('\n', from), out.size());
        lines.push_back(out.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

void expectShape(const std::string &out, const PasswordRecipe &recipe, std::size_t count)
{
    const std::vector<std::string> lines = linesOf(out);
    ASSERT_EQ(lines.size(), count);
    const std::regex pattern = passwordPattern(recipe);
    for (const std::string &line : lines)
        ASSERT_TRUE(std::regex_match(line, pattern)) << line;
}

TEST_F(CliProcess, PrintsPasswordsOfTheAskedShape)
{
    const Finished plain = run({});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_TRUE(plain.err.empty()) << plain.err;
    expectShape(plain.out, PasswordRecipe{}, 1);

    const Finished rich = run({"--laenge", "20", "-z", "5", "-sga", "--anzahl", "1000"});
    EXPECT_EQ(rich.exitCode, 0);
    expectShape(rich.out, PasswordRecipe{20, 5, true, true, true}, 1000);
}

struct RefusedCase
{
    const char *name;
    std::vector<std::string> arguments;
    const char *message;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedInput : public CliProcess, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedInput, EndsWithExitCode2AndOneGermanLine)
{
    const Finished result = run(GetParam().arguments);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(linesIn(result.err), 1u) << result.err;
    EXPECT_TRUE(result.err.starts_with("passwortgenerator-cli: "));
    EXPECT_TRUE(contains(result.err, GetParam().message)) << result.err;
    EXPECT_TRUE(result.err.ends_with(" Siehe „passwortgenerator-cli --help“.\n")) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    CliProcess, RefusedInput,
    ::testing::Values(RefusedCase{"unknown_option", {"--kein-zahlen"}, "Unbekannte Option „--kein-zahlen“."},
                      RefusedCase{"ambiguous_option", {"--kein"}, "Mehrdeutige Option „--kein“: möglich sind"},
                      RefusedCase{"missing_value", {"-n"}, "Fehlender Wert nach „-n“."},
                      RefusedCase{"no_number", {"-n", "viele"}, "Ungültige Anzahl „viele“"},
                      RefusedCase{"out_of_range", {"--laenge", "21"}, "Ungültige Länge „21“"},
                      RefusedCase{"digits_above_length", {"-l", "3", "-z", "4"}, "ist größer als die Länge"},
                      RefusedCase{"stray_argument", {"-s", "acht"}, "Unerwartetes Argument „acht“."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliProcess, HelpAndVersionGoToStandardOutput)
{
    const Finished help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.empty());
    EXPECT_TRUE(help.out.starts_with("Aufruf: passwortgenerator-cli [Optionen]\n")) << help.out;
    EXPECT_TRUE(contains(help.out, "--keine-zahlen-vorne"));
    EXPECT_TRUE(contains(help.out, "Passwörter"));

    const Finished version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(std::regex_match(version.out,
                                 std::regex("passwortgenerator-cli \\(Passwortgenerator\\) \\d+\\.\\d+\\.\\d+\n"
                                            "Copyright \\(C\\) 20\\d\\d .+\nLizenz GPLv3\\+: .+\n.+\n"
                                            "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig\\.\n")))
        << version.out;
}

// `passwortgenerator-cli --anzahl 1000000000000 | head -1`
TEST_F(CliProcess, AClosedOutputEndsItAtOnceAndQuietly)
{
    Pipe between;
    Pipe headOut;
    Pipe cliErr;
    const pid_t head = startProcess({"head", "-n", "1"}, environment(), between.read, headOut.write, -1);
    const pid_t cli =
        startProcess(command({"--anzahl", "1000000000000"}), environment(), -1, between.write, cliErr.write);
    between.closeRead();
    between.closeWrite();
    headOut.closeWrite();
    cliErr.closeWrite();
    ASSERT_GT(head, 0);
    ASSERT_GT(cli, 0);
    // A million million lines: only stopping at the closed pipe ends the error stream in time.
    std::string out;
    std::string err;
    ASSERT_TRUE(readToTheEnd(headOut.read, cliErr.read, out, err));
    expectShape(out, PasswordRecipe{}, 1);
    Finished cliEnd;
    Finished headEnd;
    reap(cli, cliEnd);
    reap(head, headEnd);
    EXPECT_TRUE(cliEnd.exited);
    EXPECT_EQ(cliEnd.exitCode, 0);
    EXPECT_TRUE(err.empty()) << err;
}

TEST_F(CliProcess, TheStoreGivesTheDefaultsAndOptionsOverrideThem)
{
    writeStore("\"Laenge\"=dword:0000000c\n\"zahlen\"=dword:00000003\n\"Anzahl\"=dword:00000004\n"
               "\"Sonderzeichen\"=dword:00000001\n\"GrosserAnfang\"=dword:00000001\n"
               "\"zahlAnfang\"=dword:00000000\n");
    const Finished stored = run({});
    EXPECT_EQ(stored.exitCode, 0);
    EXPECT_TRUE(stored.err.empty()) << stored.err;
    expectShape(stored.out, PasswordRecipe{12, 3, true, true, false}, 4);

    const Finished overridden = run({"-n", "2", "--kein-gross", "--zahlen-vorne"});
    expectShape(overridden.out, PasswordRecipe{12, 3, true, false, true}, 2);
}

TEST_F(CliProcess, AFaultyValueWarnsAndKeepsTheValuesBeforeIt)
{
    writeStore("\"Laenge\"=dword:0000000c\n\"zahlen\"=\"x\"\n");
    const std::string before = contentsOf(storePath());
    const Finished result = run({"-n", "3"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(linesIn(result.err), 1u);
    EXPECT_TRUE(result.err.starts_with("passwortgenerator-cli: Warnung: ")) << result.err;
    EXPECT_TRUE(contains(result.err, "'zahlen'"));
    expectShape(result.out, PasswordRecipe{12}, 3); // the length before the fault, as in the window
    EXPECT_EQ(contentsOf(storePath()), before); // read only: left as it was
}

// The version needs no store; the help shows what a run would use, and says
// why as a run does.
TEST_F(CliProcess, HelpShowsTheValuesInUseAndVersionLeavesTheStoreAlone)
{
    writeStore("\"Laenge\"=dword:00000003\n\"zahlen\"=dword:00000005\n\"Anzahl\"=dword:00001388\n"
               "\"Sonderzeichen\"=dword:00000000\n\"GrosserAnfang\"=dword:00000000\n"
               "\"zahlAnfang\"=\"x\"\n");
    const Finished passwords = run({"-n", "2"});
    EXPECT_TRUE(contains(passwords.err, "'zahlAnfang'")) << passwords.err;
    expectShape(passwords.out, PasswordRecipe{3, 1}, 2);

    const Finished help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(contains(help.out, "derzeit: Länge 3, Ziffern 1, Anzahl 3000,")) << help.out;
    EXPECT_EQ(help.err, passwords.err);

    const Finished version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.err.empty()) << version.err;
}

TEST_F(CliProcess, NeverCreatesTheStore)
{
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{}, {"-l", "12", "-s"}, {"--help"}, {"-l", "1"}})
        run(arguments);
    EXPECT_TRUE(fs::is_empty(m_config.path));
}

// The descriptors it starts with: a closed one is no place for passwords, and
// a write that fails (a full disk) is an error also for help and version.
struct Descriptors
{
    const char *name;
    const char *redirection; // for the shell that starts the program
    std::vector<std::string> arguments;
    int exitCode;
    bool passwordOut;
};

void PrintTo(const Descriptors &d, std::ostream *os)
{
    *os << d.name;
}

class CliDescriptors : public CliProcess, public ::testing::WithParamInterface<Descriptors>
{
};

TEST_P(CliDescriptors, ClosedOrFullOutputIsAnError)
{
    const Descriptors &d = GetParam();
    ScratchFolder scratch;
    const fs::path outFile = scratch.path / "aus";
    // The program's output goes to a file unless the redirection says otherwise.
    std::vector<std::string> shell{"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" >\"$AUS\" ") + d.redirection,
                                   CLI_PROGRAM};
    shell.insert(shell.end(), d.arguments.begin(), d.arguments.end());
    std::vector<std::string> changes{"AUS=" + outFile.string()};
    const Finished result = runProcess(shell, environment(changes));
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, d.exitCode);
    if (d.exitCode != 0) {
        EXPECT_TRUE(result.err.starts_with("passwortgenerator-cli: Die Ausgabe ist nicht schreibbar")) << result.err;
    }
    if (d.passwordOut)
        expectShape(contentsOf(outFile), PasswordRecipe{}, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliDescriptors,
                         ::testing::Values(Descriptors{"StdoutClosed", ">&-", {"--anzahl", "2"}, 1, false},
                                           Descriptors{"StdoutClosedForHelp", ">&-", {"--help"}, 1, false},
                                           Descriptors{"StdoutClosedForVersion", ">&-", {"--version"}, 1, false},
                                           Descriptors{"HelpToAFullDisk", ">/dev/full", {"--help"}, 1, false},
                                           Descriptors{"VersionToAFullDisk", ">/dev/full", {"--version"}, 1, false},
                                           Descriptors{
                                               "PasswordsToAFullDisk", ">/dev/full", {"--anzahl", "2"}, 1, false},
                                           Descriptors{"InputAndErrorsClosed", "<&- 2>&-", {"--anzahl", "2"}, 0, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Something other than a store at the store's place: read without blocking on a
// FIFO or reading /dev/zero without end, each run bounded.
struct StorePlaceCase
{
    const char *name;
    int kind; // 0 FIFO, 1 link to /dev/zero, 2 directory, 3 dangling link
    bool warns;
};

void PrintTo(const StorePlaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class CliStorePlace : public CliProcess, public ::testing::WithParamInterface<StorePlaceCase>
{
};

TEST_P(CliStorePlace, ReadsWithoutHangingAndUsesTheInitialValues)
{
    const StorePlaceCase &c = GetParam();
    fs::create_directories(storePath().parent_path());
    switch (c.kind) {
    case 0:
        ASSERT_EQ(::mkfifo(storePath().c_str(), 0600), 0);
        break;
    case 1:
        fs::create_symlink("/dev/zero", storePath());
        break;
    case 2:
        fs::create_directory(storePath());
        break;
    default:
        fs::create_symlink("nirgends.reg", storePath());
        break;
    }
    const Finished result = runProcess(command({"--anzahl", "2"}), environment(), 20'000);
    ASSERT_TRUE(result.exited) << "the read hangs";
    EXPECT_EQ(result.exitCode, 0);
    expectShape(result.out, PasswordRecipe{}, 2);
    EXPECT_EQ(contains(result.err, "nicht lesbar"), c.warns) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Things, CliStorePlace,
                         ::testing::Values(StorePlaceCase{"Fifo", 0, true}, StorePlaceCase{"DeviceLink", 1, true},
                                           StorePlaceCase{"Directory", 2, true},
                                           StorePlaceCase{"DanglingLink", 3, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// No core file and no other process of the user may read the passwords: the
// program's /proc files (not its directory) belong to root once it is not dumpable. Run as
// another user than root, so that the owner tells.
TEST_F(CliProcess, RunsWithoutCoreDumps)
{
    std::vector<std::string> arguments = command({"--anzahl", "1000000000000"});
    if (::geteuid() == 0)
        arguments.insert(arguments.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    Pipe out;
    Pipe err;
    const pid_t pid = startProcess(arguments, environment(), -1, out.write, err.write);
    out.closeWrite();
    err.closeWrite();
    ASSERT_GT(pid, 0);
    // Once output comes, it runs and blocks on the full pipe that nobody reads.
    pollfd ready{out.read, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 60'000), 1);
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string table = contentsOf(proc + "/limits");
    EXPECT_TRUE(std::regex_search(table, std::regex("Max core file size +0 +0 "))) << table;
    struct stat status
    {
    };
    EXPECT_EQ(::stat((proc + "/status").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 0u);
    Finished ended;
    reap(pid, ended, true);
}

} // namespace
