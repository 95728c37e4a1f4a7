#include "secrets/SecretMimeData.h"

#include "secrets/ClipboardHistory.h"

#include <QMimeData>
#include <QString>

namespace {
const QString SecretHint = QStringLiteral("x-kde-passwordManagerHint");
}

QMimeData *secretMimeData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(SecretHint, QByteArrayLiteral("secret"));
    keepOutOfClipboardHistory(data);
    return data;
}

bool isSecretMimeData(const QMimeData &data)
{
    return data.data(SecretHint) == "secret";
}
