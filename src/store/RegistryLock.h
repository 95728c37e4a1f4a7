#pragma once

#include <QString>

// The lock beside the store that lets one writer at a time change it.
//
// It keeps to the lock file protocol of QLockFile, Qt's own lock, so that a Qt
// program guarding the store with a QLockFile on the same path and this lock keep
// each other out: the lock is a regular file at the lock path whose maker holds
// flock() on it while it lives. Unlike
// QLockFile it never opens what it finds there in a way that can block or read
// without end: a FIFO, a device, a directory or a link at the lock path counts
// as a lock held by someone else.
class RegistryLock
{
public:
    explicit RegistryLock(QString path);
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

    QString m_path;
    int m_fd = -1;
};
