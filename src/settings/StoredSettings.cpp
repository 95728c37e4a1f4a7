#include "settings/StoredSettings.h"

#include "store/Registry.h"
#include "platform/SpinButton.h"

#include <QCheckBox>

namespace StoredSettings {
namespace {

const QString keyPath = QStringLiteral("\\Software\\Korvel\\vostraline");

} // namespace

void load(const SettingsControls &c)
{
    Registry registry;
    if (!registry.openKey(keyPath, false))
        return;
    c.laenge.setPosition(registry.readInteger(QStringLiteral("Laenge")));
    c.zahlen.setPosition(registry.readInteger(QStringLiteral("zahlen")));
    c.anzahl.setPosition(registry.readInteger(QStringLiteral("Anzahl")));
    c.sonder.setChecked(registry.readBool(QStringLiteral("Sonderzeichen")));
    c.gross.setChecked(registry.readBool(QStringLiteral("GrosserAnfang")));
    c.nr.setChecked(registry.readBool(QStringLiteral("zahlAnfang")));
    registry.closeKey();
}

void save(const SettingsControls &c)
{
    Registry registry;
    if (!registry.openKey(keyPath, true))
        return;
    registry.writeInteger(QStringLiteral("Laenge"), c.laenge.position());
    registry.writeInteger(QStringLiteral("zahlen"), c.zahlen.position());
    registry.writeInteger(QStringLiteral("Anzahl"), c.anzahl.position());
    registry.writeBool(QStringLiteral("Sonderzeichen"), c.sonder.isChecked());
    registry.writeBool(QStringLiteral("GrosserAnfang"), c.gross.isChecked());
    registry.writeBool(QStringLiteral("zahlAnfang"), c.nr.isChecked());
    registry.closeKey();
}

} // namespace StoredSettings
