#include "store/MissingKeyReason.h"

#include "store/RegistryRoot.h"

#include <windows.h>

MissingKeyReason diagnoseMissingKey(const QString &storePath, const QString &keyPath)
{
    const RegistryRoot root(storePath);
    if (!root.isValid())
        return MissingKeyReason::Absent;
    const QString path = root.below(keyPath);
    HKEY key = nullptr;
    const LONG result =
        ::RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(path.utf16()), 0, KEY_READ, &key);
    if (result == ERROR_SUCCESS) {
        // It is there now: it came after the failed open.
        ::RegCloseKey(key);
        return MissingKeyReason::Absent;
    }
    return result == ERROR_FILE_NOT_FOUND ? MissingKeyReason::Absent : MissingKeyReason::Unreadable;
}
