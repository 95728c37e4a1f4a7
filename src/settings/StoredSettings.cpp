#include "settings/StoredSettings.h"

#include "settings/Settings.h"
#include "store/MissingKeyReason.h"
#include "store/Registry.h"
#include "store/Utf8.h"

#include <stdexcept>

namespace StoredSettings {
namespace {

void applyStored(Registry &registry, const Apply &apply)
{
    for (const Setting *setting : SettingsTable::all) {
        const std::string_view name = setting->storedName;
        apply(*setting,
              setting->isSwitch() ? int(registry.readBool(name)) : storedPosition(registry.readInteger(name)));
    }
    registry.closeKey();
}

// The store's path in a warning: its bytes where they are UTF-8.
std::string quotedPath(const std::string &storePath)
{
    return "\u201e" + Utf8::readable(storePath) + "\u201c";
}

} // namespace

std::string defaultStorePath()
{
    return Registry::defaultStorePath();
}

bool load(const Apply &apply, const std::string &storePath)
{
    Registry registry(storePath);
    if (registry.openKey(keyPath, false) != Registry::OpenResult::Opened)
        return false;
    applyStored(registry, apply);
    return true;
}

std::optional<MissingKeyReason> loadReadOnly(const Apply &apply, const std::string &storePath)
{
    Registry registry(storePath);
    if (!registry.openKeyReadOnly(keyPath)) {
        // The accessor does not say why; the store does.
        return diagnoseMissingKey(storePath, keyPath);
    }
    applyStored(registry, apply);
    return std::nullopt;
}

void save(const PasswordSettings &settings, const std::string &storePath)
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
            registry.writeBool(setting->storedName, setting->get(settings) != 0);
        else
            registry.writeInteger(setting->storedName, std::int32_t(setting->get(settings)));
    }
    registry.commitBatch();
    registry.closeKey();
}

StartValues startValues(const std::string &storePath)
{
    StartValues result;
    PasswordSettings &settings = result.settings;
    const auto keepInRange = [&settings](const Setting &setting, int value) {
        setting.set(settings, setting.window.clamp(value));
    };
    try {
        switch (loadReadOnly(keepInRange, storePath).value_or(MissingKeyReason::Absent)) {
        case MissingKeyReason::Damaged:
            result.warning = "Die gespeicherten Einstellungen in " + quotedPath(storePath)
                + " sind besch\u00e4digt; es gelten die Anfangswerte.";
            break;
        case MissingKeyReason::Unreadable:
            result.warning = "Die gespeicherten Einstellungen in " + quotedPath(storePath)
                + " sind nicht lesbar; es gelten die Anfangswerte.";
            break;
        case MissingKeyReason::Absent:
            break;
        }
    } catch (const std::runtime_error &error) {
        // The store's failures; the values read before the failing one stay.
        result.warning = std::string("Fehler in den gespeicherten Einstellungen: ") + error.what()
            + "; f\u00fcr diesen und die folgenden Werte gelten die Anfangswerte.";
    }
    PasswordRecipe &recipe = settings.recipe;
    recipe.digits = digitsUnderLength(recipe.digits, recipe.length);
    return result;
}

} // namespace StoredSettings
