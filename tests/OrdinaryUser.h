#pragma once

#include "ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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

// For a test program's main(), before anything else: becomes nobody when the
// program was started by runThisProgram().
inline bool becomeIfAsked()
{
    return !std::getenv(Variable) || become();
}

// Runs this test program again with `arguments` (say, one case of it) as an
// ordinary user. The new process gives up root in its main(), before it
// touches a file; so nobody needs to reach the program. Returns whether the
// run passed; `output` gets what it printed.
inline bool runThisProgram(const std::vector<std::string> &arguments, std::string *output)
{
    std::vector<std::string> command{std::filesystem::read_symlink("/proc/self/exe").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ChildRun run = runChild(command, {std::string(Variable) + "=1"});
    *output = run.output + run.errors;
    return run.exitCode == 0;
}

// Runs `body` in a forked child that has handed `tree` (the case's scratch
// directory) over to nobody and become nobody, and waits at most a minute.
// `body` makes its checks as usual, the child printing any that fail, and
// returns whether they all held. Only for a program that runs one thread:
// a fork keeps only the calling thread, and a lock another thread held stays
// locked in the child for good.
inline bool run(const std::string &tree, const std::function<bool()> &body)
{
    namespace fs = std::filesystem;
    if (::geteuid() != 0) {
        body();
        return true; // the checks have reported for themselves
    }
    std::error_code error;
    if (std::distance(fs::directory_iterator("/proc/self/task", error), fs::directory_iterator()) != 1) {
        std::fprintf(stderr, "more than one thread runs: no fork; run the case with runThisProgram()\n");
        return false;
    }
    const passwd *nobody = ::getpwnam("nobody");
    const group *nogroup = ::getgrnam("nogroup");
    if (!nobody || !nogroup)
        return false;
    bool handedOver = ::lchown(tree.c_str(), nobody->pw_uid, nogroup->gr_gid) == 0;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(tree, error))
        handedOver = ::lchown(entry.path().c_str(), nobody->pw_uid, nogroup->gr_gid) == 0 && handedOver;
    if (!handedOver || error) {
        std::fprintf(stderr, "could not hand %s over to nobody\n", tree.c_str());
        return false;
    }

    std::fflush(nullptr); // nothing buffered may be printed twice
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (!become())
            ::_exit(3);
        if (::access(tree.c_str(), R_OK | W_OK | X_OK) != 0) {
            std::fprintf(stderr, "nobody cannot reach %s\n", tree.c_str());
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
