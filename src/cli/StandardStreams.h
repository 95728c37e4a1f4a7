#pragma once

// The standard streams as the command line needs them; one file per platform.

// Opens the null device at each standard stream that is closed, so that no
// file opened later (by Qt, say) takes its place and is written to as
// output. True when standard output was closed. Ends the process when that
// cannot be done: there is nothing to report it on.
bool openStandardStreams();

// Text reaches the terminal or console as UTF-8, and a reader that goes away
// (| head -1) shows up as a failed write (EPIPE) instead of ending the process.
void prepareOutput();

// The descriptor of standard output.
int standardOutput();
