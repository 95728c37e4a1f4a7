#include "store/win/UserMutex.h"

#include <windows.h>

#include <sddl.h>

#include <vector>

namespace {

std::wstring currentUserSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    std::wstring result;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        wchar_t *text = nullptr;
        if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text)) {
            result = text;
            ::LocalFree(text);
        }
    }
    ::CloseHandle(token);
    return result;
}

} // namespace

UserMutex::UserMutex(std::wstring name) : m_name(std::move(name)) {}

UserMutex::~UserMutex()
{
    unlock();
}

std::wstring UserMutex::defaultName()
{
    const std::wstring sid = currentUserSid();
    return sid.empty() ? std::wstring() : L"Global\\Korvel.vostraline." + sid;
}

bool UserMutex::lock(int timeoutMs)
{
    unlock();
    if (m_name.empty())
        return false;
    HANDLE handle = ::CreateMutexW(nullptr, FALSE, m_name.c_str());
    if (!handle)
        return false;
    // An abandoned mutex: its holder ended in the middle of a save; each value
    // it wrote is whole, and this save writes all six again.
    const DWORD waited = ::WaitForSingleObject(handle, DWORD(timeoutMs));
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(handle);
        return false;
    }
    m_handle = handle;
    return true;
}

void UserMutex::unlock()
{
    if (!m_handle)
        return;
    ::ReleaseMutex(static_cast<HANDLE>(m_handle));
    ::CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}
