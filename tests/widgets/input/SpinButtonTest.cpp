#include "widgets/input/SpinButton.h"
#include "widgets/input/BoundPair.h"

#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

class SpinButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void positionIsOnlyRecordedBeforeRealizing()
    {
        BoundPair pair(3, 20, 8);
        QSignalSpy changes(pair.field, &QLineEdit::textChanged);
        pair.spin->setPosition(12);
        QCOMPARE(pair.field->text(), QStringLiteral("8"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(pair.spin->position(), 12);
    }

    void realizingWritesTheFieldAndAlwaysSignals()
    {
        BoundPair changed(3, 20, 8);
        changed.spin->setPosition(12);
        QSignalSpy changedSpy(changed.field, &QLineEdit::textChanged);
        changed.spin->realize();
        QCOMPARE(changed.field->text(), QStringLiteral("12"));
        QCOMPARE(changedSpy.count(), 1);

        BoundPair same(3, 20, 8);
        QSignalSpy sameSpy(same.field, &QLineEdit::textChanged);
        same.spin->realize();
        QCOMPARE(same.field->text(), QStringLiteral("8"));
        QCOMPARE(sameSpy.count(), 1);
    }

    void settingAfterRealizingRunsTheChangeBeforeReturning()
    {
        BoundPair pair(0, 5, 0);
        pair.spin->realize();
        int seenInHandler = -1;
        connect(pair.field, &QLineEdit::textChanged, this, [&] { seenInHandler = pair.spin->position(); });
        pair.spin->setPosition(4);
        QCOMPARE(seenInHandler, 4);
        QCOMPARE(pair.field->text(), QStringLiteral("4"));
    }

    void positionReadsAsSetUntilRealizedThenInTheRange_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("beforeRealizing");
        QTest::addColumn<int>("realized");
        QTest::addColumn<QString>("shown");
        QTest::newRow("65537 is 1") << 1 << 3000 << 65537 << 1 << 1 << QStringLiteral("1");
        QTest::newRow("above the range") << 3 << 20 << 30000 << 30000 << 20 << QStringLiteral("20");
        QTest::newRow("count 5000") << 1 << 3000 << 5000 << 5000 << 3000 << QStringLiteral("3.000");
        QTest::newRow("count 0") << 1 << 3000 << 0 << 0 << 1 << QStringLiteral("1");
        QTest::newRow("below the range") << 3 << 20 << -5 << -5 << 3 << QStringLiteral("3");
        QTest::newRow("0xfffffffe is -2") << 1 << 3000 << int(0xfffffffe) << -2 << 1 << QStringLiteral("1");
        QTest::newRow("65535 is -1, clamped") << 0 << 5 << 65535 << -1 << 0 << QStringLiteral("0");
        QTest::newRow("within") << 1 << 3000 << 2999 << 2999 << 2999 << QStringLiteral("2.999");
    }
    void positionReadsAsSetUntilRealizedThenInTheRange()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, set);
        QFETCH(int, beforeRealizing);
        QFETCH(int, realized);
        QFETCH(QString, shown);
        BoundPair pair(minimum, maximum, minimum);
        pair.spin->setPosition(set);
        QCOMPARE(int(pair.spin->position()), beforeRealizing);
        QCOMPARE(int(pair.spin->positionInRange()), realized);
        pair.spin->realize();
        QCOMPARE(int(pair.spin->position()), realized);
        QCOMPARE(pair.field->text(), shown);
        pair.spin->setPosition(set); // once realised, clamped at once
        QCOMPARE(int(pair.spin->position()), realized);
    }

    void readingTheFieldsText_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // the last valid position is 9 for the length, 2 for the digits, 7 for the count
        const auto length = [](const char *name, const QString &text, int expected) {
            QTest::newRow(name) << 3 << 20 << text << expected;
        };
        length("empty", QString(), 9);
        length("letters", QStringLiteral("abc"), 9);
        length("fraction", QStringLiteral("4.5"), 9);
        length("leading zeros", QStringLiteral("007"), 7);
        length("another valid number", QStringLiteral("15"), 15);
        length("plus sign", QStringLiteral("+5"), 5);
        length("blanks around", QStringLiteral(" 5 "), 5);
        length("above the range: its end", QStringLiteral("21"), 20);
        length("far above: its end", QStringLiteral("5000"), 20);
        length("huge: its end", QStringLiteral("99999999999999999999"), 20);
        length("megabyte of nines: its end", QString(1 << 20, QLatin1Char('9')), 20);
        length("0: the lower end", QStringLiteral("0"), 3);
        length("negative: the lower end", QStringLiteral("-5"), 3);
        length("hugely negative: the lower end", QStringLiteral("-99999999999999999999"), 3);
        // on the way to "12" and "20": the digits are not pulled under a length of 3
        length("1, half-typed", QStringLiteral("1"), 9);
        length("2, half-typed", QStringLiteral("2"), 9);
        QTest::newRow("digits: 6 is 5") << 0 << 5 << QStringLiteral("6") << 5;
        QTest::newRow("digits: -1 is 0") << 0 << 5 << QStringLiteral("-1") << 0;
        QTest::newRow("count: 3001 is 3000") << 1 << 3000 << QStringLiteral("3001") << 3000;
        QTest::newRow("count: 5000 is 3000") << 1 << 3000 << QStringLiteral("5000") << 3000;
        QTest::newRow("count: 5.000 is 3000") << 1 << 3000 << QStringLiteral("5.000") << 3000;
        QTest::newRow("count: 0 is 1") << 1 << 3000 << QStringLiteral("0") << 1;
        QTest::newRow("count: letters") << 1 << 3000 << QStringLiteral("x") << 7;
    }
    void readingTheFieldsText()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, text);
        QFETCH(int, expected);
        const int last = minimum == 3 ? 9 : minimum == 0 ? 2 : 7;
        BoundPair pair(minimum, maximum, last);
        pair.spin->realize();
        pair.field->setText(text);
        QCOMPARE(int(pair.spin->position()), expected);
    }

    void typingBeyondTheRangeAndLeavingShowsItsEnd()
    {
        BoundPair pair(1, 3000, 1);
        pair.parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pair.parent));
        pair.spin->realize();
        auto *other = new QLineEdit(&pair.parent);
        other->show();
        pair.field->setFocus();
        pair.field->selectAll();
        QTest::keyClicks(pair.field, QStringLiteral("3001"));
        QCOMPARE(int(pair.spin->position()), 3000);
        other->setFocus();
        QTRY_COMPARE(pair.field->text(), QStringLiteral("3.000"));
    }

    void thousandsAreGroupedAsGermanInEveryLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("English: 1,000") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("Arabic: Arabic-Indic digits") << QLocale(QLocale::Arabic, QLocale::Egypt);
        QTest::newRow("Persian: their Persian forms") << QLocale(QLocale::Persian, QLocale::Iran);
    }
    void thousandsAreGroupedAsGermanInEveryLocale()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        BoundPair pair(1, 3000, 1);
        pair.spin->realize();
        pair.spin->setPosition(1000);
        QCOMPARE(pair.field->text(), QStringLiteral("1.000"));
        QCOMPARE(int(pair.spin->position()), 1000);
        pair.field->setText(QStringLiteral("2.500"));
        QCOMPARE(int(pair.spin->position()), 2500);
        pair.spin->setPosition(999);
        QCOMPARE(pair.field->text(), QStringLiteral("999"));
    }

    void fieldGrowsToShowTheWidestNumber()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        BoundPair pair(1, 3000, 1);
        pair.field->setGeometry(50, 59, 26, 21);
        pair.spin->setGeometry(76, 59, 15, 21);
        pair.spin->realize();
        const QString widest = QStringLiteral("3.000");
        QVERIFY(pair.field->width() > 26);
        QVERIFY(pair.field->contentsRect().width() - 4 > pair.field->fontMetrics().horizontalAdvance(widest));
        QCOMPARE(pair.spin->x(), pair.field->geometry().right() + 1); // the arrows stay beside it

        BoundPair small(3, 20, 8);
        small.field->setGeometry(50, 15, 26, 21);
        small.spin->realize();
        QCOMPARE(small.field->width(), 26);
    }

    void arrowKeysStepWithinTheRange()
    {
        BoundPair pair(3, 20, 19);
        pair.spin->realize();
        QSignalSpy clicks(pair.spin, &SpinButton::clicked);
        QTest::keyClick(pair.field, Qt::Key_Up);
        QCOMPARE(pair.field->text(), QStringLiteral("20"));
        QTest::keyClick(pair.field, Qt::Key_Up);
        QCOMPARE(pair.field->text(), QStringLiteral("20")); // no wrap-around
        pair.spin->setPosition(4);
        QTest::keyClick(pair.field, Qt::Key_Down);
        QTest::keyClick(pair.field, Qt::Key_Down);
        QCOMPARE(pair.field->text(), QStringLiteral("3"));
        QCOMPARE(clicks.count(), 4);
    }

    void arrowsStepFromTheTypedNumber()
    {
        BoundPair pair(1, 3000, 1);
        pair.spin->realize();
        pair.field->setText(QStringLiteral("41"));
        auto arrows = pair.spin->findChildren<QWidget *>();
        QCOMPARE(arrows.size(), 2);
        pair.spin->resize(15, 21);
        QTest::mouseClick(arrows[0], Qt::LeftButton);
        QCOMPARE(pair.field->text(), QStringLiteral("42"));
        QTest::mouseClick(arrows[1], Qt::LeftButton);
        QTest::mouseClick(arrows[1], Qt::LeftButton);
        QCOMPARE(pair.field->text(), QStringLiteral("40"));
    }

    void leavingTheFieldRestoresItsText()
    {
        BoundPair pair(3, 20, 8);
        pair.parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pair.parent));
        pair.spin->realize();
        auto *other = new QLineEdit(&pair.parent);
        other->show();
        pair.field->setFocus();
        pair.field->setText(QStringLiteral("x1"));
        other->setFocus();
        QTRY_COMPARE(pair.field->text(), QStringLiteral("8"));
    }
};

QTEST_MAIN(SpinButtonTest)
#include "SpinButtonTest.moc"
