#pragma once

// The standard streams as the command line needs them; one file per platform.

#include <cstdio>
#include <string_view>

// Opens the null device at each standard stream that is closed, so that no
// file opened later (the store, say) takes its place and is written to as
// output. True when standard output was closed. Ends the process when that
// cannot be done: there is nothing to report it on.
bool reopenClosedStandardStreams();

// A reader that goes away (| head -1) shows up as a failed write (EPIPE)
// instead of ending the process.
void ignoreBrokenPipes();

// Writes UTF-8 text to the stream and flushes it: a Windows console gets
// the text's characters, whatever its code page, and Windows' pipes and files
// UTF-8; elsewhere the text is in the locale's character set. False with errno set when the text did not
// reach the stream.
bool writeText(std::FILE *stream, std::string_view utf8);

// The descriptor of standard output.
int standardOutput();
