#pragma once

#include <QString>

// Why the store at storePath gave no key at keyPath to read: the accessor
// only says that it did not.
enum class RegistryMiss { Absent, Unreadable, Damaged };

RegistryMiss diagnoseMissingKey(const QString &storePath, const QString &keyPath);
