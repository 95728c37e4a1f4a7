#include "store/RegistryDiagnosis.h"

#include "store/file/RegistryStoreFile.h"

RegistryMiss diagnoseMissingKey(const QString &storePath, const QString &keyPath)
{
    // The file tells: a key that is absent from a sound file is just absent.
    switch (RegistryStoreFile(storePath, QStringLiteral("HKEY_CURRENT_USER") + keyPath).load().state) {
    case RegistryStoreFile::State::Damaged:
        return RegistryMiss::Damaged;
    case RegistryStoreFile::State::Unreadable:
        return RegistryMiss::Unreadable;
    case RegistryStoreFile::State::Missing:
    case RegistryStoreFile::State::Valid:
        break;
    }
    return RegistryMiss::Absent;
}
