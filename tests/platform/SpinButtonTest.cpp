/*
 * Drives a spin button and the line edit bound to it, both built by BoundPair from a minimum, a
 * maximum and a starting position. Until realize() is called, setPosition() keeps the number to
 * itself; from then on it writes the field, and position() is read back from whatever text the
 * field holds. The tests therefore follow one order: build the pair, set up size or locale,
 * realize, then type, press keys or click. The default locale is state shared by the whole
 * process, which is why it is reset between tests.
 */
#include "BoundPair.h"
#include "platform/SpinButton.h"

#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

class SpinButtonTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, even a failed one, so a locale
    // set by one row cannot reach the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void positionIsOnlyRecordedBeforeRealizing()
    {
        BoundPair pair(3, 20, 8);
        // Attached after construction, so the signal from filling in the starting 8 is not
        // counted.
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

        // The field already reads 8, and QLineEdit emits nothing when its text is set to what it
        // already holds. A count of 1 thus requires realize() to bring about the signal even
        // without a difference.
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
        // Outside the range 0 to 5, so a handler that never ran cannot be mistaken for one that
        // saw a position.
        int seenInHandler = -1;
        connect(pair.field, &QLineEdit::textChanged, this, [&] { seenInHandler = pair.spin->position(); });
        pair.spin->setPosition(4);
        QCOMPARE(seenInHandler, 4);
        QCOMPARE(pair.field->text(), QStringLiteral("4"));
    }

    // 65537 is 0x10001, whose low 16 bits are 1; 65535 is 0xffff, read with its sign as -1 and
    // then raised to the minimum 0. The cut comes before the clamping: clamping 65537 first would
    // give 3000.
    void setPositionTakesLow16BitsAndClamps_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("shown");
        QTest::newRow("65537 is 1") << 1 << 3000 << 65537 << 1 << QStringLiteral("1");
        QTest::newRow("above the range") << 3 << 20 << 30000 << 20 << QStringLiteral("20");
        QTest::newRow("below the range") << 3 << 20 << -5 << 3 << QStringLiteral("3");
        QTest::newRow("65535 is -1, clamped") << 0 << 5 << 65535 << 0 << QStringLiteral("0");
        QTest::newRow("within") << 1 << 3000 << 2999 << 2999 << QStringLiteral("2.999");
    }
    void setPositionTakesLow16BitsAndClamps()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, set);
        QFETCH(int, expected);
        QFETCH(QString, shown);
        BoundPair pair(minimum, maximum, minimum);
        pair.spin->setPosition(set);
        // Checked before realizing: the recorded number is already cut and clamped, not just the
        // text written later.
        QCOMPARE(int(pair.spin->position()), expected);
        pair.spin->realize();
        QCOMPARE(pair.field->text(), shown);
    }

    // The pair starts at 9 in the range 3 to 20, so 9 in a row means the text was refused. Numbers
    // outside the range are refused rather than clamped: 21 gives 9, not 20.
    void readingOtherTextGivesTheLastValidPosition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << QString() << 9;
        QTest::newRow("letters") << QStringLiteral("abc") << 9;
        QTest::newRow("negative") << QStringLiteral("-5") << 9;
        QTest::newRow("above the range") << QStringLiteral("21") << 9;
        QTest::newRow("below the range") << QStringLiteral("2") << 9;
        QTest::newRow("huge") << QStringLiteral("99999999999999999999") << 9;
        QTest::newRow("fraction") << QStringLiteral("4.5") << 9;
        QTest::newRow("leading zeros") << QStringLiteral("007") << 7;
        QTest::newRow("another valid number") << QStringLiteral("15") << 15;
        QTest::newRow("plus sign") << QStringLiteral("+5") << 5;
        QTest::newRow("blanks around") << QStringLiteral(" 5 ") << 5;
        QTest::newRow("megabyte") << QString(1 << 20, QLatin1Char('9')) << 9;
    }
    void readingOtherTextGivesTheLastValidPosition()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        BoundPair pair(3, 20, 9);
        // Needed first, because an unrealized spin button answers with its recorded number and
        // would ignore the text.
        pair.spin->realize();
        pair.field->setText(text);
        QCOMPARE(int(pair.spin->position()), expected);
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
        // Set before the pair exists, so construction, writing and reading all happen under the
        // foreign locale.
        QLocale::setDefault(locale);
        BoundPair pair(1, 3000, 1);
        pair.spin->realize();
        pair.spin->setPosition(1000);
        QCOMPARE(pair.field->text(), QStringLiteral("1.000"));
        QCOMPARE(int(pair.spin->position()), 1000);
        // Reading must take the dot as a grouping mark too: 2.500 is 2500, not two and a half.
        pair.field->setText(QStringLiteral("2.500"));
        QCOMPARE(int(pair.spin->position()), 2500);
        pair.spin->setPosition(999);
        QCOMPARE(pair.field->text(), QStringLiteral("999"));
    }

    void fieldGrowsToShowTheWidestNumber()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The field shows only 1, so the growth has to come from the maximum, 3000, and not from
        // the current text.
        BoundPair pair(1, 3000, 1);
        pair.field->setGeometry(50, 59, 26, 21);
        // The field covers x 50 to 75, so the spin button starts right beside it at 76. When the
        // field widens, the spin button has to move by the same amount.
        pair.spin->setGeometry(76, 59, 15, 21);
        pair.spin->realize();
        const QString widest = QStringLiteral("3.000");
        QVERIFY(pair.field->width() > 26);
        QVERIFY(pair.field->contentsRect().width() - 4 > pair.field->fontMetrics().horizontalAdvance(widest));
        QCOMPARE(pair.spin->x(), pair.field->geometry().right() + 1); // the arrows stay beside it

        // The counterpart: two digits fit into 26 pixels, so the width stays untouched.
        BoundPair small(3, 20, 8);
        small.field->setGeometry(50, 15, 26, 21);
        small.spin->realize();
        QCOMPARE(small.field->width(), 26);
    }

    void arrowKeysStepWithinTheRange()
    {
        BoundPair pair(3, 20, 19);
        pair.spin->realize();
        // Counts key presses, not changes: the second Up at 20 and the second Down at 3 move
        // nothing, yet all four are expected to be reported. The setPosition() in between adds
        // none.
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

    // 41 reaches the spin button only as text, so a step has to start from the field and not from
    // the last position set. The first child found steps up, to 42; the second steps down twice,
    // to 40.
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
        // Owned by the parent widget. It has to be shown explicitly, since a child added to a
        // visible parent stays hidden, and a hidden widget cannot take the focus.
        auto *other = new QLineEdit(&pair.parent);
        other->show();
        pair.field->setFocus();
        pair.field->setText(QStringLiteral("x1"));
        other->setFocus();
        // Polls, as the focus change may need the event loop. x1 is no number, so the last valid
        // position, 8, is written back.
        QTRY_COMPARE(pair.field->text(), QStringLiteral("8"));
    }
};

QTEST_MAIN(SpinButtonTest)
#include "SpinButtonTest.moc"
