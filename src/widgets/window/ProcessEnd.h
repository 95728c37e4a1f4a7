#pragma once

// What main returns once the event loop has ended: on Wayland the process ends
// right there, before Qt tears its platform down. One file per platform.
int endOfProgram(int exitCode);
