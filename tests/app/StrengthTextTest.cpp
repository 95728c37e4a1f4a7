#include "app/StrengthText.h"

#include <QTest>

// The window's words for the bits the generator works out: whole bits, rounded
// down, and the grade on either side of each of its two boundaries.
class StrengthTextTest : public QObject
{
    Q_OBJECT

private slots:
    void wholeBitsAndGrade_data()
    {
        QTest::addColumn<double>("bits");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << QStringLiteral("Stärke: 0 Bit (schwach)");
        QTest::newRow("last weak") << 39.0 << QStringLiteral("Stärke: 39 Bit (schwach)");
        QTest::newRow("rounded down, not up") << 39.99 << QStringLiteral("Stärke: 39 Bit (schwach)");
        QTest::newRow("first medium") << 40.0 << QStringLiteral("Stärke: 40 Bit (mittel)");
        QTest::newRow("last medium") << 59.99 << QStringLiteral("Stärke: 59 Bit (mittel)");
        QTest::newRow("first strong") << 60.0 << QStringLiteral("Stärke: 60 Bit (stark)");
        QTest::newRow("most the window offers") << 64.998 << QStringLiteral("Stärke: 64 Bit (stark)");
        // A sum that should be whole may land a hair under it.
        QTest::newRow("a hair under 40") << 40.0 - 1e-12 << QStringLiteral("Stärke: 40 Bit (mittel)");
        QTest::newRow("a hair under 60") << 60.0 - 1e-12 << QStringLiteral("Stärke: 60 Bit (stark)");
    }
    void wholeBitsAndGrade()
    {
        QFETCH(double, bits);
        QFETCH(QString, text);
        QCOMPARE(strengthText(bits), text);
    }
};

QTEST_MAIN(StrengthTextTest)
#include "StrengthTextTest.moc"
