#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QTest>

// The pictures come from the static resource library, linked the way the
// window program links it.
class ResourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void loadsEachPicture_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("copy") << ":/icons/copy.xpm" << QSize(16, 15);
        QTest::newRow("copy@2x") << ":/icons/copy@2x.xpm" << QSize(32, 30);
        QTest::newRow("icon 16") << ":/icons/passwortgenerator-16.xpm" << QSize(16, 16);
        QTest::newRow("icon 32") << ":/icons/passwortgenerator-32.xpm" << QSize(32, 32);
    }

    void loadsEachPicture()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QPixmap pixmap(path);
        QVERIFY2(!pixmap.isNull(), qPrintable(path));
        QCOMPARE(pixmap.size(), size);
        QVERIFY(pixmap.hasAlphaChannel());
    }

    // The copy button shows the window's background around the sheets.
    void copyPictureHasTransparentBackground_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("copy") << ":/icons/copy.xpm";
        QTest::newRow("copy@2x") << ":/icons/copy@2x.xpm";
    }

    void copyPictureHasTransparentBackground()
    {
        QFETCH(QString, path);
        const QImage image(path);
        QCOMPARE(image.pixelColor(0, image.height() - 1).alpha(), 0);
        QCOMPARE(image.pixelColor(image.width() - 1, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black)); // back sheet's corner
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(0, 0, 0x80));
    }

    // The theme's small PNGs are the same drawings as the window's XPMs.
    void themeIconsMatchPictures_data()
    {
        QTest::addColumn<QString>("size");
        QTest::newRow("16") << "16";
        QTest::newRow("32") << "32";
    }

    void themeIconsMatchPictures()
    {
        QFETCH(QString, size);
        const QImage png(QStringLiteral(PWGEN_ICON_DIR "/passwortgenerator-%1.png").arg(size));
        const QImage xpm(QStringLiteral(":/icons/passwortgenerator-%1.xpm").arg(size));
        QVERIFY(!png.isNull());
        QCOMPARE(png.convertToFormat(QImage::Format_ARGB32), xpm.convertToFormat(QImage::Format_ARGB32));
    }

    // At scale factor 2 the button's icon takes the drawn 32x30 picture as
    // it is, instead of blowing up the small one.
    void copyIconUsesDoubleSizePictureAtScaleTwo()
    {
        QIcon icon;
        icon.addFile(QStringLiteral(":/icons/copy.xpm"));
        icon.addFile(QStringLiteral(":/icons/copy@2x.xpm"));
        const QImage shown = icon.pixmap(QSize(16, 15), 2.0).toImage();
        const QImage drawn(QStringLiteral(":/icons/copy@2x.xpm"));
        QCOMPARE(shown.size(), QSize(32, 30));
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_MAIN(ResourcesTest)
#include "ResourcesTest.moc"
