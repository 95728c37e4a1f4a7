// Prints a program's version record as Explorer reads it (GetFileVersionInfoW,
// VerQueryValueW), in UTF-8: its first translation as language and code page
// in hex, then the strings of that translation.
//
//   translation 040704e4
//   FileDescription Passwort-Generator
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

void print(const char *name, const wchar_t *value)
{
    char bytes[1024];
    if (::WideCharToMultiByte(CP_UTF8, 0, value, -1, bytes, sizeof bytes, nullptr, nullptr))
        std::printf("%s %s\n", name, bytes);
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 2)
        return 2;
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(argv[1], &ignored);
    std::vector<BYTE> record(size);
    struct Translation
    {
        WORD language;
        WORD codePage;
    } *translation = nullptr;
    UINT length = 0;
    if (!size || !::GetFileVersionInfoW(argv[1], 0, size, record.data())
        || !::VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation),
                             &length)
        || length < sizeof *translation)
        return 1;
    std::printf("translation %04x%04x\n", translation->language, translation->codePage);
    for (const char *name : {"CompanyName", "FileDescription", "FileVersion", "ProductName", "ProductVersion"}) {
        wchar_t path[128];
        std::swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%hs", translation->language, translation->codePage,
                      name);
        wchar_t *value = nullptr;
        if (::VerQueryValueW(record.data(), path, reinterpret_cast<void **>(&value), &length) && length)
            print(name, value);
    }
    return 0;
}
