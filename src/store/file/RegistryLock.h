#pragma once

#include <string>

// The lock beside the store that lets one writer at a time change it.
//
// The lock is a regular file at the lock path whose maker holds flock() on it
// while it lives. Whether anyone holds it is the kernel's answer, which no
// process outlives: a lock file that nobody has flock()ed was left by a process
// that ended (or has not flock()ed it yet, which its maker notices, see
// tryLock), so it never blocks a writer, whatever its age or content; clocks
// jump, and a file's date says nothing about its holder. What is found at the
// lock path is never opened in a way that can block or read without end: a
// FIFO, a device, a directory or a link there counts as a lock held by someone
// else.
class RegistryLock
{
public:
    explicit RegistryLock(std::string path);
    ~RegistryLock();
    RegistryLock(const RegistryLock &) = delete;
    RegistryLock &operator=(const RegistryLock &) = delete;

    // Tries until timeoutMs have passed; false when the lock stays taken or
    // cannot be made.
    bool lock(int timeoutMs);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }

private:
    enum class Attempt { Locked, Freed, Taken, Failed };
    Attempt tryLock();
    bool removeIfStale();

    std::string m_path;
    int m_fd = -1;
};
