#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Permissions mean nothing to root, so a case about them runs as an ordinary
// user ("nobody", group "nogroup", no other groups) even when the tests run as
// root, as in CI. As an ordinary user the case simply runs.
namespace OrdinaryUser {

// Set for a test program that is to give up root before anything else.
inline constexpr const char *Variable = "PWGEN_TEST_AS_NOBODY";

// Gives up root for good; false, with a message, when that failed.
inline bool become()
{
    const passwd *nobody = ::getpwnam("nobody");
    const group *nogroup = ::getgrnam("nogroup");
    if (!nobody || !nogroup || ::setgroups(0, nullptr) != 0 || ::setgid(nogroup->gr_gid) != 0
        || ::setuid(nobody->pw_uid) != 0 || ::geteuid() == 0) {
        std::fprintf(stderr, "could not become nobody\n");
        return false;
    }
    return true;
}

// For a test program's main(), before Qt starts: becomes nobody when the
// program was started by runThisProgram().
inline bool becomeIfAsked()
{
    return !qEnvironmentVariableIsSet(Variable) || become();
}

// Runs this test program again with `arguments` (say, one case of it) as an
// ordinary user, and waits at most a minute. The new process gives up root in
// its main(), before it touches a file; so nobody needs to reach the program.
// Returns whether the run passed; `output` gets what it printed.
inline bool runThisProgram(const QStringList &arguments, QByteArray *output)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(Variable), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), arguments);
    const bool finished = run.waitForStarted(10000) && run.waitForFinished(60000);
    if (!finished)
        run.kill();
    run.waitForFinished(10000);
    *output = run.readAll();
    return finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

// Runs `body` in a forked child that has handed `tree` (the case's scratch
// directory) over to nobody and become nobody, and waits at most a minute.
// `body` makes its checks as usual, the child printing any that fail, and
// returns whether they all held. Only for a program that runs one thread:
// a fork keeps only the calling thread, and a lock another thread held stays
// locked in the child for good.
inline bool run(const QString &tree, const std::function<bool()> &body)
{
    if (::geteuid() != 0) {
        body();
        return true; // the checks have reported for themselves
    }
    if (QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() != 1) {
        std::fprintf(stderr, "more than one thread runs: no fork; run the case with runThisProgram()\n");
        return false;
    }
    const passwd *nobody = ::getpwnam("nobody");
    const group *nogroup = ::getgrnam("nogroup");
    if (!nobody || !nogroup)
        return false;
    bool handedOver = ::lchown(QFile::encodeName(tree).constData(), nobody->pw_uid, nogroup->gr_gid) == 0;
    QDirIterator entries(tree, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QByteArray entry = QFile::encodeName(entries.next());
        handedOver = ::lchown(entry.constData(), nobody->pw_uid, nogroup->gr_gid) == 0 && handedOver;
    }
    if (!handedOver) {
        std::fprintf(stderr, "could not hand %s over to nobody\n", qPrintable(tree));
        return false;
    }

    std::fflush(nullptr); // nothing buffered may be printed twice
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (!become())
            ::_exit(3);
        if (::access(QFile::encodeName(tree).constData(), R_OK | W_OK | X_OK) != 0) {
            std::fprintf(stderr, "nobody cannot reach %s\n", qPrintable(tree));
            ::_exit(4);
        }
        const bool passed = body();
        std::fflush(nullptr);
        ::_exit(passed ? 0 : 1); // the parent's objects are the parent's to clean up
    }

    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(60);
    int status = 0;
    pid_t done;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 || (done < 0 && errno == EINTR)) {
        if (steady_clock::now() > deadline) {
            std::fprintf(stderr, "the run as nobody took over 60 s\n");
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    return done == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace OrdinaryUser
