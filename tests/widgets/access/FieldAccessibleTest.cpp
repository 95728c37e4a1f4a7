#include "widgets/access/FieldAccessible.h"
#include "widgets/input/BoundPair.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

namespace {

QAccessibleInterface *describedAs(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A field as the window's result field is made: described, with a password in it.
struct ResultField
{
    explicit ResultField(const QString &text)
    {
        field = new QLineEdit(&parent);
        describeField(field);
        field->setText(text);
    }
    QWidget parent;
    QLineEdit *field;
};

} // namespace

// What a screen reader finds in the entry fields: the number fields as spin
// buttons with their values, and every field's text to its last character.
class FieldAccessibleTest : public QObject
{
    Q_OBJECT

private slots:
    void boundFieldIsASpinButtonWithItsRange_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::newRow("length") << 3 << 20 << 8;
        QTest::newRow("digits") << 0 << 5 << 0;
        QTest::newRow("count") << 1 << 3000 << 1;
    }
    void boundFieldIsASpinButtonWithItsRange()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, position);
        BoundPair pair(minimum, maximum, position);
        pair.spin->realize();
        QAccessibleInterface *field = describedAs(pair.field);
        QVERIFY(field);
        QCOMPARE(field->role(), QAccessible::SpinBox);
        QAccessibleValueInterface *value = field->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), position);
        QCOMPARE(value->minimumValue().toInt(), minimum);
        QCOMPARE(value->maximumValue().toInt(), maximum);
        QCOMPARE(value->minimumStepSize().toInt(), 1);
        // still a field to type in, whose text a screen reader reads
        QVERIFY(field->state().editable);
        QVERIFY(field->editableTextInterface());
        QCOMPARE(field->textInterface()->text(0, field->textInterface()->characterCount()), QString::number(position));
        QCOMPARE(field->text(QAccessible::Value), QString::number(position));
    }

    // The value is the number the field shows, by an arrow or typed, a number
    // beyond the range read as its end. (That each change is also told, a screen reader's
    // bridge checks: offscreen, Qt sends no accessibility events.)
    void valueFollowsArrowsAndTyping()
    {
        BoundPair pair(3, 20, 8);
        pair.spin->realize();
        QAccessibleValueInterface *value = describedAs(pair.field)->valueInterface();
        QTest::keyClick(pair.field, Qt::Key_Up);
        QCOMPARE(value->currentValue().toInt(), 9);
        pair.field->selectAll();
        QTest::keyClicks(pair.field, QStringLiteral("12"));
        QCOMPARE(value->currentValue().toInt(), 12);
        QTest::keyClicks(pair.field, QStringLiteral("5")); // 125: beyond the range, its end
        QCOMPARE(value->currentValue().toInt(), 20);
        QTest::keyClicks(pair.field, QStringLiteral("x")); // no number: the value stays
        QCOMPARE(value->currentValue().toInt(), 20);
    }

    void valueSetFromOutsideStaysInTheRange_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("expected");
        QTest::newRow("within") << 12 << 12;
        QTest::newRow("below") << -5 << 3;
        // the spin button alone would take its low 16 bits and make it 1
        QTest::newRow("65537") << 65537 << 20;
    }
    void valueSetFromOutsideStaysInTheRange()
    {
        QFETCH(int, set);
        QFETCH(int, expected);
        BoundPair pair(3, 20, 8);
        pair.spin->realize();
        describedAs(pair.field)->valueInterface()->setCurrentValue(set);
        QCOMPARE(int(pair.spin->position()), expected);
        QCOMPARE(pair.field->text(), QString::number(expected));
    }

    // While the window is torn down a screen reader may still ask the field,
    // whose spin button has gone: no value then, and nothing to set.
    void fieldOutlivingItsSpinButtonHasNoValue()
    {
        BoundPair pair(3, 20, 8);
        pair.spin->realize();
        QAccessibleValueInterface *value = describedAs(pair.field)->valueInterface();
        delete pair.spin;
        QVERIFY(!value->currentValue().isValid());
        QVERIFY(!value->minimumValue().isValid());
        QVERIFY(!value->maximumValue().isValid());
        value->setCurrentValue(12);
        QCOMPARE(pair.field->text(), QStringLiteral("8"));
    }

    // A screen reader joins the attribute runs into the text it speaks; a run
    // that does not hold its own offset cut the last letter off the password.
    void everyAttributeRunHoldsItsOffset_data()
    {
        QTest::addColumn<bool>("spinField");
        QTest::addColumn<QString>("text");
        QTest::newRow("password") << false << "ikijohec";
        QTest::newRow("one character") << false << "x";
        QTest::newRow("one digit in a spin field") << true << "0";
        QTest::newRow("two digits in a spin field") << true << "12";
    }
    void everyAttributeRunHoldsItsOffset()
    {
        QFETCH(bool, spinField);
        QFETCH(QString, text);
        BoundPair pair(0, 20, 0);
        ResultField result(QString{});
        QLineEdit *field = spinField ? pair.field : result.field;
        field->setText(text);
        QAccessibleTextInterface *described = describedAs(field)->textInterface();
        QVERIFY(described);
        for (int offset = 0; offset < text.size(); ++offset) {
            int start = -1;
            int end = -1;
            described->attributes(offset, &start, &end);
            QVERIFY2(start <= offset && offset < end,
                     qPrintable(QStringLiteral("offset %1 in run %2..%3").arg(offset).arg(start).arg(end)));
            QCOMPARE(described->text(start, end), text);
        }
    }

    // Focused by the keyboard, the field selects all and leaves the caret at the
    // end; a screen reader then asks for the line of the last character.
    void selectionAndLineAreWhole()
    {
        ResultField result(QStringLiteral("ikijohec"));
        result.field->selectAll();
        QAccessibleTextInterface *text = describedAs(result.field)->textInterface();
        QCOMPARE(text->selectionCount(), 1);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 8);
        QCOMPARE(text->cursorPosition(), 8);
        QCOMPARE(text->text(start, end), QStringLiteral("ikijohec"));
        QCOMPARE(text->textAtOffset(7, QAccessible::LineBoundary, &start, &end), QStringLiteral("ikijohec"));
        QCOMPARE(text->textAtOffset(-2, QAccessible::CharBoundary, &start, &end), QString());
        result.field->setCursorPosition(3);
        QCOMPARE(text->textAtOffset(-2, QAccessible::CharBoundary, &start, &end), QStringLiteral("j"));
        result.field->deselect();
        QCOMPARE(text->selectionCount(), 0);
    }

    // Where a magnifier or the mouse review finds each character, and back.
    void characterPlacesLeadBackToTheirOffsets()
    {
        ResultField result(QStringLiteral("ikijohec"));
        result.parent.resize(300, 60);
        result.field->setGeometry(10, 10, 200, 30);
        result.parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&result.parent));
        QAccessibleTextInterface *text = describedAs(result.field)->textInterface();
        const QRect inField(result.field->mapToGlobal(QPoint(0, 0)), result.field->size());
        int previousRight = inField.left();
        for (int offset = 0; offset < 8; ++offset) {
            const QRect place = text->characterRect(offset);
            QVERIFY2(inField.contains(place), qPrintable(QStringLiteral("offset %1").arg(offset)));
            QVERIFY(place.width() > 0);
            QVERIFY(place.left() >= previousRight - 1);
            previousRight = place.right();
            const QPoint inItsLeftHalf(place.left() + place.width() / 4, place.center().y());
            QCOMPARE(text->offsetAtPoint(inItsLeftHalf), offset);
        }
        QCOMPARE(text->characterRect(8), QRect());
    }

    void hiddenTextIsNotRead()
    {
        ResultField result(QStringLiteral("geheim"));
        result.field->setEchoMode(QLineEdit::Password);
        QAccessibleInterface *field = describedAs(result.field);
        int start = 0;
        int end = 0;
        QCOMPARE(field->textInterface()->text(0, 6), QString());
        QCOMPARE(field->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &start, &end), QString());
        QCOMPARE(field->text(QAccessible::Value), QString());
        QVERIFY(field->state().passwordEdit);
    }

    // Edits through the interface run the field's change, which the spin button follows.
    void editsReachTheField()
    {
        BoundPair pair(3, 20, 8);
        pair.spin->realize();
        QAccessibleEditableTextInterface *edit = describedAs(pair.field)->editableTextInterface();
        edit->replaceText(0, 1, QStringLiteral("12"));
        QCOMPARE(pair.field->text(), QStringLiteral("12"));
        QCOMPARE(int(pair.spin->position()), 12);
        edit->deleteText(0, 1);
        QCOMPARE(pair.field->text(), QStringLiteral("2"));
        edit->insertText(1, QStringLiteral("0"));
        QCOMPARE(int(pair.spin->position()), 20);
    }
};

QTEST_MAIN(FieldAccessibleTest)
#include "FieldAccessibleTest.moc"
