#include "widgets/window/MeasuredFrame.h"

#include <QWindow>

QMargins measuredFrame(const QWindow *window)
{
    return window->frameMargins();
}
