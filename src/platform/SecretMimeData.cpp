#include "platform/SecretMimeData.h"

#include "platform/ClipboardHistory.h"

#include <QMimeData>
#include <QString>

QMimeData *secretMimeData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    keepOutOfClipboardHistory(data);
    return data;
}
