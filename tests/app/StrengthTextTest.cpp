#include "app/StrengthText.h"
#include "generator/Strength.h"

#include <QTest>

Q_DECLARE_METATYPE(PasswordSettings)

// The window's words for the bits the generator works out.
class StrengthTextTest : public QObject
{
    Q_OBJECT

private slots:
    void wholeBitsAndGrade_data()
    {
        QTest::addColumn<PasswordSettings>("settings"); // length, digits, special, capital, digitsFirst
        QTest::addColumn<QString>("text");
        QTest::newRow("defaults") << PasswordSettings{8, 0, false, false, false} << QStringLiteral("Stärke: 26 Bit (schwach)");
        QTest::newRow("shortest") << PasswordSettings{3, 0, false, false, false} << QStringLiteral("Stärke: 8 Bit (schwach)");
        QTest::newRow("mixed") << PasswordSettings{12, 2, true, false, false} << QStringLiteral("Stärke: 37 Bit (schwach)");
        // Just under the middle grade, and just over it.
        QTest::newRow("just weak") << PasswordSettings{12, 0, false, false, false} << QStringLiteral("Stärke: 39 Bit (schwach)");
        QTest::newRow("just medium") << PasswordSettings{13, 0, false, false, false} << QStringLiteral("Stärke: 41 Bit (mittel)");
        QTest::newRow("digits") << PasswordSettings{14, 3, false, false, false} << QStringLiteral("Stärke: 44 Bit (mittel)");
        // Just under the top grade, and just over it.
        QTest::newRow("just medium high") << PasswordSettings{18, 0, false, false, false} << QStringLiteral("Stärke: 59 Bit (mittel)");
        QTest::newRow("just strong") << PasswordSettings{19, 0, false, false, false} << QStringLiteral("Stärke: 61 Bit (stark)");
        QTest::newRow("longest with special") << PasswordSettings{20, 0, true, false, false} << QStringLiteral("Stärke: 64 Bit (stark)");
        QTest::newRow("everything") << PasswordSettings{20, 5, true, false, false} << QStringLiteral("Stärke: 64 Bit (stark)");
        QTest::newRow("everything, capital first") << PasswordSettings{20, 5, true, true, true} << QStringLiteral("Stärke: 64 Bit (stark)");
        QTest::newRow("no room for letters") << PasswordSettings{3, 5, true, false, false} << QStringLiteral("Stärke: 18 Bit (schwach)");
        QTest::newRow("only digits") << PasswordSettings{5, 5, false, false, false} << QStringLiteral("Stärke: 15 Bit (schwach)");
    }
    void wholeBitsAndGrade()
    {
        QFETCH(PasswordSettings, settings);
        QFETCH(QString, text);
        QCOMPARE(strengthText(passwordEntropyBits(settings)), text);
    }

    // A sum that should be whole may land a hair under it.
    void aHairUnderAWholeBitCountsAsIt()
    {
        QCOMPARE(strengthText(40.0 - 1e-12), QStringLiteral("Stärke: 40 Bit (mittel)"));
        QCOMPARE(strengthText(60.0 - 1e-12), QStringLiteral("Stärke: 60 Bit (stark)"));
        QCOMPARE(strengthText(39.99), QStringLiteral("Stärke: 39 Bit (schwach)"));
    }
};

QTEST_MAIN(StrengthTextTest)
#include "StrengthTextTest.moc"
