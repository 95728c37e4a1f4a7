#include "widgets/look/Fonts.h"

#include <QFontInfo>
#include <QTest>

// The window's fonts by their classic names, with the distribution's faces standing in.
class FontsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutes(); }

    // The face asked for directly is the one Qt would find through the substitutes itself.
    void takesTheFaceQtWouldSubstitute_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::newRow("window") << "MS Sans Serif" << 11;
        QTest::newRow("sample") << "Lucida Console" << 11;
        QTest::newRow("list") << "Courier New" << 13;
        QTest::newRow("without substitutes") << "No Such Face" << 11;
    }

    void takesTheFaceQtWouldSubstitute()
    {
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFont bySubstitution(family);
        bySubstitution.setPixelSize(pixels);
        const QFont font = fontByPixels(family, pixels);
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(QFontInfo(font).family(), QFontInfo(bySubstitution).family());
        QCOMPARE(QFontInfo(font).pixelSize(), QFontInfo(bySubstitution).pixelSize());
    }

    // The stand-ins the captions were laid out with (installed by scripts/deps).
    void standsInWithTheDistributionsFaces()
    {
        QCOMPARE(QFontInfo(fontByPixels("MS Sans Serif", 11)).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(fontByPixels("Lucida Console", 11)).family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(QFontInfo(fontByPixels("Courier New", 13)).family(), QStringLiteral("Liberation Mono"));
    }
};

QTEST_MAIN(FontsTest)
#include "FontsTest.moc"
