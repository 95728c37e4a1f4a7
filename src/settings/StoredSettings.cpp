#include "settings/StoredSettings.h"

#include "settings/Settings.h"
#include "store/MissingKeyReason.h"
#include "store/Registry.h"

#include <stdexcept>

namespace StoredSettings {
namespace {

QString nameOf(const Setting &setting)
{
    return QString::fromLatin1(setting.storedName);
}

void applyStored(Registry &registry, const Apply &apply)
{
    for (const Setting *setting : SettingsTable::all) {
        const QString name = nameOf(*setting);
        apply(*setting,
              setting->isSwitch() ? int(registry.readBool(name)) : storedPosition(registry.readInteger(name)));
    }
    registry.closeKey();
}

} // namespace

QString defaultStorePath()
{
    return Registry::defaultStorePath();
}

bool load(const Apply &apply, const QString &storePath)
{
    Registry registry(storePath);
    if (registry.openKey(keyPath, false) != Registry::OpenResult::Opened)
        return false;
    applyStored(registry, apply);
    return true;
}

std::optional<MissingKeyReason> loadReadOnly(const Apply &apply, const QString &storePath)
{
    Registry registry(storePath);
    if (!registry.openKeyReadOnly(keyPath)) {
        // The accessor does not say why; the store does.
        return diagnoseMissingKey(storePath, keyPath);
    }
    applyStored(registry, apply);
    return std::nullopt;
}

void save(const PasswordSettings &settings, const QString &storePath)
{
    Registry registry(storePath);
    // One batch: the store file takes the six values in one replace, all or
    // none, and a replace that fails is the first value's failed write.
    registry.beginBatch();
    // Only a store that cannot be created at all is passed over. A fault that
    // may pass (a busy lock, a full disk) fails the first write: without an
    // open key it raises that value's write error.
    if (registry.openKey(keyPath, true) == Registry::OpenResult::Unavailable)
        return;
    for (const Setting *setting : SettingsTable::all) {
        if (setting->isSwitch())
            registry.writeBool(nameOf(*setting), setting->get(settings) != 0);
        else
            registry.writeInteger(nameOf(*setting), qint32(setting->get(settings)));
    }
    registry.commitBatch();
    registry.closeKey();
}

StartValues startValues(const QString &storePath)
{
    StartValues result;
    PasswordSettings &settings = result.settings;
    const auto keepInRange = [&settings](const Setting &setting, int value) {
        setting.set(settings, setting.window.clamp(value));
    };
    try {
        switch (loadReadOnly(keepInRange, storePath).value_or(MissingKeyReason::Absent)) {
        case MissingKeyReason::Damaged:
            result.warning = QStringLiteral("Die gespeicherten Einstellungen in „%1“ sind beschädigt; "
                                            "es gelten die Anfangswerte.")
                                 .arg(storePath);
            break;
        case MissingKeyReason::Unreadable:
            result.warning = QStringLiteral("Die gespeicherten Einstellungen in „%1“ sind nicht lesbar; "
                                            "es gelten die Anfangswerte.")
                                 .arg(storePath);
            break;
        case MissingKeyReason::Absent:
            break;
        }
    } catch (const std::runtime_error &error) {
        // The store's failures; the values read before the failing one stay.
        result.warning = QStringLiteral("Fehler in den gespeicherten Einstellungen: %1; für diesen "
                                        "und die folgenden Werte gelten die Anfangswerte.")
                             .arg(QString::fromUtf8(error.what()));
    }
    PasswordRecipe &recipe = settings.recipe;
    recipe.digits = digitsUnderLength(recipe.digits, recipe.length);
    return result;
}

} // namespace StoredSettings
