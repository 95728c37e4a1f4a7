// Tells what another program reads from the clipboard through the Win32 API:
// the text (UTF-8, on one line with "\n" for each line break) and, for each
// of the formats that keep a copy out of the clipboard history, the cloud
// clipboard and clipboard monitors, whether it is there and its data in hex.
//
//   text abecid
//   ExcludeClipboardContentFromMonitorProcessing 00000000
//   CanIncludeInClipboardHistory 00000000
//   CanUploadToCloudClipboard -        (not on the clipboard)
//
// "ClipboardProbe copy TEXT" copies TEXT (UTF-8) the way another program
// does: the text alone, from a window of its own, which ends with the probe;
// exit code 2 when the copy failed.
//
// Exit code 1 when the clipboard could not be opened (another program has it
// open): ask again.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t *text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    std::string line;
    for (char c : bytes) {
        if (c == '\r')
            continue;
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return line;
}

void printText()
{
    std::string text = "-";
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *chars = static_cast<const wchar_t *>(::GlobalLock(data))) {
            text = utf8(chars);
            ::GlobalUnlock(data);
        }
    }
    std::printf("text %s\n", text.c_str());
}

void printFormat(const wchar_t *name)
{
    const UINT format = ::RegisterClipboardFormatW(name);
    std::string shown = "-";
    if (format && ::IsClipboardFormatAvailable(format)) {
        shown = "";
        if (HANDLE data = ::GetClipboardData(format)) {
            const SIZE_T size = ::GlobalSize(data);
            if (const auto *bytes = static_cast<const unsigned char *>(::GlobalLock(data))) {
                char hex[3];
                for (SIZE_T i = 0; i < size; ++i) {
                    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
                    shown += hex;
                }
                ::GlobalUnlock(data);
            }
        }
        if (shown.empty())
            shown = "(empty)";
    }
    std::printf("%s %s\n", utf8(name).c_str(), shown.c_str());
}

int copyText(const char *text)
{
    // A clipboard opened without a window has no owner, and SetClipboardData fails.
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window)
        return 2;
    if (!::OpenClipboard(window)) {
        ::DestroyWindow(window);
        return 1;
    }
    ::EmptyClipboard();
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, SIZE_T(size) * sizeof(wchar_t));
    if (auto *chars = data ? static_cast<wchar_t *>(::GlobalLock(data)) : nullptr) {
        ::MultiByteToWideChar(CP_UTF8, 0, text, -1, chars, size);
        ::GlobalUnlock(data);
    }
    const bool copied = data && ::SetClipboardData(CF_UNICODETEXT, data);
    ::CloseClipboard();
    ::DestroyWindow(window);
    return copied ? 0 : 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::string(argv[1]) == "copy")
        return copyText(argv[2]);
    if (!::OpenClipboard(nullptr))
        return 1;
    printText();
    for (const wchar_t *name : {L"ExcludeClipboardContentFromMonitorProcessing", L"CanIncludeInClipboardHistory",
                                L"CanUploadToCloudClipboard"})
        printFormat(name);
    ::CloseClipboard();
    return 0;
}
