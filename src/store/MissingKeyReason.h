#pragma once

#include <QString>

// Why the store at storePath gave no key at keyPath to read: the accessor
// only says that it did not.
enum class MissingKeyReason { Absent, Unreadable, Damaged };

MissingKeyReason diagnoseMissingKey(const QString &storePath, const QString &keyPath);
