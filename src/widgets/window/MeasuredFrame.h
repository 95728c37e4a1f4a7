#pragma once

#include <QMargins>

class QWindow;

// The frame around a shown window as the system counts it in the window's outer
// size: Qt's frame margins, and on Windows those of GetWindowRect, which take in
// the resize borders that Windows 10 and later draw invisibly (and Qt leaves
// out). Null before the window is framed. One file per platform.
QMargins measuredFrame(const QWindow *window);
