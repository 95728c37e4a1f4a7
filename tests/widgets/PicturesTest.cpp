#include "widgets/look/Pictures.h"

#include <QImage>
#include <QTest>

// The window's icons, read from the pictures compiled into the program.
class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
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
