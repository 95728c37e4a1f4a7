#include "store/MissingKeyReason.h"

#include "store/RegistryRoot.h"
#include "store/win/WideText.h"

#include <windows.h>

MissingKeyReason diagnoseMissingKey(std::string_view storePath, std::string_view keyPath)
{
    const RegistryRoot root(storePath);
    if (!root.isValid())
        return MissingKeyReason::Absent;
    HKEY key = nullptr;
    const LONG result = ::RegOpenKeyExW(HKEY_CURRENT_USER, widened(root.below(keyPath)).c_str(), 0, KEY_READ, &key);
    if (result == ERROR_SUCCESS) {
        // It is there now: it came after the failed open.
        ::RegCloseKey(key);
        return MissingKeyReason::Absent;
    }
    return result == ERROR_FILE_NOT_FOUND ? MissingKeyReason::Absent : MissingKeyReason::Unreadable;
}
