#include "WindowTestSupport.h"

#include "widgets/input/SpinButton.h"

#include <QScreen>

// The window's size and result area follow the count, the length and the digits.
class WindowSizeTest : public OpenWindowTestCase
{
    Q_OBJECT

private slots:
    void countChoosesTheResultBoxAndTheHeight_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("list");
        QTest::addColumn<int>("height");
        QTest::newRow("1") << "1" << false << 235;
        QTest::newRow("2") << "2" << true << 260;
        QTest::newRow("3") << "3" << true << 276;
        QTest::newRow("5") << "5" << true << 308;
        QTest::newRow("10") << "10" << true << 388;
        QTest::newRow("100") << "100" << true << 1828;
        QTest::newRow("3000, as high as the screen allows") << "3000" << true << -1;
    }
    void countChoosesTheResultBoxAndTheHeight()
    {
        QFETCH(QString, count);
        QFETCH(bool, list);
        QFETCH(int, height);
        if (height < 0)
            height = w->window->screen()->availableGeometry().height();
        typeOver(w->field("Edit2"), count);
        QCOMPARE(w->window->frameGeometry().height(), height);
        QCOMPARE(w->get("boxn")->isVisible(), list);
        QCOMPARE(w->get("box1")->isVisible(), !list);
        // The arrangement follows at once: the list reaches down to the status bar.
        const QWidget *result = w->get(list ? "boxn" : "box1");
        QCOMPARE(result->y(), 130);
        if (list)
            QCOMPARE(result->geometry().bottom() + 1, w->get("StatusBar1")->y());
    }

    void lengthSetsTheWidth_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("width");
        for (int length = 3; length <= 9; ++length)
            QTest::addRow("%d", length) << length << 250;
        for (int length = 10; length <= 20; ++length)
            QTest::addRow("%d", length) << length << length * 5 + 190;
    }
    void lengthSetsTheWidth()
    {
        QFETCH(int, length);
        QFETCH(int, width);
        typeOver(w->field("Edit1"), QString::number(length));
        QCOMPARE(w->window->frameGeometry().width(), width);
        QCOMPARE(w->get("GroupBox1")->width(), w->window->width());
    }

    void typingTwentyOverTheLengthEndsAt290()
    {
        w->field("Edit1")->setFocus();
        w->field("Edit1")->selectAll();
        QTest::keyClick(w->field("Edit1"), Qt::Key_2);
        QCOMPARE(w->window->frameGeometry().width(), 250); // "2" is outside the range: the length stays 8
        QTest::keyClick(w->field("Edit1"), Qt::Key_0);
        QCOMPARE(w->window->frameGeometry().width(), 290);
    }

    void digitsArePulledUnderTheLength_data()
    {
        QTest::addColumn<bool>("changeLengthLast");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("expected");
        for (bool lengthLast : {false, true}) {
            const char *how = lengthLast ? "length changed" : "digits changed";
            QTest::addRow("3/4, %s", how) << lengthLast << 3 << 4 << 1;
            if (lengthLast) // digits of 4 at length 3 are pulled back before they can reach 5
                QTest::addRow("3/5, %s", how) << lengthLast << 3 << 5 << 1;
            QTest::addRow("4/5, %s", how) << lengthLast << 4 << 5 << 2;
            QTest::addRow("5/5, %s", how) << lengthLast << 5 << 5 << 5;
            QTest::addRow("3/3, %s", how) << lengthLast << 3 << 3 << 3;
        }
    }
    void digitsArePulledUnderTheLength()
    {
        QFETCH(bool, changeLengthLast);
        QFETCH(int, length);
        QFETCH(int, digits);
        QFETCH(int, expected);
        auto *laenge = w->get<SpinButton>("laenge");
        auto *zahlen = w->get<SpinButton>("zahlen");
        if (changeLengthLast) {
            laenge->setPosition(8);
            zahlen->setPosition(digits);
            laenge->setPosition(length);
        } else {
            laenge->setPosition(length);
            zahlen->setPosition(digits - 1);
            QTest::keyClick(w->field("Edit3"), Qt::Key_Up);
        }
        QCOMPARE(w->field("Edit3")->text(), QString::number(expected));
        QCOMPARE(w->window->frameGeometry().width(), 250);
        // The sample left on view is made with the pulled-back digits.
        const QString sample = w->get<QLabel>("Beispiel")->text();
        QCOMPARE(sample.size(), length);
        for (QChar c : sample.right(expected))
            QVERIFY2(c.isDigit(), qPrintable(sample));
    }

    void countBackToOneRestoresTheSingleBoxAndKeepsTheList()
    {
        typeOver(w->field("Edit2"), QStringLiteral("2"));
        QTest::keyClick(w->field("Edit2"), Qt::Key_Return);
        const QString lines = w->get<QPlainTextEdit>("pwliste")->toPlainText();
        QTest::keyClick(w->field("Edit2"), Qt::Key_Down);
        QVERIFY(w->get("box1")->isVisible());
        QVERIFY(!w->get("boxn")->isVisible());
        QCOMPARE(w->window->frameGeometry().height(), 235);
        QCOMPARE(w->get<QPlainTextEdit>("pwliste")->toPlainText(), lines);
    }

    void draggedSizeLastsUntilTheNextRule()
    {
        typeOver(w->field("Edit2"), QStringLiteral("3"));
        const QMargins frame(w->window->geometry().left() - w->window->frameGeometry().left(),
                             w->window->geometry().top() - w->window->frameGeometry().top(), 0, 0);
        w->window->resize(400 - 2 * frame.left(), 500 - frame.top() - frame.left());
        QTRY_COMPARE(w->window->frameGeometry().size(), QSize(400, 500));

        typeOver(w->field("Edit1"), QStringLiteral("14"));
        QCOMPARE(w->window->frameGeometry().size(), QSize(260, 500));
        w->window->resize(300, 300);
        typeOver(w->field("Edit2"), QStringLiteral("4"));
        QCOMPARE(w->window->frameGeometry().width(), 300 + 2 * frame.left());
        QCOMPARE(w->window->frameGeometry().height(), 292);
    }

    void switchesRunsAndCopiesLeaveTheSizeAlone()
    {
        const QRect before = w->window->frameGeometry();
        w->checkBox("Gross")->click();
        QTest::keyClick(w->field("Edit1"), Qt::Key_Return);
        QTest::mouseClick(w->get<QToolButton>("clbutton"), Qt::LeftButton);
        QCOMPARE(w->window->frameGeometry(), before);
        QVERIFY(w->get("box1")->isVisible());
    }

    void keepsTheLeftAndTopEdges()
    {
        const QPoint corner = w->window->frameGeometry().topLeft();
        typeOver(w->field("Edit1"), QStringLiteral("20"));
        typeOver(w->field("Edit2"), QStringLiteral("9"));
        QCOMPARE(w->window->frameGeometry().topLeft(), corner);
    }
};

