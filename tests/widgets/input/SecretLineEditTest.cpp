#include "widgets/input/SecretLineEdit.h"
#include "widgets/window/ToolkitTranslations.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <functional>

using Copy = std::function<void(SecretLineEdit &)>;
Q_DECLARE_METATYPE(Copy)

namespace {

// The context menu as a user opens it, and its entry picked by its caption.
void fromContextMenu(SecretLineEdit &field, const char *name)
{
    bool picked = false;
    QTimer::singleShot(0, &field, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
            if (action->isEnabled() && action->text().remove(QLatin1Char('&')).startsWith(QLatin1String(name))) {
                picked = true;
                action->trigger();
            }
        }
        if (menu)
            menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&field, &event);
    QTRY_VERIFY2(picked, name); // a menu that opens without waiting is picked from later
}

} // namespace

// The result field: every copy of its password is a secret.
class SecretLineEditTest : public QObject
{
    Q_OBJECT

private slots:
    // The menu as the program shows it: in German.
    void initTestCase() { QVERIFY(installToolkitTranslations()); }

    void everyCopyCarriesTheSecretMark_data()
    {
        QTest::addColumn<Copy>("copy");
        QTest::addColumn<QString>("leftInTheField");
        const QString password = QStringLiteral("abecid&12");
        const auto keys = [](QKeySequence keys) {
            return Copy([keys](SecretLineEdit &f) { QTest::keySequence(&f, keys); });
        };
        QTest::newRow("Ctrl+C") << keys(QKeySequence(Qt::CTRL | Qt::Key_C)) << password;
        QTest::newRow("Ctrl+Insert") << keys(QKeySequence(Qt::CTRL | Qt::Key_Insert)) << password;
        QTest::newRow("Ctrl+X") << keys(QKeySequence(Qt::CTRL | Qt::Key_X)) << QString();
        QTest::newRow("Shift+Delete") << keys(QKeySequence(Qt::SHIFT | Qt::Key_Delete)) << QString();
        QTest::newRow("menu: Kopieren") << Copy([](SecretLineEdit &f) { fromContextMenu(f, "Kopieren"); }) << password;
        QTest::newRow("menu: Ausschneiden")
            << Copy([](SecretLineEdit &f) { fromContextMenu(f, "Ausschneiden"); }) << QString();
    }
    void everyCopyCarriesTheSecretMark()
    {
        QFETCH(Copy, copy);
        QFETCH(QString, leftInTheField);
        QGuiApplication::clipboard()->clear();
        SecretLineEdit field;
        field.setText(QStringLiteral("abecid&12"));
        field.show();
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        field.selectAll();

        copy(field);

        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), QStringLiteral("abecid&12"));
        QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        QCOMPARE(field.text(), leftInTheField);
    }

    void partOfThePasswordIsCopiedAsItStands()
    {
        QGuiApplication::clipboard()->clear();
        SecretLineEdit field;
        field.setText(QStringLiteral("abecid&12"));
        field.show();
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        field.setSelection(2, 4);
        QTest::keySequence(&field, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ecid"));
        // nothing selected: the clipboard stays as it is
        field.deselect();
        QTest::keySequence(&field, QKeySequence::Cut);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ecid"));
        QCOMPARE(field.text(), QStringLiteral("abecid&12"));
    }

    void takesAPasteOfAnyLength()
    {
        SecretLineEdit field;
        const QString pasted(100'000, QLatin1Char('a'));
        QGuiApplication::clipboard()->setText(pasted);
        field.paste();
        QCOMPARE(field.text().size(), pasted.size());
    }
};

QTEST_MAIN(SecretLineEditTest)
#include "SecretLineEditTest.moc"
