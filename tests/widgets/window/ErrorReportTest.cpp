#include "widgets/window/ErrorReport.h"
#include "widgets/input/SpinButton.h"
#include "widgets/window/Form.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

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
        QTest::newRow("letter") << "Fehler"
                                << "Fehler.";
        QTest::newRow("digit") << "Fehler 5"
                               << "Fehler 5.";
        QTest::newRow("umlaut") << "Grün"
                                << "Grün.";
        QTest::newRow("dot") << "Fertig."
                             << "Fertig.";
        QTest::newRow("exclamation") << "Halt!"
                                     << "Halt!";
        QTest::newRow("bracket") << "(so)"
                                 << "(so)";
        QTest::newRow("quote") << "Fehler beim Holen der Daten für 'Laenge'"
                               << "Fehler beim Holen der Daten für 'Laenge'";
        QTest::newRow("blank") << "Ende "
                               << "Ende ";
        QTest::newRow("slash sorts after dot") << "a/"
                                               << "a/.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void dotFollowsCharactersAfterDot()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorReport::boxText(message), shown);
    }

    void guardedReportsAFailureAndSaysWhetherItRan()
    {
        QStringList titles, texts;
        ErrorReport::setPresenter([&](const QString &title, const QString &text) {
            titles << title;
            texts << text;
        });
        QVERIFY(!ErrorReport::guarded([] { throw std::runtime_error("Ungültiger Datentyp für 'zahlen'"); }));
        QCOMPARE(titles, QStringList{QStringLiteral("Passwortgenerator")});
        QCOMPARE(texts, QStringList{QStringLiteral("Ungültiger Datentyp für 'zahlen'")});

        QVERIFY(!ErrorReport::guarded([] { throw 42; }));
        QCOMPARE(texts.last(), QStringLiteral("Unbekannter Fehler."));
        QVERIFY(ErrorReport::guarded([] {}));
        QCOMPARE(texts.size(), 2);
    }

    // Handlers as the window wires them, queued in the event loop: the failing one
    // is reported at once, and the events after it still run.
    void failingHandlerIsReportedAndTheNextEventRuns()
    {
        QStringList log;
        ErrorReport::setPresenter([&](const QString &, const QString &text) { log << QStringLiteral("Box: ") + text; });
        const auto handler = [&](const QString &name, bool fails) {
            return [&log, name, fails] {
                ErrorReport::guarded([&log, name, fails] {
                    log << name;
                    if (fails)
                        throw std::runtime_error("Fehler in " + name.toStdString());
                });
            };
        };
        QObject context;
        QTimer::singleShot(0, &context, handler(QStringLiteral("eins"), false));
        QTimer::singleShot(0, &context, handler(QStringLiteral("zwei"), true));
        QTimer::singleShot(0, &context, handler(QStringLiteral("drei"), false));
        QTRY_COMPARE_WITH_TIMEOUT(log.size(), 4, 10000);
        QCOMPARE(log, (QStringList{"eins", "zwei", "Box: Fehler in zwei.", "drei"}));
    }

    // The spin buttons are realised one by one: a failing field handler stops
    // only its own, and every later one is realised and its handler runs.
    void failingFieldHandlerLeavesTheOtherSpinButtonsRealised()
    {
        QStringList texts;
        ErrorReport::setPresenter([&](const QString &, const QString &text) { texts << text; });
        Form form;
        QStringList handled;
        QList<QLineEdit *> fields;
        QList<SpinButton *> spins;
        for (const char *name : {"Edit1", "Edit2", "Edit3"}) {
            auto *field = new QLineEdit(&form);
            field->setObjectName(QLatin1String(name));
            auto *spin = new SpinButton(&form);
            spin->setBuddy(field);
            spin->setRange(0, 50);
            spin->setPosition(int(fields.size()) + 10);
            spins << spin;
            // No guard of its own: the guard around each spin button catches it.
            QObject::connect(field, &QLineEdit::textChanged, &form, [&handled, field](const QString &text) {
                handled << field->objectName() + QLatin1Char('=') + text;
                if (field->objectName() == QLatin1String("Edit2"))
                    throw std::runtime_error("Feld 2 kaputt");
            });
            fields << field;
        }
        form.setFirstShowingHandler([&spins] { realizeEachGuarded({spins[0], spins[1], spins[2]}); });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(handled, (QStringList{"Edit1=10", "Edit2=11", "Edit3=12"}));
        QCOMPARE(texts, QStringList{QStringLiteral("Feld 2 kaputt.")});
        for (QLineEdit *field : fields)
            QCOMPARE(field->text(), QString::number(fields.indexOf(field) + 10));
    }

    void failingCloseHandlerKeepsTheFormOpen()
    {
        QStringList texts;
        ErrorReport::setPresenter([&](const QString &, const QString &text) { texts << text; });
        Form form;
        int closes = 0;
        form.setCloseHandler([&] {
            if (++closes == 1)
                throw std::runtime_error("Fehler beim Setzen der Daten für 'Laenge'");
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(texts, QStringList{QStringLiteral("Fehler beim Setzen der Daten für 'Laenge'")});
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        QCOMPARE(closes, 2);
        QCOMPARE(texts.size(), 1);
    }
};

QTEST_MAIN(ErrorReportTest)
#include "ErrorReportTest.moc"
