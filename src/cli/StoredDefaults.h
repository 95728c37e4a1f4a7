#pragma once

#include "cli/CliOptions.h"

#include <QString>

class Registry;

struct StoredDefaults
{
    CliOptions options;
    QString warning; // German, one line; empty when the store was fine or absent
};

// The window's stored settings as defaults, read without ever creating or writing the store.
// No store: the window's initial values. A damaged one: the initial values and a warning.
StoredDefaults readStoredDefaults(Registry &registry);
