#include "WindowTestSupport.h"

#include "widgets/window/ToolkitTranslations.h"

#include <QApplication>
#include <QLocale>
#include <QMenu>

// The window is German whatever the locale the test runs under (German,
// Arabic, Persian, C): Qt's own texts are loaded in German, and neither a
// right-to-left locale mirrors the window nor do its digits replace 0-9.
class ToolkitLanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Under the locale that the test's name says, not a fallback.
        QCOMPARE(QLocale::system().name(), QString::fromLocal8Bit(qgetenv("LANG")).section(QLatin1Char('.'), 0, 0));
        QVERIFY(installToolkitTranslations());
    }

    void init()
    {
        user = std::make_unique<TestUser>();
        w = std::make_unique<OpenWindow>();
        QVERIFY(w->show()); // the translation's language change has come by then
    }
    void cleanup()
    {
        w.reset();
        user.reset();
    }

    void contextMenuSpeaksGerman()
    {
        std::unique_ptr<QMenu> menu(w->field("Ziel")->createStandardContextMenu());
        QStringList entries;
        for (const QAction *action : menu->actions()) {
            // "&Einfügen\tCtrl+V" reads "Einfügen"
            entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        }
        QVERIFY2(entries.contains(QStringLiteral("Einfügen")), qPrintable(entries.join(QStringLiteral(", "))));
        QVERIFY2(entries.contains(QStringLiteral("Alles auswählen")), qPrintable(entries.join(QStringLiteral(", "))));
        QCOMPARE(w->get<QPushButton>("create")->text(), QStringLiteral("Erstellen"));
        QCOMPARE(w->get<QGroupBox>("GroupBox1")->title(), QStringLiteral("Passwort"));
    }

    void layoutStaysLeftToRight()
    {
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight); // message boxes and menus
        QVERIFY(!w->window->isRightToLeft());
        for (const QWidget *control : w->window->findChildren<QWidget *>())
            QVERIFY2(!control->isRightToLeft(), qPrintable(control->objectName()));
    }

    void numbersAreWrittenWithDigitsZeroToNine()
    {
        QLineEdit *count = w->field("Edit2");
        typeOver(count, QStringLiteral("2999"));
        QTest::keyClick(count, Qt::Key_Up);
        QCOMPARE(count->text(), QStringLiteral("3.000"));
        QCOMPARE(w->get<SpinButton>("Anzahl")->position(), 3000);
        QTest::keyClick(count, Qt::Key_Down);
        QCOMPARE(count->text(), QStringLiteral("2.999"));
    }

    void numbersAreReadInTheWindowsAndTheLocalesForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("position");
        QTest::newRow("German") << QStringLiteral("1.234") << 1234;
        QTest::newRow("plain") << QStringLiteral("1234") << 1234;
        // An Arabic or Persian keyboard types the locale's own digits.
        QTest::newRow("the locale's") << QLocale::system().toString(2345) << 2345;
    }

    void numbersAreReadInTheWindowsAndTheLocalesForm()
    {
        QFETCH(QString, typed);
        QFETCH(int, position);
        // As typed or committed by an input method: QTest types no Arabic digits.
        QLineEdit *count = w->field("Edit2");
        count->setFocus();
        count->selectAll();
        count->insert(typed);
        QCOMPARE(w->get<SpinButton>("Anzahl")->position(), position);
    }

private:
    std::unique_ptr<TestUser> user;
    std::unique_ptr<OpenWindow> w;
};

QTEST_MAIN(ToolkitLanguageTest)
#include "ToolkitLanguageTest.moc"
