#include "platform/SecretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

// A window with one field to copy from.
struct FieldWindow
{
    explicit FieldWindow(const QString &text)
    {
        field = new QLineEdit(text, &window);
        (new QVBoxLayout(&window))->addWidget(field);
    }
    void activate()
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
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

// The steps build on each other: the first focus comes once in a process.
class SecretClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    void copyBeforeTheFirstFocusIsMadeAgainAtIt()
    {
        QVERIFY(!QGuiApplication::focusWindow());
        FieldWindow first(QStringLiteral("erstes"));
        FieldWindow second(QStringLiteral("zweites"));
        copyFieldAsSecret(first.field);
        QCOMPARE(clipboardText(), QStringLiteral("erstes"));
        QCOMPARE(clipboardHint(), QByteArray("secret"));
        copyFieldAsSecret(second.field);
        QCOMPARE(second.field->selectedText(), QStringLiteral("zweites"));

        // as a Wayland compositor does with a copy from a client that never had the focus
        QGuiApplication::clipboard()->clear();
        QVERIFY(clipboardText().isEmpty());
        // any window of the program will do, and only the last copy comes back
        first.activate();
        QTRY_COMPARE(clipboardText(), QStringLiteral("zweites"));
        QCOMPARE(clipboardHint(), QByteArray("secret"));
    }

    void laterFocusesMakeNoCopyAgain()
    {
        // the next focus, in a window of its own
        QGuiApplication::clipboard()->clear();
        FieldWindow copied(QStringLiteral("danach"));
        copied.activate();
        QTest::qWait(50);
        QVERIFY(clipboardText().isEmpty());

        // a copy made with the focus is made once
        copyFieldAsSecret(copied.field);
        QCOMPARE(clipboardText(), QStringLiteral("danach"));
        QCOMPARE(clipboardHint(), QByteArray("secret"));
        QGuiApplication::clipboard()->clear();
        FieldWindow other(QStringLiteral("anderes"));
        other.activate();
        copied.activate();
        QTest::qWait(50);
        QVERIFY(clipboardText().isEmpty());
    }
};

QTEST_MAIN(SecretClipboardTest)
#include "SecretClipboardTest.moc"
