#include "platform/ErrorReport.h"

#include <QCoreApplication>
#include <QTest>

#include <stdexcept>

class ErrorReportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Passwortgenerator")); }
    void cleanup() { ErrorReport::setPresenter({}); }

    void dotFollowsCharactersAfterDot_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Fehler" << "Fehler.";
        QTest::newRow("digit") << "Fehler 5" << "Fehler 5.";
        QTest::newRow("umlaut") << "Grün" << "Grün.";
        QTest::newRow("dot") << "Fertig." << "Fertig.";
        QTest::newRow("exclamation") << "Halt!" << "Halt!";
        QTest::newRow("bracket") << "(so)" << "(so)";
        QTest::newRow("quote") << "Fehler beim Holen der Daten für 'Laenge'" << "Fehler beim Holen der Daten für 'Laenge'";
        QTest::newRow("blank") << "Ende " << "Ende ";
        QTest::newRow("slash sorts after dot") << "a/" << "a/.";
        QTest::newRow("empty") << "" << "";
    }
    void dotFollowsCharactersAfterDot()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorReport::boxText(message), shown);
    }

    void guardedReportsAndGoesOn()
    {
        QStringList titles, texts;
        ErrorReport::setPresenter([&](const QString &title, const QString &text) {
            titles << title;
            texts << text;
        });
        bool stepAfterFailure = false;
        const bool ok = ErrorReport::guarded([&] {
            throw std::runtime_error("Ungültiger Datentyp für 'zahlen'");
            stepAfterFailure = true;
        });
        QVERIFY(!ok);
        QVERIFY(!stepAfterFailure);
        QCOMPARE(titles, QStringList{QStringLiteral("Passwortgenerator")});
        QCOMPARE(texts, QStringList{QStringLiteral("Ungültiger Datentyp für 'zahlen'")});

        QVERIFY(!ErrorReport::guarded([] { throw 42; }));
        QCOMPARE(texts.size(), 2);
        QVERIFY(ErrorReport::guarded([] {}));
        QCOMPARE(texts.size(), 2);
    }
};

QTEST_MAIN(ErrorReportTest)
#include "ErrorReportTest.moc"
