#include "store/RegistryError.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString &message, const QString &name)
{
    throw RegistryError(message.arg(name).toUtf8().toStdString());
}

} // namespace

void failGet(const QString &name)
{
    fail(u"Fehler beim Holen der Daten f\u00fcr '%1'"_s, name);
}

void failType(const QString &name)
{
    fail(u"Ung\u00fcltiger Datentyp f\u00fcr '%1'"_s, name);
}

void failSet(const QString &name)
{
    fail(u"Fehler beim Setzen der Daten f\u00fcr '%1'"_s, name);
}
