#pragma once

#include "settings/Settings.h"

#include <QString>
#include <QtGlobal>

class SettingsTarget;

// The settings in the per-user store: key "\Software\Korvel\vostraline",
// six 32-bit values. Loads and saves throw RegistryError (a std::runtime_error
// whose what() is the German message); what was applied or written before
// the failure stays so.
namespace StoredSettings {

inline const QString keyPath = QStringLiteral("\\Software\\Korvel\\vostraline");

// The value names, in the order of every load and save.
namespace Name {
inline const QString length = QStringLiteral("Laenge");
inline const QString digits = QStringLiteral("zahlen");
inline const QString count = QStringLiteral("Anzahl");
inline const QString special = QStringLiteral("Sonderzeichen");
inline const QString capital = QStringLiteral("GrosserAnfang");
inline const QString digitsFirst = QStringLiteral("zahlAnfang");
} // namespace Name

// The current user's store file.
QString defaultStorePath();

// Only the low 16 bits of a stored number count, taken with their sign:
// the spin buttons hold 16-bit positions.
constexpr qint16 storedPosition(qint32 stored)
{
    return static_cast<qint16>(static_cast<quint16>(static_cast<quint32>(stored) & 0xFFFFu));
}

// The window's load: opens the key for reading and writing, and when that
// fails (no key, or a store the user may not write) reads nothing and says
// nothing. Returns whether the key was opened.
bool load(SettingsTarget &target, const QString &storePath = defaultStorePath());

// Why a read-only load found nothing to read.
enum class KeyState { Opened, Absent, Unreadable, Damaged };

// As load, but opens the key for reading only and never creates or writes anything.
KeyState loadReadOnly(SettingsTarget &target, const QString &storePath = defaultStorePath());

// Writes all six values, creating the key when it is missing; a store that
// cannot be created at all is passed over quietly, while a fault that may pass
// fails the first value's write.
void save(const Settings &settings, const QString &storePath = defaultStorePath());

} // namespace StoredSettings
