#include "widgets/window/MeasuredFrame.h"

#include <QGuiApplication>
#include <QWindow>

#include <windows.h>

QMargins measuredFrame(const QWindow *window)
{
    // Only the windows platform's ids are window handles (the offscreen one's
    // count from 1). No native window yet: no frame, and none is made for the asking.
    if (!window->handle() || QGuiApplication::platformName() != u"windows")
        return window->frameMargins();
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
