#pragma once

#include "cli/CliOptions.h"

#include <QString>

struct StoredDefaults
{
    CliOptions options;
    QString warning; // German, one line; empty when the store was fine or absent
};

// The window's stored settings in the store file at storePath, as defaults,
// read without ever creating or writing the store. No store or no key: the
// window's initial values. A damaged file or value: the initial values and a warning.
StoredDefaults readStoredDefaults(const QString &storePath);
