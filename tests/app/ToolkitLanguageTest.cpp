#include "WindowTestSupport.h"

#include "platform/ToolkitTranslations.h"

#include <QMenu>

// Qt's own texts follow the system's locale (German here), the window's are German anyway.
class ToolkitLanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void contextMenuSpeaksTheLocalesLanguage()
    {
        QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));
        QVERIFY(installToolkitTranslations());
        TestUser user;
        OpenWindow w;
        QVERIFY(w.show());
        std::unique_ptr<QMenu> menu(w.field("Ziel")->createStandardContextMenu());
        QStringList entries;
        for (const QAction *action : menu->actions()) {
            // "&Einfügen\tCtrl+V" reads "Einfügen"
            entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        }
        QVERIFY2(entries.contains(QStringLiteral("Einfügen")), qPrintable(entries.join(QStringLiteral(", "))));
        QVERIFY2(entries.contains(QStringLiteral("Alles auswählen")), qPrintable(entries.join(QStringLiteral(", "))));
        QCOMPARE(w.get<QPushButton>("create")->text(), QStringLiteral("Erstellen"));
        QCOMPARE(w.get<QGroupBox>("GroupBox1")->title(), QStringLiteral("Passwort"));
    }
};

QTEST_MAIN(ToolkitLanguageTest)
#include "ToolkitLanguageTest.moc"
