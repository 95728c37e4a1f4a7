#include "platform/MeasuredFrame.h"

#include <QWindow>

#include <windows.h>

QMargins measuredFrame(const QWindow *window)
{
    // No native window yet: no frame to measure, and none is made for the asking.
    if (!window->handle())
        return {};
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    RECT outer;
    RECT client;
    if (!::GetWindowRect(hwnd, &outer) || !::GetClientRect(hwnd, &client))
        return window->frameMargins();
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    return {int(origin.x - outer.left), int(origin.y - outer.top), int(outer.right - (origin.x + client.right)),
            int(outer.bottom - (origin.y + client.bottom))};
}
