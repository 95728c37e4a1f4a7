#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// Another program, started with this process's environment and `environment`
// ("NAME=value") over it; its standard input, output and error are pipes of
// this process. Killed and waited for when it is still running at the end.
class ChildProcess
{
public:
    explicit ChildProcess(const std::vector<std::string> &arguments, const std::vector<std::string> &environment = {})
    {
        std::vector<std::string> variables = environment;
        for (char **entry = environ; *entry; ++entry) {
            const std::string_view variable = *entry;
            const std::string_view name = variable.substr(0, variable.find('=') + 1);
            bool overridden = false;
            for (const std::string &given : environment)
                overridden = overridden || std::string_view(given).starts_with(name);
            if (!overridden)
                variables.emplace_back(variable);
        }
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (std::string &variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        int input[2], output[2], errors[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
        m_started = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        ::close(errors[1]);
        m_input = input[1];
        m_output = output[0];
        m_errors = errors[0];
    }
    ~ChildProcess()
    {
        if (isRunning()) {
            kill(SIGKILL);
            wait();
        }
        closeInput();
        for (int fd : {m_output, m_errors}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const { return m_started; }
    pid_t pid() const { return m_pid; }

    bool write(std::string_view data)
    {
        while (!data.empty()) {
            const ssize_t n = ::write(m_input, data.data(), data.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data.remove_prefix(std::size_t(n));
        }
        return true;
    }
    void closeInput()
    {
        if (m_input >= 0)
            ::close(m_input);
        m_input = -1;
    }

    // The next line it prints (without its line end), waiting for it; none once
    // its output has ended.
    std::optional<std::string> readLine()
    {
        for (;;) {
            const std::size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            if (!readMore(m_output, m_buffer)) {
                if (m_buffer.empty())
                    return std::nullopt;
                return std::exchange(m_buffer, {});
            }
        }
    }
    // All it prints from here to the end of its output.
    std::string readOutput()
    {
        while (readMore(m_output, m_buffer)) {}
        return std::exchange(m_buffer, {});
    }
    // What it printed on its standard error, once it has ended.
    std::string readErrors()
    {
        std::string errors;
        while (readMore(m_errors, errors)) {}
        return errors;
    }

    bool isRunning()
    {
        if (!m_started || m_reaped)
            return false;
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid)
            reaped(status);
        return !m_reaped;
    }
    void wait()
    {
        if (!m_started || m_reaped)
            return;
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
        reaped(status);
    }
    // Waits for the end, at most `limit` (a bound for a program that hangs, not
    // a wait for anything it does); false when it still runs then.
    bool waitAtMost(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (isRunning()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    void kill(int signal) const { ::kill(m_pid, signal); }

    // Once it has ended: its exit code, -1 when a signal ended it.
    int exitCode() const { return m_exitCode; }
    int signal() const { return m_signal; }

private:
    static bool readMore(int fd, std::string &into)
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            into.append(buffer, std::size_t(n));
            return true;
        }
    }
    void reaped(int status)
    {
        m_reaped = true;
        if (WIFEXITED(status))
            m_exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            m_signal = WTERMSIG(status);
    }

    bool m_started = false;
    bool m_reaped = false;
    pid_t m_pid = 0;
    int m_input = -1;
    int m_output = -1;
    int m_errors = -1;
    int m_exitCode = -1;
    int m_signal = 0;
    std::string m_buffer;
};

// Another program run to its end, with what it printed on its standard output.
struct ChildRun
{
    bool started = false;
    int exitCode = -1; // -1 when it did not exit
    int signal = 0; // the signal that ended it, 0 when it exited
    std::string output;
    std::string errors;
};

inline ChildRun runChild(const std::vector<std::string> &arguments, const std::vector<std::string> &environment = {})
{
    ChildProcess child(arguments, environment);
    child.closeInput();
    ChildRun run;
    run.started = child.started();
    run.output = child.readOutput();
    run.errors = child.readErrors();
    child.wait();
    run.exitCode = child.exitCode();
    run.signal = child.signal();
    return run;
}
