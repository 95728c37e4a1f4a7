#include "widgets/window/ExpectedFrame.h"

// Windows knows a window's frame before it is shown; the frame margins that Qt
// reports are already the ones it draws.
std::optional<QMargins> expectedFrame(QWindow *)
{
    return std::nullopt;
}
