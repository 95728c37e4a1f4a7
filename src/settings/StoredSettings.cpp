#include "settings/StoredSettings.h"

#include "settings/Settings.h"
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
    switch (registry.openKey(keyPath, false)) {
    case Registry::OpenResult::Opened:
    case Registry::OpenResult::Damaged:
    // A store that is there and could not be read: without an open key the
    // first value's read fails, and the user is told, never shown the
    // starting values as if there were no store.
    case Registry::OpenResult::Failed:
        applyStored(registry, apply);
        return true;
    case Registry::OpenResult::Absent:
    case Registry::OpenResult::ReadOnly:
    case Registry::OpenResult::Unavailable:
        break;
    }
    return false;
}

void save(const PasswordSettings &settings, const std::string &storePath)
{
    Registry registry(storePath);
    // One batch: the store file takes the six values in one replace, all or
    // none, and a replace that fails is the first value's failed write.
    registry.beginBatch();
    // Only a store that cannot be created or written at all is passed over. A
    // fault that may pass (a busy lock, a full disk) fails the first write:
    // without an open key it raises that value's write error.
    const Registry::OpenResult opened = registry.openKey(keyPath, true);
    if (opened == Registry::OpenResult::ReadOnly || opened == Registry::OpenResult::Unavailable)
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
    const std::string store = "Die gespeicherten Einstellungen in " + quotedPath(storePath);
    try {
        // The window's open, which asks for reading and writing; nothing is written.
        Registry registry(storePath);
        switch (registry.openKey(keyPath, false)) {
        case Registry::OpenResult::Opened:
        case Registry::OpenResult::Failed:
            applyStored(registry, keepInRange);
            break;
        case Registry::OpenResult::Damaged:
            result.warning = store + " sind besch\u00e4digt; es gelten die Anfangswerte.";
            break;
        case Registry::OpenResult::ReadOnly:
            result.warning =
                store + " sind schreibgesch\u00fctzt, das Fenster l\u00e4dt sie nicht; es gelten die Anfangswerte.";
            break;
        case Registry::OpenResult::Unavailable:
            result.warning = store + " sind nicht lesbar; es gelten die Anfangswerte.";
            break;
        case Registry::OpenResult::Absent:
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
