#pragma once

#include <string_view>

// Why the store at storePath gave no key at keyPath to read: the accessor
// only says that it did not.
enum class MissingKeyReason { Absent, Unreadable, Damaged };

MissingKeyReason diagnoseMissingKey(std::string_view storePath, std::string_view keyPath);
