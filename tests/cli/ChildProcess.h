#pragma once

// Starting the real program as a process, with the standard streams the test
// chooses, and reading what it writes. POSIX.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

// The test's own environment with some variables set anew ("NAME=value") or taken out ("NAME").
inline std::vector<std::string> environmentWith(const std::vector<std::string> &changes)
{
    std::vector<std::string> environment;
    const auto nameOf = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
    for (char **entry = environ; *entry; ++entry) {
        const std::string name = nameOf(*entry);
        bool changed = false;
        for (const std::string &change : changes)
            changed = changed || nameOf(change) == name;
        if (!changed)
            environment.emplace_back(*entry);
    }
    for (const std::string &change : changes) {
        if (change.find('=') != std::string::npos)
            environment.push_back(change);
    }
    return environment;
}

// Starts the program; each stream is the descriptor given, or the test's own for -1.
inline pid_t startProcess(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
                          int input, int output, int errors)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int streams[] = {input, output, errors};
    for (int fd = 0; fd < 3; ++fd) {
        if (streams[fd] >= 0)
            posix_spawn_file_actions_adddup2(&actions, streams[fd], fd);
    }
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    envp.reserve(environment.size() + 1);
    for (const std::string &entry : environment)
        envp.push_back(const_cast<char *>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

struct Pipe
{
    int read = -1;
    int write = -1;

    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0)
            read = fds[0], write = fds[1];
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;

    void closeRead()
    {
        if (read >= 0)
            ::close(read);
        read = -1;
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
};

struct Finished
{
    bool exited = false; // ended by exit(), not by a signal or the bound
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Reads both pipes to their end, within the bound (milliseconds) for a program that hangs; true when both ended.
inline bool readToTheEnd(int out, int err, std::string &outText, std::string &errText, int boundMs = 60'000)
{
    pollfd fds[] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string *texts[] = {&outText, &errText};
    int open = (out >= 0) + (err >= 0);
    if (out < 0)
        fds[0].fd = -1;
    if (err < 0)
        fds[1].fd = -1;
    while (open > 0) {
        const int ready = ::poll(fds, 2, boundMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, std::size_t(got));
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    return true;
}

// Waits for the end of a process whose output has ended (or kills it first).
inline void reap(pid_t pid, Finished &result, bool kill = false)
{
    if (kill)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.exited = !kill && WIFEXITED(status);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program to its end, standard input the null device, and returns what it wrote.
inline Finished runProcess(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
                           int boundMs = 60'000)
{
    Finished result;
    Pipe out;
    Pipe err;
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = startProcess(arguments, environment, null, out.write, err.write);
    ::close(null);
    out.closeWrite();
    err.closeWrite();
    if (pid < 0) {
        ADD_FAILURE() << "could not start " << arguments.front();
        return result;
    }
    const bool ended = readToTheEnd(out.read, err.read, result.out, result.err, boundMs);
    if (!ended)
        ADD_FAILURE() << arguments.front() << " still runs after " << boundMs << " ms";
    reap(pid, result, !ended);
    return result;
}
