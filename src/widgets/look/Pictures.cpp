#include "widgets/look/Pictures.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

#include <cstddef>
#include <cstdint>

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

namespace {

// The digits QPixmap::load writes for a number in its cache key: byte by byte from the
// lowest, the low half of each byte first.
template <typename Number>
QString keyDigits(Number value)
{
    QString digits;
    for (std::size_t i = 0; i < sizeof value; ++i) {
        const auto byte = unsigned((value >> (8 * i)) & 0xff);
        digits += QLatin1Char("0123456789abcdef"[byte & 0xf]);
        digits += QLatin1Char("0123456789abcdef"[byte >> 4]);
    }
    return digits;
}

} // namespace

void cacheStylePictures()
{
    const QFileInfo file(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
    QImageReader reader(file.filePath(), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        return; // the style reads it itself, as it would anyway
    // The key QPixmap::load looks for (a Qt of another key reads the file itself):
    // path, modification time, size, pixmap type (0, a pixmap rather than a bitmap).
    const QString key = QStringLiteral("qt_pixmap") + file.absoluteFilePath()
        + keyDigits(std::uint32_t(file.lastModified().toSecsSinceEpoch())) + keyDigits(std::uint64_t(file.size()))
        + keyDigits(std::uint32_t(0));
    QPixmapCache::insert(key, QPixmap::fromImage(image));
}
