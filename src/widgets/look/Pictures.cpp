#include "widgets/look/Pictures.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

QIcon xpmIcon(const QStringList &files)
{
    QIcon icon;
    for (const QString &file : files) {
        // Named format, no guessing: QIcon::addFile would first load every image
        // format plugin to ask whether it reads XPM, which costs more than the pictures.
        QImageReader reader(file, "xpm");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
