#include "widgets/window/FrameChangeNotice.h"

// Windows moves or resizes the window as its frame changes, and Qt's events follow.
bool isFrameChangeNotice(const QByteArray &, const void *)
{
    return false;
}
