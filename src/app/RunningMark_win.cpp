#include "app/RunningMark.h"

#include <windows.h>

void markRunning()
{
    // Only its existence counts: every instance opens it, none waits for it.
    // The handle stays open until the process ends. The installer
    // (packaging/windows/NSIS.template.in) asks for the same name.
    ::CreateMutexW(nullptr, FALSE, L"Local\\Korvel.Passwortgenerator.running");
}
