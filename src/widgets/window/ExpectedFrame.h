#pragma once

#include <QMargins>

#include <optional>

class QWindow;

// The frame that the window manager will draw around a window that is not yet
// shown, asked of it before the window is mapped (_NET_REQUEST_FRAME_EXTENTS on
// X11): with it, the window goes out with its outer size and its place, and the
// window manager places it there as it maps it, with no move afterwards. None
// where the platform or the window manager cannot tell, or gives no answer in
// time. In the screen's own pixels, as the window manager draws it: on a scaled
// screen not in the window's. One file per platform.
std::optional<QMargins> expectedFrame(QWindow *window);
