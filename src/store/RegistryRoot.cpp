#include "store/RegistryRoot.h"

#include <QStringList>

using namespace Qt::StringLiterals;

RegistryRoot::RegistryRoot(const QString &place)
{
    const QStringList parts = place.split(u'\\', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.first().compare(currentUser(), Qt::CaseInsensitive) != 0)
        return;
    m_valid = true;
    m_base = parts.mid(1).join(u'\\');
}

QString RegistryRoot::currentUser()
{
    return u"HKEY_CURRENT_USER"_s;
}

QString RegistryRoot::below(const QString &key) const
{
    QString tail = key.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
    if (m_base.isEmpty())
        return tail;
    return tail.isEmpty() ? m_base : m_base + u'\\' + tail;
}
