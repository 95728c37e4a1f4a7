#pragma once

// Lets the installer see that the program runs, for as long as it runs
// (Windows: a named mutex in the user's session, which the installer asks
// for before it replaces or removes a file); elsewhere nothing. One file per
// platform.
void markRunning();
