#include "cli/StoredDefaults.h"

#include "store/Registry.h"
#include "store/RegistryError.h"
#include "store/RegistryStoreFile.h"

#include <algorithm>

namespace {

const QString settingsKey = QStringLiteral("\\Software\\Korvel\\vostraline");

// The window keeps its numbers in 16-bit spin buttons: only the low 16 bits count, with sign.
int storedNumber(Registry &registry, const QString &name, int min, int max)
{
    const qint16 position = static_cast<qint16>(registry.readInteger(name));
    return std::clamp<int>(position, min, max);
}

// The accessor does not say why a key would not open; a file that is there but
// cannot be used deserves a word, an absent file or key does not.
QString whyNotOpened(const QString &storePath)
{
    switch (RegistryStoreFile(storePath).load().state) {
    case RegistryStoreFile::State::Damaged:
        return QStringLiteral("Die gespeicherten Einstellungen in „%1“ sind beschädigt; "
                              "es gelten die Anfangswerte.")
            .arg(storePath);
    case RegistryStoreFile::State::Unreadable:
        return QStringLiteral("Die gespeicherten Einstellungen in „%1“ sind nicht lesbar; "
                              "es gelten die Anfangswerte.")
            .arg(storePath);
    case RegistryStoreFile::State::Missing:
    case RegistryStoreFile::State::Valid:
        break;
    }
    return {};
}

} // namespace

StoredDefaults readStoredDefaults(const QString &storePath)
{
    StoredDefaults result;
    try {
        Registry registry(storePath);
        if (!registry.openKeyReadOnly(settingsKey)) {
            result.warning = whyNotOpened(storePath);
            return result;
        }
        CliOptions stored;
        PasswordSettings &s = stored.settings;
        s.length = storedNumber(registry, QStringLiteral("Laenge"), CliLimits::minLength,
                                CliLimits::maxLength);
        s.digits = storedNumber(registry, QStringLiteral("zahlen"), CliLimits::minDigits,
                                CliLimits::maxDigits);
        stored.count = storedNumber(registry, QStringLiteral("Anzahl"), 1, 0x7fff);
        s.special = registry.readBool(QStringLiteral("Sonderzeichen"));
        s.capital = registry.readBool(QStringLiteral("GrosserAnfang"));
        s.digitsFirst = registry.readBool(QStringLiteral("zahlAnfang"));
        registry.closeKey();
        result.options = stored;
    } catch (const RegistryError &error) {
        result.warning = QStringLiteral("Fehler in den gespeicherten Einstellungen: %1; es gelten "
                                        "die Anfangswerte.")
                             .arg(QString::fromUtf8(error.what()));
    }
    return result;
}
