#include "widgets/window/FrameChangeNotice.h"

#include <QByteArray>

#include <xcb/xcb.h>

// Other platforms' events (Wayland's, the offscreen one's) come by other names.
bool isFrameChangeNotice(const QByteArray &eventType, const void *message)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    // The top bit marks an event that another client sent.
    const auto type = static_cast<const xcb_generic_event_t *>(message)->response_type & ~0x80;
    return type == XCB_PROPERTY_NOTIFY;
}
