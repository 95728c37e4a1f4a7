#pragma once

class QByteArray;

// Whether a native event of a top-level window may tell that the window manager
// changed the frame it draws, which no Qt event follows: on X11 the frame is a
// property of the window (_NET_FRAME_EXTENTS), so each change of a property
// counts. Where Qt's own events follow the frame, none does. One file per platform.
bool isFrameChangeNotice(const QByteArray &eventType, const void *message);
