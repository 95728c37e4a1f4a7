#include "store/MissingKeyReason.h"

#include "store/file/RegistryStoreFile.h"

#include <string>

MissingKeyReason diagnoseMissingKey(std::string_view storePath, std::string_view keyPath)
{
    // The file tells: a key that is absent from a sound file is just absent.
    switch (RegistryStoreFile(std::string(storePath), "HKEY_CURRENT_USER" + std::string(keyPath)).load().state) {
    case RegistryStoreFile::State::Damaged:
        return MissingKeyReason::Damaged;
    case RegistryStoreFile::State::Unreadable:
        return MissingKeyReason::Unreadable;
    case RegistryStoreFile::State::Missing:
    case RegistryStoreFile::State::Valid:
        break;
    }
    return MissingKeyReason::Absent;
}
