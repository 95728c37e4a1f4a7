#include "widgets/input/SecretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

// A window with one field to copy from.
struct FieldWindow
{
    explicit FieldWindow(const QString &text)
    {
        field = new QLineEdit(text, &window);
        (new QVBoxLayout(&window))->addWidget(field);
    }
    bool activate()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    QWidget window;
    QLineEdit *field;
};

static QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

static QByteArray clipboardHint()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QStringLiteral("x-kde-passwordManagerHint")) : QByteArray();
}

// The offscreen clipboard never reports a copy as taken, as a window system
// does with a copy that it refused: every copy made before the first focus
// waits to be made again.
class SecretClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each case starts as a program does, before any window has had the focus.
        QTRY_VERIFY(!QGuiApplication::focusWindow());
        QGuiApplication::clipboard()->clear();
    }

    void copyIsMarkedAsSecret()
    {
        FieldWindow window(QStringLiteral("geheim & mehr"));
        copyFieldAsSecret(window.field);
        QCOMPARE(clipboardText(), QStringLiteral("geheim & mehr"));
        QCOMPARE(clipboardHint(), QByteArray("secret"));
        QCOMPARE(window.field->selectedText(), QStringLiteral("geheim & mehr"));
    }

    void earlyCopyIsMadeAgainOnceAfterTheFirstPress_data()
    {
        QTest::addColumn<bool>("pressCopies");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a press that copies nothing") << false << "zweites";
        // two copies in one press would share its serial: only the press's own is made
        QTest::newRow("a press that makes a copy of its own") << true << "neu";
    }
    void earlyCopyIsMadeAgainOnceAfterTheFirstPress()
    {
        QFETCH(bool, pressCopies);
        QFETCH(QString, expected);
        SecretClipboard clipboard;
        FieldWindow window(QStringLiteral("neu"));
        clipboard.copy(QStringLiteral("erstes"));
        clipboard.copy(QStringLiteral("zweites")); // only the last copy waits
        QVERIFY(clipboard.copyPending());
        if (pressCopies)
            connect(window.field, &QLineEdit::returnPressed, &clipboard, [&] { clipboard.copy(window.field->text()); });

        QSignalSpy copies(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        QVERIFY(window.activate());
        QCoreApplication::processEvents();
        QCOMPARE(copies.count(), 0); // not at the focus: compositors ignore a copy made then

        QTest::keyClick(window.window.windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(!clipboard.copyPending());
        QCoreApplication::processEvents();
        QCOMPARE(copies.count(), 1);
        QCOMPARE(clipboardText(), expected);
        QCOMPARE(clipboardHint(), QByteArray("secret"));

        // at most once
        QTest::keyClick(window.window.windowHandle(), Qt::Key_Shift);
        QTest::mouseClick(window.window.windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
        QCoreApplication::processEvents();
        QCOMPARE(copies.count(), 1);
    }

    void anotherProgramsLaterCopyStays_data()
    {
        QTest::addColumn<bool>("beforeTheFocus");
        // as when the window manager leaves the new window without the focus
        QTest::newRow("copied before the first focus") << true;
        QTest::newRow("copied after the first focus, before the first press") << false;
    }
    void anotherProgramsLaterCopyStays()
    {
        QFETCH(bool, beforeTheFocus);
        SecretClipboard clipboard;
        FieldWindow window(QStringLiteral("feld"));
        clipboard.copy(QStringLiteral("erstes"));
        const auto otherProgramCopies = [] { QGuiApplication::clipboard()->setText(QStringLiteral("anderes")); };
        if (beforeTheFocus)
            otherProgramCopies();
        QVERIFY(window.activate());
        if (!beforeTheFocus)
            otherProgramCopies();
        QTest::keyClick(window.window.windowHandle(), Qt::Key_Shift);
        QTest::mouseClick(window.window.windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
        QCoreApplication::processEvents();
        QVERIFY(!clipboard.copyPending());
        QCOMPARE(clipboardText(), QStringLiteral("anderes"));
    }

    void copyMadeWithTheFocusIsMadeOnce()
    {
        SecretClipboard clipboard;
        FieldWindow window(QStringLiteral("danach"));
        QVERIFY(window.activate());
        clipboard.copy(QStringLiteral("danach"));
        QVERIFY(!clipboard.copyPending());
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(window.window.windowHandle(), Qt::Key_Shift);
        QCoreApplication::processEvents();
        QVERIFY(clipboardText().isEmpty());
    }
};

QTEST_MAIN(SecretClipboardTest)
#include "SecretClipboardTest.moc"
