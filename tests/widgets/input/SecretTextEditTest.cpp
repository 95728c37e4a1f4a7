#include "widgets/input/SecretTextEdit.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <memory>

using Copy = std::function<void(SecretTextEdit &)>;
Q_DECLARE_METATYPE(Copy)

namespace {

// The context menu's entry as a user picks it (Qt names its actions "edit-copy", "edit-cut").
void fromContextMenu(SecretTextEdit &list, const char *name)
{
    std::unique_ptr<QMenu> menu(list.createStandardContextMenu());
    QAction *action = menu->findChild<QAction *>(QLatin1String(name));
    QVERIFY2(action && action->isEnabled(), name);
    action->trigger();
}

} // namespace

// The list of passwords: whatever leaves it is a secret, and nothing replaced
// or edited can be brought back.
class SecretTextEditTest : public QObject
{
    Q_OBJECT

private slots:
    void copiesCarryTheSecretMarkAsPlainTextOnly_data()
    {
        QTest::addColumn<Copy>("copy");
        QTest::addColumn<QString>("leftInTheList");
        const QString lines = QStringLiteral("abecid\nofugak\nunop");
        QTest::newRow("Ctrl+C") << Copy([](SecretTextEdit &l) { QTest::keySequence(&l, QKeySequence::Copy); }) << lines;
        QTest::newRow("Ctrl+X") << Copy([](SecretTextEdit &l) { QTest::keySequence(&l, QKeySequence::Cut); })
                                << QString();
        QTest::newRow("menu: copy") << Copy([](SecretTextEdit &l) { fromContextMenu(l, "edit-copy"); }) << lines;
        QTest::newRow("menu: cut") << Copy([](SecretTextEdit &l) { fromContextMenu(l, "edit-cut"); }) << QString();
    }

    void copiesCarryTheSecretMarkAsPlainTextOnly()
    {
        QFETCH(Copy, copy);
        QFETCH(QString, leftInTheList);
        QGuiApplication::clipboard()->clear();
        SecretTextEdit list;
        list.setPlainText(QStringLiteral("abecid\nofugak\nunop"));
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        list.selectAll();

        copy(list);

        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), QStringLiteral("abecid\nofugak\nunop")); // lines, not paragraph separators
        QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        // no rich text, whose copies would sit beside the secret one
        QStringList formats{"text/plain", "x-kde-passwordManagerHint"};
#ifdef Q_OS_WIN
        // and Windows' marks, each a DWORD of 0: no clipboard history, no cloud, no monitors
        for (const char *mark : {"ExcludeClipboardContentFromMonitorProcessing", "CanIncludeInClipboardHistory",
                                 "CanUploadToCloudClipboard"}) {
            formats << QLatin1String(mark);
            QCOMPARE(data->data(formats.last()), QByteArray(4, '\0'));
        }
#else
        // and the mark of CopyQ's own, which it honours
        formats << QStringLiteral("application/x-copyq-hidden");
        QCOMPARE(data->data(formats.last()), QByteArray("1"));
#endif
        QCOMPARE(data->formats(), formats);
        QCOMPARE(list.toPlainText(), leftInTheList);
    }

    void partOfALineIsCopiedAsItStands()
    {
        SecretTextEdit list;
        list.setPlainText(QStringLiteral("abecid\nofugak"));
        QTextCursor cursor = list.textCursor();
        cursor.setPosition(3);
        cursor.setPosition(10, QTextCursor::KeepAnchor);
        list.setTextCursor(cursor);
        list.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("cid\nofu"));
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")),
                 QByteArray("secret"));
    }

    void keepsNoUndoHistory()
    {
        SecretTextEdit list;
        list.setPlainText(QStringLiteral("abecid\nofugak"));
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        list.selectAll();
        QTest::keyClicks(&list, QStringLiteral("getippt")); // typed over the passwords
        QVERIFY(!list.document()->isUndoAvailable());
        QTest::keySequence(&list, QKeySequence::Undo);
        QCOMPARE(list.toPlainText(), QStringLiteral("getippt"));
    }
};

QTEST_MAIN(SecretTextEditTest)
#include "SecretTextEditTest.moc"
