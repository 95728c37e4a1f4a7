#pragma once

#include "core/PasswordRecipe.h"
#include "core/RandomSource.h"
#include "random/SystemRandomSource.h"

#include <cstdint>
#include <string>

struct WriteResult
{
    enum class Outcome { Complete, OutputClosed, Failed };

    Outcome outcome = Outcome::Complete;
    int error = 0; // errno of a failed write
};

// Writes count passwords, one a line, to the file descriptor in blocks of about 64 KiB.
// A reader that went away (EPIPE) ends it early, as OutputClosed; SIGPIPE must be ignored.
// The kernel's source, known by its type, draws without a call per letter; any other
// source is reached through its interface.
WriteResult writePasswords(int fd, const PasswordRecipe &recipe, std::int64_t count, SystemRandomSource &random);
WriteResult writePasswords(int fd, const PasswordRecipe &recipe, std::int64_t count, RandomSource &random);
