#include "settings/StoredSettings.h"

#include "settings/SettingsTarget.h"
#include "store/Registry.h"
#include "store/RegistryDiagnosis.h"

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
    if (!registry.openKey(keyPath, false))
        return false;
    applyStored(registry, target);
    return true;
}

KeyState loadReadOnly(SettingsTarget &target, const QString &storePath)
{
    Registry registry(storePath);
    if (!registry.openKeyReadOnly(keyPath)) {
        switch (diagnoseMissingKey(storePath, keyPath)) {
        case RegistryMiss::Damaged:
            return KeyState::Damaged;
        case RegistryMiss::Unreadable:
            return KeyState::Unreadable;
        case RegistryMiss::Absent:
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
    if (!registry.openKey(keyPath, true))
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
