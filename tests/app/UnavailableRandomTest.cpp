#include "WindowTestSupport.h"

#include "random/FailingByteSource.h"

#include <cerrno>

// The kernel's random source failing (getrandom missing: ENOSYS): the user
// reads why, in German, and the window still comes up, if without a password.
class UnavailableRandomTest : public QObject
{
    Q_OBJECT

private slots:
    void windowComesUpAndSaysWhyInGerman()
    {
        TestUser user;
        FailingByteSource bytes(ENOSYS);
        installFontSubstitutes();
        Tfmain window(std::make_unique<SystemRandomSource>(bytes));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        const QString expected = QStringLiteral("Keine Zufallszahlen verfügbar: Funktion nicht implementiert.");
        QVERIFY(!user.errors.isEmpty());
        for (const QString &error : std::as_const(user.errors))
            QCOMPARE(error, expected);
        for (const QString &title : std::as_const(user.errorTitles))
            QCOMPARE(title, QStringLiteral("Passwortgenerator"));
        auto *ziel = window.findChild<QLineEdit *>(QStringLiteral("Ziel"));
        QVERIFY(ziel->isVisible());
        QCOMPARE(ziel->text(), QString());

        // Each later try says it again, and the window stays usable.
        const qsizetype shown = user.errors.size();
        QTest::keyClick(window.findChild<QLineEdit *>(QStringLiteral("Edit1")), Qt::Key_Return);
        QCOMPARE(user.errors.size(), shown + 1);
        QCOMPARE(user.errors.last(), expected);
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(UnavailableRandomTest)
#include "UnavailableRandomTest.moc"
