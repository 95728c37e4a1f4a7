#pragma once

#include "cli/CliOptions.h"

#include <QString>

struct StoredDefaults
{
    CliOptions options;
    QString warning; // German, one line; empty when the store was fine or absent
};

// What the window would show at its start from the store at storePath, as
// the defaults of the command line; the store is read only, never created
// or written. A damaged store or value: a warning, and the values read
// before the fault stay, as in the window.
StoredDefaults readStoredDefaults(const QString &storePath);
