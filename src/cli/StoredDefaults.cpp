#include "cli/StoredDefaults.h"

#include "settings/StartingSettings.h"
#include "settings/StoredSettings.h"

#include <stdexcept>

StoredDefaults readStoredDefaults(const QString &storePath)
{
    StoredDefaults result;
    StartingSettings starting;
    try {
        switch (StoredSettings::loadReadOnly(starting, storePath)) {
        case StoredSettings::KeyState::Damaged:
            result.warning = QStringLiteral("Die gespeicherten Einstellungen in „%1“ sind beschädigt; "
                                            "es gelten die Anfangswerte.")
                                 .arg(storePath);
            break;
        case StoredSettings::KeyState::Unreadable:
            result.warning = QStringLiteral("Die gespeicherten Einstellungen in „%1“ sind nicht lesbar; "
                                            "es gelten die Anfangswerte.")
                                 .arg(storePath);
            break;
        case StoredSettings::KeyState::Absent:
        case StoredSettings::KeyState::Opened:
            break;
        }
    } catch (const std::runtime_error &error) {
        // The store's failures; the values read before the failing one stay.
        result.warning = QStringLiteral("Fehler in den gespeicherten Einstellungen: %1; für diesen "
                                        "und die folgenden Werte gelten die Anfangswerte.")
                             .arg(QString::fromUtf8(error.what()));
    }
    const Settings shown = starting.values();
    result.options.settings = {shown.length, shown.digits, shown.special, shown.capital, shown.digitsFirst};
    result.options.count = shown.count;
    return result;
}
