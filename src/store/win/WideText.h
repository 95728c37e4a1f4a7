#pragma once

#include <string>
#include <string_view>

#include <windows.h>

// The store's UTF-8 in the UTF-16 of the Win32 calls, and back.
inline std::wstring widened(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(units > 0 ? units : 0), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), units);
    return out;
}

inline std::string narrowed(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(bytes > 0 ? bytes : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), bytes, nullptr, nullptr);
    return out;
}
