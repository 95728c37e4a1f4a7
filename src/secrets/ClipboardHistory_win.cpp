#include "secrets/ClipboardHistory.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

// Qt's Windows clipboard offers a mime type that none of its converters
// knows as the registered clipboard format of exactly that name, with the
// data as they stand, in the same OleSetClipboard as the text: no moment in
// which the text is on the clipboard without the marks. (Its
// "application/x-qt-windows-mime;value=..." wrapper is understood only when
// reading another program's formats; put on the clipboard, the wrapper
// becomes the format's name.)
void keepOutOfClipboardHistory(QMimeData *data)
{
    // The formats that password managers set: a DWORD of 0 says "no" to the
    // history (Win+V) and the cloud clipboard; the monitor mark counts by its presence.
    const QByteArray no(4, '\0');
    data->setData(QStringLiteral("ExcludeClipboardContentFromMonitorProcessing"), no);
    data->setData(QStringLiteral("CanIncludeInClipboardHistory"), no);
    data->setData(QStringLiteral("CanUploadToCloudClipboard"), no);
}
