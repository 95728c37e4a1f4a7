#include "settings/StoredSettings.h"

#include "settings/SettingsTarget.h"
#include "store/Registry.h"
#include "store/RegistryStoreFile.h"

namespace StoredSettings {
namespace {

// Each value is applied before the next is read, so whatever the target sets
// off runs in between, and a failed read leaves the earlier values applied.
void applyStored(Registry &registry, SettingsTarget &target)
{
    target.setLength(storedPosition(registry.readInteger(Name::length)));
    target.setDigits(storedPosition(registry.readInteger(Name::digits)));
    target.setCount(storedPosition(registry.readInteger(Name::count)));
    target.setSpecial(registry.readBool(Name::special));
    target.setCapital(registry.readBool(Name::capital));
    target.setDigitsFirst(registry.readBool(Name::digitsFirst));
    registry.closeKey();
}

} // namespace

QString defaultStorePath()
{
    return Registry::defaultStorePath();
}

bool load(SettingsTarget &target, const QString &storePath)
{
    Registry registry(storePath);
    if (registry.openKey(keyPath, false) != Registry::OpenResult::Opened)
        return false;
    applyStored(registry, target);
    return true;
}

KeyState loadReadOnly(SettingsTarget &target, const QString &storePath)
{
    Registry registry(storePath);
    if (!registry.openKeyReadOnly(keyPath)) {
        // The accessor does not say why; the file does.
        switch (RegistryStoreFile(storePath).load().state) {
        case RegistryStoreFile::State::Damaged:
            return KeyState::Damaged;
        case RegistryStoreFile::State::Unreadable:
            return KeyState::Unreadable;
        case RegistryStoreFile::State::Missing:
        case RegistryStoreFile::State::Valid:
            break;
        }
        return KeyState::Absent;
    }
    applyStored(registry, target);
    return KeyState::Opened;
}

void save(const Settings &settings, const QString &storePath)
{
    Registry registry(storePath);
    // Only a store that cannot be created at all is passed over. A fault that
    // may pass (a busy lock, a full disk) fails the first write: without an
    // open key it raises that value's write error.
    if (registry.openKey(keyPath, true) == Registry::OpenResult::Unavailable)
        return;
    registry.writeInteger(Name::length, settings.length);
    registry.writeInteger(Name::digits, settings.digits);
    registry.writeInteger(Name::count, settings.count);
    registry.writeBool(Name::special, settings.special);
    registry.writeBool(Name::capital, settings.capital);
    registry.writeBool(Name::digitsFirst, settings.digitsFirst);
    registry.closeKey();
}

} // namespace StoredSettings
