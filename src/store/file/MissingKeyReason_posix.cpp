#include "store/MissingKeyReason.h"

#include "store/file/RegistryStoreFile.h"

MissingKeyReason diagnoseMissingKey(const QString &storePath, const QString &keyPath)
{
    // The file tells: a key that is absent from a sound file is just absent.
    switch (RegistryStoreFile(storePath, QStringLiteral("HKEY_CURRENT_USER") + keyPath).load().state) {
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
