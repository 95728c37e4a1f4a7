// Prints the outer size of the top-level window of the given title as Windows
// measures it (GetWindowRect: frame and title bar included): "width height".
#include <windows.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    const HWND window = ::FindWindowA(nullptr, argv[1]);
    RECT rect;
    if (!window || !::GetWindowRect(window, &rect))
        return 1;
    std::printf("%ld %ld\n", rect.right - rect.left, rect.bottom - rect.top);
    return 0;
}
