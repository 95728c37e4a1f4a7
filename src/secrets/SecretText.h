#pragma once

#include "secrets/WipeMemory.h"

#include <QString>
#include <QStringList>

// Overwrites a password's characters before their memory goes back to the
// heap, where the next allocation or anyone reading the process's memory
// would find them; the string is left empty. A string that shares its
// characters with another (a field holds the same text) is only emptied:
// they are still in use there.
void wipeSecret(QString &text);
void wipeSecret(QStringList &texts); // each string, then the list is emptied
