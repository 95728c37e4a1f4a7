#include "widgets/input/WaylandClipboardRules.h"

#include "secrets/SecretText.h"

#include <QCryptographicHash>
#include <QMimeData>
#include <QString>
#include <QStringList>

namespace {

// What the clipboard holds, told apart by its formats and its text; another
// program's text is kept only as its digest.
QByteArray digestOf(const QMimeData &data)
{
    const QStringList formats = data.formats();
    if (formats.isEmpty())
        return {};
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const QString &format : formats) {
        digest.addData(format.toUtf8());
        digest.addData(QByteArrayView("\n"));
    }
    QString text = data.text();
    digest.addData(QByteArrayView(reinterpret_cast<const char *>(text.constData()), text.size() * 2));
    wipeSecret(text);
    return digest.result();
}

} // namespace

bool WaylandClipboardRules::isNewCopy(const QMimeData &data)
{
    const QByteArray digest = digestOf(data);
    if (!m_heard) {
        m_heard = true;
        m_firstWord = digest;
        return false;
    }
    return !digest.isEmpty() && digest != m_firstWord;
}
