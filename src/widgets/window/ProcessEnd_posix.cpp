#include "widgets/window/ProcessEnd.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int endOfProgram(int exitCode)
{
    // Qt 6.4's Wayland client now and then deadlocks tearing down its event
    // thread: ~QWaylandDisplay waits for a thread that waits in
    // wl_display_read_events for the main thread, and the process never ends.
    // By now the settings are saved, and a Wayland selection ends with its
    // client anyway, so nothing is lost by ending here.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
