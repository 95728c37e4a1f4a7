#include "widgets/look/Pictures.h"

#include <QGroupBox>
#include <QImage>
#include <QLoggingCategory>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

namespace {

// The image format plugins Qt has loaded, as its own log of loaded libraries tells.
QStringList loadedImagePlugins;

void noteLoadedLibrary(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "qt.core.library") == 0 && message.contains(QLatin1String("imageformats"))
        && message.contains(QLatin1String("loaded library")))
        loadedImagePlugins.append(message);
}

QImage drawnGroupBox()
{
    // A widget does not own the style it is given; this one outlives the box.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QGroupBox box(QStringLiteral("Anzahl"));
    box.setStyle(fusion.get());
    box.resize(120, 60);
    QImage image(box.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    box.render(&image);
    return image;
}

} // namespace

// The window's icons, read from the pictures compiled into the program.
class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    // Fusion draws a group box's frame from a picture it reads by content, which loads
    // every image format plugin; cached beforehand, it is drawn alike with none loaded.
    // First, before any other case loads those plugins.
    void styleDrawsTheGroupBoxFrameWithoutImagePlugins()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.core.library.debug=true"));
        const QtMessageHandler previous = qInstallMessageHandler(noteLoadedLibrary);
        cacheStylePictures();
        const QImage cached = drawnGroupBox();
        const QStringList loadedWithCache = loadedImagePlugins;
        QPixmapCache::clear();
        const QImage read = drawnGroupBox();
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(loadedWithCache, QStringList());
        QVERIFY(!loadedImagePlugins.isEmpty()); // the style's own read, as without the cache
        QCOMPARE(cached, read);
    }

    // Each size and pixel density shows what QIcon makes of the same files itself.
    void showsWhatQIconReadsFromTheFiles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("scale");
        const QStringList copy{":/icons/copy.xpm", ":/icons/copy@2x.xpm"};
        const QStringList program{":/icons/passwortgenerator-16.xpm", ":/icons/passwortgenerator-32.xpm"};
        QTest::newRow("copy, scale 1") << copy << QSize(16, 15) << 1.0;
        QTest::newRow("copy, scale 2") << copy << QSize(16, 15) << 2.0;
        QTest::newRow("window icon 16") << program << QSize(16, 16) << 1.0;
        QTest::newRow("window icon 32") << program << QSize(32, 32) << 1.0;
        QTest::newRow("window icon 24") << program << QSize(24, 24) << 1.0;
        QTest::newRow("window icon 48") << program << QSize(48, 48) << 1.0;
    }

    void showsWhatQIconReadsFromTheFiles()
    {
        QFETCH(QStringList, files);
        QFETCH(QSize, size);
        QFETCH(qreal, scale);
        QIcon expected;
        for (const QString &file : files)
            expected.addFile(file);
        const QIcon icon = xpmIcon(files);
        QCOMPARE(icon.availableSizes(), expected.availableSizes());
        const QImage shown = icon.pixmap(size, scale).toImage();
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, expected.pixmap(size, scale).toImage());
    }

    // At scale factor 2 the copy button takes the drawn 32x30 picture as it is.
    void doubleDensityPictureServesScaleTwo()
    {
        const QIcon icon = xpmIcon({":/icons/copy.xpm", ":/icons/copy@2x.xpm"});
        const QImage shown = icon.pixmap(QSize(16, 15), 2.0).toImage();
        QCOMPARE(shown.size(), QSize(32, 30));
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                 QImage(":/icons/copy@2x.xpm").convertToFormat(QImage::Format_ARGB32));
    }

    void skipsAFileThatIsMissing()
    {
        const QIcon icon = xpmIcon({":/icons/none.xpm", ":/icons/copy.xpm"});
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(16, 15)});
        QVERIFY(xpmIcon({":/icons/none.xpm"}).isNull());
    }
};

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
