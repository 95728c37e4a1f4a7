#include "secrets/ClipboardHistory.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

// X11 and Wayland have no mark of their own; each clipboard manager reads its own.
// CopyQ (6.4) stores no copy that carries its hidden mark, set to "1".
// Klipper reads password managers' hint, which is set with the text.
void keepOutOfClipboardHistory(QMimeData *data)
{
    data->setData(QStringLiteral("application/x-copyq-hidden"), QByteArrayLiteral("1"));
}
