// Prints the program a shortcut (.lnk) starts, as the shell reads it
// (IShellLinkW), in UTF-8.
#include <windows.h>

#include <shlobj.h>

#include <cstdio>

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 2 || FAILED(::CoInitialize(nullptr)))
        return 2;
    IShellLinkW *link = nullptr;
    IPersistFile *file = nullptr;
    wchar_t target[MAX_PATH] = {};
    // Each step needs the pointer from the one before, so && stops at the first failure.
    // SLGP_RAWPATH keeps variables such as %windir% unexpanded. GetPath can succeed with no path,
    // hence the test of target[0].
    const bool read = SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                                   reinterpret_cast<void **>(&link)))
        && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))
        && SUCCEEDED(file->Load(argv[1], STGM_READ))
        && SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) && target[0];
    // Still null if the chain stopped before QueryInterface succeeded.
    if (file)
        file->Release();
    if (link)
        link->Release();
    if (!read)
        return 1;
    // One UTF-16 unit becomes at most 3 UTF-8 bytes, so 260 units need at most 780 of these 1040.
    char bytes[MAX_PATH * 4];
    if (!::WideCharToMultiByte(CP_UTF8, 0, target, -1, bytes, sizeof bytes, nullptr, nullptr))
        return 1;
    std::puts(bytes);
    return 0;
}
