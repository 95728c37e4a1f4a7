#include "PasswordPattern.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

// The real passwortgenerator-cli, run with a configuration folder of its own.
namespace {

struct Finished
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;
};

class CliProcess : public ::testing::Test
{
protected:
    QString storePath() const { return m_config.filePath(QStringLiteral("Korvel/vostraline.reg")); }

    void writeStore(const QByteArray &values) const
    {
        ASSERT_TRUE(QDir(m_config.path()).mkpath(QStringLiteral("Korvel")));
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n");
        file.write(values);
    }

    void setUpProcess(QProcess &process, const QStringList &arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(CLI_PROGRAM));
        process.setArguments(arguments);
    }

    Finished run(const QStringList &arguments) const
    {
        QProcess process;
        setUpProcess(process, arguments);
        process.start();
        Finished result;
        if (!process.waitForFinished(60'000))
            return result;
        result.exitCode = process.exitCode();
        result.exitStatus = process.exitStatus();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    QTemporaryDir m_config;
};

QList<QByteArray> linesOf(const QByteArray &out)
{
    QList<QByteArray> lines = out.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void expectShape(const QByteArray &out, const PasswordRecipe &recipe, qsizetype count)
{
    const QList<QByteArray> lines = linesOf(out);
    ASSERT_EQ(lines.size(), count);
    const QRegularExpression pattern = passwordPattern(recipe);
    for (const QByteArray &line : lines)
        ASSERT_TRUE(pattern.match(QString::fromLatin1(line)).hasMatch()) << line.toStdString();
}

TEST_F(CliProcess, PrintsPasswordsOfTheAskedShape)
{
    const Finished plain = run({});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_TRUE(plain.err.isEmpty()) << plain.err.toStdString();
    expectShape(plain.out, PasswordRecipe{}, 1);

    const Finished rich = run({"--laenge", "20", "-z", "5", "-sga", "--anzahl", "1000"});
    EXPECT_EQ(rich.exitCode, 0);
    expectShape(rich.out, PasswordRecipe{20, 5, true, true, true}, 1000);
}

struct RefusedCase
{
    const char *name;
    QStringList arguments;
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
    EXPECT_EQ(result.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.startsWith("passwortgenerator-cli: "));
    EXPECT_TRUE(result.err.contains(GetParam().message)) << result.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    CliProcess, RefusedInput,
    ::testing::Values(RefusedCase{"unknown_option", {"--kein-zahlen"}, "Unbekannte Option"},
                      RefusedCase{"no_number", {"-n", "viele"}, "Ungültige Anzahl „viele“"},
                      RefusedCase{"out_of_range", {"--laenge", "21"}, "Ungültige Länge „21“"},
                      RefusedCase{"digits_above_length", {"-l", "3", "-z", "4"}, "ist größer als die Länge"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliProcess, HelpAndVersionGoToStandardOutput)
{
    const Finished help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.isEmpty());
    EXPECT_TRUE(help.out.startsWith("Aufruf: passwortgenerator-cli [Optionen]")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--keine-zahlen-vorne"));
    EXPECT_TRUE(help.out.contains("Passwörter"));

    const Finished version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^passwortgenerator-cli \\(Passwortgenerator\\) \\d+\\.\\d+\\.\\d+\n"
                                                  "Copyright \\(C\\) 20\\d\\d .+\nLizenz GPLv3\\+: .+\n.+\n"
                                                  "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig\\.\n$"))
                    .match(QString::fromUtf8(version.out))
                    .hasMatch())
        << version.out.toStdString();
}

// `passwortgenerator-cli --anzahl 1000000000000 | head -1`
TEST_F(CliProcess, AClosedOutputEndsItAtOnceAndQuietly)
{
    QProcess cli;
    QProcess head;
    setUpProcess(cli, {"--anzahl", "1000000000000"});
    cli.setStandardOutputProcess(&head);
    head.start(QStringLiteral("head"), {QStringLiteral("-n"), QStringLiteral("1")});
    cli.start();
    ASSERT_TRUE(head.waitForFinished(60'000));
    expectShape(head.readAllStandardOutput(), PasswordRecipe{}, 1);
    // A million million lines: only stopping at the closed pipe finishes in time.
    ASSERT_TRUE(cli.waitForFinished(60'000));
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_TRUE(cli.readAllStandardError().isEmpty());
}

TEST_F(CliProcess, TheStoreGivesTheDefaultsAndOptionsOverrideThem)
{
    writeStore("\"Laenge\"=dword:0000000c\n\"zahlen\"=dword:00000003\n\"Anzahl\"=dword:00000004\n"
               "\"Sonderzeichen\"=dword:00000001\n\"GrosserAnfang\"=dword:00000001\n"
               "\"zahlAnfang\"=dword:00000000\n");
    const Finished stored = run({});
    EXPECT_EQ(stored.exitCode, 0);
    EXPECT_TRUE(stored.err.isEmpty()) << stored.err.toStdString();
    expectShape(stored.out, PasswordRecipe{12, 3, true, true, false}, 4);

    const Finished overridden = run({"-n", "2", "--kein-gross", "--zahlen-vorne"});
    expectShape(overridden.out, PasswordRecipe{12, 3, true, false, true}, 2);
}

TEST_F(CliProcess, AFaultyValueWarnsAndKeepsTheValuesBeforeIt)
{
    writeStore("\"Laenge\"=dword:0000000c\n\"zahlen\"=\"x\"\n");
    const QByteArray before = [this] {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const Finished result = run({"-n", "3"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err.count('\n'), 1);
    EXPECT_TRUE(result.err.startsWith("passwortgenerator-cli: Warnung: ")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("'zahlen'"));
    expectShape(result.out, PasswordRecipe{12}, 3); // the length before the fault, as in the window

    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before); // read only: left as it was
}

// The version needs no store; the help shows what a run would use, and warns about nothing.
TEST_F(CliProcess, HelpShowsTheValuesInUseAndVersionLeavesTheStoreAlone)
{
    writeStore("\"Laenge\"=dword:00000003\n\"zahlen\"=dword:00000005\n\"Anzahl\"=dword:00001388\n"
               "\"Sonderzeichen\"=dword:00000000\n\"GrosserAnfang\"=dword:00000000\n"
               "\"zahlAnfang\"=\"x\"\n");
    const Finished help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains("derzeit: Länge 3, Ziffern 1, Anzahl 3000,")) << help.out.toStdString();

    const Finished version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.err.isEmpty()) << version.err.toStdString();

    const Finished passwords = run({"-n", "2"});
    EXPECT_TRUE(passwords.err.contains("'zahlAnfang'")) << passwords.err.toStdString();
    expectShape(passwords.out, PasswordRecipe{3, 1}, 2);
}

TEST_F(CliProcess, NeverCreatesTheStore)
{
    for (const QStringList &arguments :
         {QStringList{}, QStringList{"-l", "12", "-s"}, QStringList{"--help"}, QStringList{"-l", "1"}})
        run(arguments);
    EXPECT_TRUE(QDir(m_config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace

// The descriptors it starts with: a closed one is no place for passwords, and
// a write that fails (a full disk) is an error also for help and version.
struct Descriptors
{
    const char *name;
    const char *redirection; // for the shell that starts the program
    QStringList arguments;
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
    QTemporaryDir scratch;
    const QString outFile = scratch.filePath(QStringLiteral("aus"));
    QProcess shell;
    setUpProcess(shell, {});
    shell.setProgram(QStringLiteral("/bin/sh"));
    // The program's output goes to a file unless the redirection says otherwise.
    shell.setArguments(QStringList{QStringLiteral("-c"),
                                   QStringLiteral("exec \"$0\" \"$@\" >\"$AUS\" %1").arg(QLatin1String(d.redirection)),
                                   QStringLiteral(CLI_PROGRAM)}
                       + d.arguments);
    QProcessEnvironment environment = shell.processEnvironment();
    environment.insert(QStringLiteral("AUS"), outFile);
    shell.setProcessEnvironment(environment);
    shell.start();
    ASSERT_TRUE(shell.waitForFinished(60'000));
    EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(shell.exitCode(), d.exitCode);
    const QByteArray err = shell.readAllStandardError();
    if (d.exitCode != 0) {
        EXPECT_TRUE(err.startsWith("passwortgenerator-cli: Die Ausgabe ist nicht schreibbar")) << err.toStdString();
    }
    if (d.passwordOut) {
        QFile out(outFile);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        expectShape(out.readAll(), PasswordRecipe{}, 2);
    }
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
// FIFO or reading /dev/zero without end, each run waited for a bounded time.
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
    ASSERT_TRUE(QDir(m_config.path()).mkpath(QStringLiteral("Korvel")));
    const QByteArray name = QFile::encodeName(storePath());
    switch (c.kind) {
    case 0:
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        break;
    case 1:
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), storePath()));
        break;
    case 2:
        ASSERT_TRUE(QDir().mkdir(storePath()));
        break;
    default:
        ASSERT_TRUE(QFile::link(QStringLiteral("nirgends.reg"), storePath()));
        break;
    }
    QProcess cli;
    setUpProcess(cli, {"--anzahl", "2"});
    cli.start();
    if (!cli.waitForFinished(20'000)) {
        cli.kill();
        cli.waitForFinished();
        FAIL() << "the read hangs";
    }
    EXPECT_EQ(cli.exitCode(), 0);
    expectShape(cli.readAllStandardOutput(), PasswordRecipe{}, 2);
    const QByteArray err = cli.readAllStandardError();
    EXPECT_EQ(err.contains("nicht lesbar"), c.warns) << err.toStdString();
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
    QProcess cli;
    setUpProcess(cli, {"--anzahl", "1000000000000"});
    if (::geteuid() == 0) {
        cli.setArguments(QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                     QStringLiteral("--clear-groups"), QStringLiteral(CLI_PROGRAM)}
                         + cli.arguments());
        cli.setProgram(QStringLiteral("setpriv"));
    }
    cli.start();
    // Once output comes, it runs and blocks on the full pipe that nobody reads.
    ASSERT_TRUE(cli.waitForReadyRead(60'000)) << cli.readAllStandardError().toStdString();
    const QString proc = QStringLiteral("/proc/%1").arg(cli.processId());
    QFile limits(proc + QStringLiteral("/limits"));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const QByteArray table = limits.readAll();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("Max core file size +0 +0 ")).match(QString::fromLatin1(table)).hasMatch())
        << table.toStdString();
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(proc + QStringLiteral("/status")).constData(), &status), 0);
    EXPECT_EQ(status.st_uid, 0u);
    cli.kill();
    ASSERT_TRUE(cli.waitForFinished(60'000));
}
