#include "platform/ClipboardHistory.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

namespace {

// Qt's Windows clipboard puts this mime type as the registered clipboard
// format of the name given in quotes.
QString registeredFormat(const char *name)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(name));
}

} // namespace

void keepOutOfClipboardHistory(QMimeData *data)
{
    // The formats that password managers set: a DWORD of 0 says "no" to the
    // history (Win+V) and the cloud clipboard; the monitor mark counts by its presence.
    const QByteArray no(4, '\0');
    data->setData(registeredFormat("ExcludeClipboardContentFromMonitorProcessing"), no);
    data->setData(registeredFormat("CanIncludeInClipboardHistory"), no);
    data->setData(registeredFormat("CanUploadToCloudClipboard"), no);
}
