#include "platform/SecretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

void copyFieldAsSecret(QLineEdit *field)
{
    field->selectAll();
    auto *data = new QMimeData;
    data->setText(field->selectedText());
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}
