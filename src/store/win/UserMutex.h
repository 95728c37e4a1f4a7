#pragma once

#include <string>

// A mutex shared by every process of the current user, across sessions: one
// save of the settings at a time. Held by the thread that locks it.
class UserMutex
{
public:
    // How long a save waits for another instance's save to end.
    static constexpr int TimeoutMs = 3000;

    explicit UserMutex(std::wstring name = defaultName());
    ~UserMutex();
    UserMutex(const UserMutex &) = delete;
    UserMutex &operator=(const UserMutex &) = delete;

    // "Global\Korvel.vostraline.<the user's SID>"; empty when the SID is unknown.
    static std::wstring defaultName();

    // False when the mutex stays taken for timeoutMs or cannot be made.
    bool lock(int timeoutMs);
    void unlock();
    bool isLocked() const { return m_handle != nullptr; }

private:
    std::wstring m_name;
    void *m_handle = nullptr; // a HANDLE while the mutex is held
};
