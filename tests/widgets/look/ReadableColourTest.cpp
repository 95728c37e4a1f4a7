#include "widgets/look/ReadableColour.h"

#include <QPalette>
#include <QTest>

#include <cmath>

namespace {

QPalette paletteOf(const QColor &window, const QColor &windowText, const QColor &link)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::Link, link);
    return palette;
}

} // namespace

class ReadableColourTest : public QObject
{
    Q_OBJECT

private slots:
    void contrastFollowsTheWcagFormula_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(0x77, 0x77, 0x77) << QColor(0x77, 0x77, 0x77) << 1.0;
        // Worked out by hand from the formula; 777 on white is the known 4.48.
        QTest::newRow("grey 777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("navy on Qt's light window") << QColor(0, 0, 128) << QColor(0xef, 0xef, 0xef) << 13.92;
        QTest::newRow("navy on a dark window") << QColor(0, 0, 128) << QColor(0x42, 0x42, 0x45) << 1.60;
        QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(0, 0, 128) << 16.01;
    }
    void contrastFollowsTheWcagFormula()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
    }

    // Every level a channel can hold, against the sRGB curve worked out with the power function.
    void luminanceFollowsTheSrgbCurveAtEveryLevel()
    {
        double worst = 0;
        int worstLevel = 0;
        for (int level = 0; level <= 0xffff; ++level) {
            const auto grey = static_cast<quint16>(level);
            const QColor colour = QColor::fromRgba64(grey, grey, grey);
            const double channel = colour.redF();
            const double expected = channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
            // A grey's luminance is its channel's, the weights adding up to 1.
            const double error = qAbs(relativeLuminance(colour) - expected);
            if (error > worst) {
                worst = error;
                worstLevel = level;
            }
        }
        QVERIFY2(worst < 1e-14, qPrintable(QStringLiteral("%1 off at level %2").arg(worst).arg(worstLevel)));
    }

    void choosesTheFirstColourThatReads_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QColor>("expected");
        const QColor navy(0, 0, 128);
        QTest::newRow("light: navy stays") << paletteOf(QColor(0xef, 0xef, 0xef), Qt::black, Qt::blue) << navy;
        QTest::newRow("white window: navy stays") << paletteOf(Qt::white, Qt::black, Qt::blue) << navy;
        QTest::newRow("dark: the link colour")
            << paletteOf(QColor(0x42, 0x42, 0x45), Qt::white, QColor(0x8a, 0xb4, 0xf8)) << QColor(0x8a, 0xb4, 0xf8);
        QTest::newRow("dark, dim link: the window text")
            << paletteOf(QColor(0x30, 0x30, 0x30), QColor(0xee, 0xee, 0xee), QColor(0x12, 0x60, 0x8a))
            << QColor(0xee, 0xee, 0xee);
        QTest::newRow("nothing reads: white")
            << paletteOf(QColor(0x20, 0x20, 0x20), QColor(0x40, 0x40, 0x40), QColor(0, 0, 0x60)) << QColor(Qt::white);
        QTest::newRow("mid grey, nothing reads: black")
            << paletteOf(QColor(0x7a, 0x7a, 0x7a), QColor(0x90, 0x90, 0x90), QColor(0x6a, 0x6a, 0x8a))
            << QColor(Qt::black);
    }
    void choosesTheFirstColourThatReads()
    {
        QFETCH(QPalette, palette);
        QFETCH(QColor, expected);
        const QColor chosen = readableTextColour(QColor(0, 0, 128), palette);
        QCOMPARE(chosen, expected);
        QVERIFY(contrastRatio(chosen, palette.color(QPalette::Window)) >= readableContrast);
    }

    void darkIsWhereWhiteReadsBetter()
    {
        QVERIFY(isDarkBackground(QColor(0x42, 0x42, 0x45)));
        QVERIFY(isDarkBackground(Qt::black));
        QVERIFY(!isDarkBackground(QColor(0xef, 0xef, 0xef)));
        QVERIFY(!isDarkBackground(QColor(0x7a, 0x7a, 0x7a)));
        QVERIFY(isDarkBackground(QColor(0x70, 0x70, 0x70)));
    }
};

QTEST_MAIN(ReadableColourTest)
#include "ReadableColourTest.moc"
