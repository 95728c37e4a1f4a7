#pragma once

#include <string>

// The system's reason for a failure (an errno value) in German words, UTF-8.
// The C library speaks the locale's language only where its translations are
// installed; the program's messages are German everywhere.
std::string germanSystemError(int error);
