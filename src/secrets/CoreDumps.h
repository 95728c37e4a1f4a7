#pragma once

// Keeps the process's memory, and the passwords in it, out of core files and
// away from other processes of the same user that would read it (ptrace,
// /proc/<pid>/mem), as password managers do. True when both took effect.
// On Windows: no error report or dump of a crash (CoreDumps_win.cpp).
bool disableCoreDumps();