// The first showing, with positions set before the window appears.
class FirstShowingTest : public QObject
{
    Q_OBJECT

private slots:
    void storedPositionsShapeTheWindowBeforeItAppears()
    {
        TestUser user;
        OpenWindow w;
        w.get<SpinButton>("laenge")->setPosition(12);
        w.get<SpinButton>("Anzahl")->setPosition(5);
        w.get<SpinButton>("zahlen")->setPosition(0);
        QCOMPARE(w.field("Edit1")->text(), QStringLiteral("8")); // only recorded so far
        QVERIFY(w.show());

        QCOMPARE(w.window->frameGeometry().size(), QSize(250, 308));
        QVERIFY(w.get("boxn")->isVisible());
        QVERIFY(!w.get("box1")->isVisible());
        QCOMPARE(w.get<QLabel>("Beispiel")->text().size(), 12);
        QCOMPARE(QApplication::focusWidget(), w.field("Edit1"));
        QCOMPARE(w.field("Edit1")->selectedText(), QStringLiteral("12"));
        const QRect screen = w.window->screen()->geometry();
        QCOMPARE(w.window->frameGeometry().left(), (screen.width() - 250) / 2);
        QCOMPARE(w.window->frameGeometry().top(), (screen.height() - 308) / 2);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int status = 0;
    {
        WindowSizeTest sizes;
        status |= QTest::qExec(&sizes, argc, argv);
    }
    {
        FirstShowingTest firstShowing;
        status |= QTest::qExec(&firstShowing, argc, argv);
    }
    return status;
}

#include "WindowSizeTest.moc"
