#include "WindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

void writeStore(const TestUser &user, const QByteArray &values)
{
    QDir().mkpath(QFileInfo(user.storePath()).path());
    QFile file(user.storePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n");
    file.write(values);
}

void writeStore(const TestUser &user, const QString &values)
{
    writeStore(user, values.toUtf8());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString dwords(int laenge, int zahlen, int anzahl, int sonder = 0, int gross = 0, int nr = 0)
{
    QString text;
    const int values[] = {laenge, zahlen, anzahl, sonder, gross, nr};
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("\"%1\"=dword:%2\n")
                    .arg(storedValueNames[i])
                    .arg(quint32(values[i]), 8, 16, QLatin1Char('0'));
    return text;
}

// Something other than a lock file at the store's lock path.
enum class LockPlace { Fifo, DeviceLink, Directory, DanglingLink };

bool makeAt(const QString &path, LockPlace place)
{
    const QByteArray name = QFile::encodeName(path);
    switch (place) {
    case LockPlace::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case LockPlace::DeviceLink:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case LockPlace::Directory:
        return QDir().mkdir(path);
    case LockPlace::DanglingLink:
        return QFile::link(QStringLiteral("nirgends"), path);
    }
    return false;
}

// What keeps a close from saving for a while.
enum class SaveFault { LockHeld, FullDisk };

} // namespace

Q_DECLARE_METATYPE(LockPlace)
Q_DECLARE_METATYPE(SaveFault)

// The settings outlive a run: loaded while the window is made, saved when it closes.
class StoredSettingsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void firstStartMakesNothingUntilTheClose()
    {
        TestUser user;
        OpenWindow w;
        QVERIFY(w.show());
        QVERIFY(user.errors.isEmpty());
        QCOMPARE(w.field("Edit1")->text(), QStringLiteral("8"));
        QVERIFY(!QFile::exists(user.storePath()));
        QVERIFY(w.window->close());
        QCOMPARE(storedValues(user.storePath()), (QList<int>{8, 0, 1, 0, 0, 0}));
    }

    void settingsComeBackInTheNextRun()
    {
        TestUser user;
        {
            OpenWindow w;
            QVERIFY(w.show());
            typeOver(w.field("Edit1"), QStringLiteral("14"));
            typeOver(w.field("Edit3"), QStringLiteral("3"));
            typeOver(w.field("Edit2"), QStringLiteral("1000"));
            w.checkBox("Sonder")->setChecked(true);
            w.checkBox("nr")->setChecked(true);
            QVERIFY(w.window->close());
        }
        QCOMPARE(storedValues(user.storePath()), (QList<int>{14, 3, 1000, 1, 0, 1}));
        OpenWindow w;
        QVERIFY(w.show());
        QCOMPARE(w.field("Edit1")->text(), QStringLiteral("14"));
        QCOMPARE(w.field("Edit3")->text(), QStringLiteral("3"));
        QCOMPARE(w.get<SpinButton>("Anzahl")->position(), 1000);
        QVERIFY(w.checkBox("Sonder")->isChecked());
        QVERIFY(!w.checkBox("Gross")->isChecked());
        QVERIFY(w.checkBox("nr")->isChecked());
        QCOMPARE(w.window->frameGeometry().width(), 260);
    }

    void storedCountOfFiveOpensTheListWithoutARun()
    {
        TestUser user;
        writeStore(user, dwords(8, 0, 5));
        OpenWindow w;
        QVERIFY(w.show());
        QCOMPARE(w.counts->reinitialisations, 0);
        QVERIFY(w.field("Ziel")->text().isEmpty());
        QVERIFY(w.get("boxn")->isVisible());
        QCOMPARE(w.window->frameGeometry().height(), 308);
    }

    // Before the first showing the count reads as it was stored: only a stored
    // 1 makes the start-up run. The window then shows the count in its range.
    void onlyAStoredCountOfOneMakesTheStartUpRun_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("run");
        QTest::addColumn<QString>("countShown");
        QTest::newRow("1") << dwords(8, 0, 1) << true << QStringLiteral("1");
        QTest::newRow("65537, whose low 16 bits are 1") << dwords(8, 0, 65537) << true << QStringLiteral("1");
        QTest::newRow("0") << dwords(8, 0, 0) << false << QStringLiteral("1");
        QTest::newRow("-2") << dwords(8, 0, -2) << false << QStringLiteral("1");
        QTest::newRow("5000") << dwords(8, 0, 5000) << false << QStringLiteral("3.000");
        QTest::newRow("2") << dwords(8, 0, 2) << false << QStringLiteral("2");
        // a switch that the load turns on makes a sample of what the window will show
        QTest::newRow("1, length 30000 and digits -4 with every switch on")
            << dwords(30000, -4, 1, 1, 1, 1) << true << QStringLiteral("1");
        QTest::newRow("0, length 30000 with every switch on")
            << dwords(30000, 9, 0, 1, 1, 1) << false << QStringLiteral("1");
    }
    void onlyAStoredCountOfOneMakesTheStartUpRun()
    {
        QFETCH(QString, values);
        QFETCH(bool, run);
        QFETCH(QString, countShown);
        TestUser user;
        writeStore(user, values);
        QGuiApplication::clipboard()->clear();
        OpenWindow w;
        QVERIFY(w.show());
        QCOMPARE(user.errors, QStringList());
        QCOMPARE(w.counts->reinitialisations, run ? 1 : 0);
        QCOMPARE(w.field("Ziel")->text().isEmpty(), !run);
        QCOMPARE(clipboardText(), run ? w.field("Ziel")->text() : QString());
        QCOMPARE(w.field("Edit2")->text(), countShown);
    }

    // The window saves what it shows, not what it loaded: a flag of 5 comes back
    // as 1, and clamped or cut values as the window took them.
    void storedValuesAreTakenAsPositions_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QList<int>>("shownAndSaved"); // length, digits, count, and the three boxes
        QTest::newRow("a flag of 5 checks its box") << dwords(8, 0, 1, 5) << QList<int>{8, 0, 1, 1, 0, 0};
        QTest::newRow("only the low 16 bits count") << dwords(8, 0, 65537) << QList<int>{8, 0, 1, 0, 0, 0};
        QTest::newRow("length 3 pulls 5 digits to 1") << dwords(3, 5, 1) << QList<int>{3, 1, 1, 0, 0, 0};
        QTest::newRow("length 4 pulls 5 digits to 2") << dwords(4, 5, 1) << QList<int>{4, 2, 1, 0, 0, 0};
        QTest::newRow("length 5 keeps 5 digits") << dwords(5, 5, 1) << QList<int>{5, 5, 1, 0, 0, 0};
        QTest::newRow("out of range is clamped")
            << dwords(30000, -4, 9999, 0, 1, 1) << QList<int>{20, 0, 3000, 0, 1, 1};
    }
    void storedValuesAreTakenAsPositions()
    {
        QFETCH(QString, values);
        QFETCH(QList<int>, shownAndSaved);
        TestUser user;
        writeStore(user, values);
        OpenWindow w;
        QVERIFY(w.show());
        QVERIFY(user.errors.isEmpty());
        const QList<int> seen{w.get<SpinButton>("laenge")->position(), w.get<SpinButton>("zahlen")->position(),
                              w.get<SpinButton>("Anzahl")->position(), w.checkBox("Sonder")->isChecked(),
                              w.checkBox("Gross")->isChecked(),        w.checkBox("nr")->isChecked()};
        QCOMPARE(seen, shownAndSaved);
        QCOMPARE(w.field("Edit3")->text(), QString::number(shownAndSaved[1]));
        QVERIFY(w.window->close());
        QCOMPARE(storedValues(user.storePath()), shownAndSaved);
    }

    void faultyValueIsReportedBeforeTheWindow_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("length"); // what was loaded before the fault
        QTest::addColumn<int>("digits");
        const QString flags = QStringLiteral("\"Sonderzeichen\"=dword:00000001\n\"GrosserAnfang\"=dword:00000001\n"
                                             "\"zahlAnfang\"=dword:00000001\n");
        QTest::newRow("digits as a short text")
            << QStringLiteral("\"Laenge\"=dword:0000000c\n\"zahlen\"=\"2\"\n\"Anzahl\"=dword:00000001\n") + flags
            << QStringLiteral("Ungültiger Datentyp für 'zahlen'") << 12 << 0;
        QTest::newRow("count missing") << QStringLiteral("\"Laenge\"=dword:0000000c\n\"zahlen\"=dword:00000002\n")
                + flags << QStringLiteral("Fehler beim Holen der Daten für 'Anzahl'")
                                       << 12 << 2;
        QTest::newRow("length as a long text")
            << QStringLiteral("\"Laenge\"=\"zwölf\"\n\"zahlen\"=dword:00000002\n\"Anzahl\"=dword:00000001\n") + flags
            << QStringLiteral("Fehler beim Holen der Daten für 'Laenge'") << 8 << 0;
        QTest::newRow("a 64-bit number") << QStringLiteral("\"Laenge\"=hex(b):0c,00,00,00,00,00,00,00\n") + flags
                                         << QStringLiteral("Fehler beim Holen der Daten für 'Laenge'") << 8 << 0;
    }
    void faultyValueIsReportedBeforeTheWindow()
    {
        QFETCH(QString, values);
        QFETCH(QString, message);
        QFETCH(int, length);
        QFETCH(int, digits);
        TestUser user;
        writeStore(user, values);
        bool windowVisibleAtTheBox = true;
        std::unique_ptr<OpenWindow> w;
        ErrorReport::setPresenter([&](const QString &title, const QString &text) {
            user.errorTitles << title;
            user.errors << text;
            windowVisibleAtTheBox = w && w->window->isVisible();
        });
        w = std::make_unique<OpenWindow>();
        QVERIFY(w->show());

        QCOMPARE(user.errors, QStringList{message});
        QCOMPARE(user.errorTitles, QStringList{QStringLiteral("Passwortgenerator")});
        QVERIFY(!windowVisibleAtTheBox);
        QCOMPARE(w->get<SpinButton>("laenge")->position(), length);
        QCOMPARE(w->get<SpinButton>("zahlen")->position(), digits);
        QCOMPARE(w->get<SpinButton>("Anzahl")->position(), 1);
        QVERIFY(!w->checkBox("Sonder")->isChecked());
        QCOMPARE(w->counts->reinitialisations, 0); // no start-up run
        QVERIFY(w->field("Ziel")->text().isEmpty());
        QCOMPARE(w->checkBox("Sonder")->text(), QStringLiteral("Sonderzeichen"));

        QVERIFY(w->window->close());
        QCOMPARE(storedValues(user.storePath()), (QList<int>{length, digits, 1, 0, 0, 0}));
    }

    // A line that cannot be read costs its own value and no other: the window
    // reports that value's read as it reports a value of the wrong type, keeps
    // what it loaded before it, and the next close writes the six values over
    // their own lines while every other line stays as it was.
    void badLineCostsOnlyItsOwnValue_data()
    {
        QTest::addColumn<QByteArray>("lines"); // below the program's key
        QTest::addColumn<QString>("message"); // the box before the window, if any
        QTest::addColumn<QList<int>>("shown"); // the six settings, as the window shows and then saves them
        QTest::addColumn<QByteArrayList>("kept"); // lines the save leaves as they are
        const QByteArray laenge = "\"Laenge\"=dword:0000000c\n";
        const QByteArray zahlen = "\"zahlen\"=dword:00000002\n";
        const QByteArray anzahl = "\"Anzahl\"=dword:00000005\n";
        const QByteArray flags = "\"Sonderzeichen\"=dword:00000001\n\"GrosserAnfang\"=dword:00000001\n"
                                 "\"zahlAnfang\"=dword:00000001\n";
        const QList<int> initial{8, 0, 1, 0, 0, 0};
        const QList<int> all{12, 2, 5, 1, 1, 1};
        QTest::newRow("length without a type")
            << "\"Laenge\"=12\n" + zahlen + anzahl + flags << QStringLiteral("Ungültiger Datentyp für 'Laenge'")
            << initial << QByteArrayList();
        QTest::newRow("digits with nine hex digits") << laenge + "\"zahlen\"=dword:00000000c\n" + anzahl + flags
                                                     << QStringLiteral("Fehler beim Holen der Daten für 'zahlen'")
                                                     << QList<int>{12, 0, 1, 0, 0, 0} << QByteArrayList();
        QTest::newRow("count of an unknown type")
            << laenge + zahlen + "\"Anzahl\"=qword:0000000000000005\n" + flags
            << QStringLiteral("Ungültiger Datentyp für 'Anzahl'") << QList<int>{12, 2, 1, 0, 0, 0} << QByteArrayList();
        QTest::newRow("flag as an unterminated text")
            << laenge + zahlen + anzahl + "\"Sonderzeichen\"=\"ja\n\"GrosserAnfang\"=dword:00000001\n"
            << QStringLiteral("Fehler beim Holen der Daten für 'Sonderzeichen'") << QList<int>{12, 2, 5, 0, 0, 0}
            << QByteArrayList();
        QTest::newRow("a comment behind a value")
            << laenge + zahlen + "\"Anzahl\"=dword:00000005 ; f\xc3\xbcnf Passw\xc3\xb6rter\n" + flags << QString()
            << all << QByteArrayList();
        QTest::newRow("another value named in Latin-1") << laenge + zahlen + anzahl
                + "\"Gr\xf6\xdf"
                  "e\"=dword:00000001\n"
                + flags << QString() << all
                                                        << QByteArrayList{"\"Gr\xf6\xdf"
                                                                          "e\"=dword:00000001"};
        QTest::newRow("another value unreadable, a line of junk") << laenge + "\"Fenster\"=hex:01,zz\nkein Wert\n"
                + zahlen + anzahl + flags << QString() << all << QByteArrayList{"\"Fenster\"=hex:01,zz", "kein Wert"};
        QTest::newRow("a bad line of another key")
            << laenge + zahlen + anzahl + flags + "\n[HKEY_CURRENT_USER\\Software\\Andere]\n\"x\"=dword:zz\n"
            << QString() << all << QByteArrayList{"[HKEY_CURRENT_USER\\Software\\Andere]", "\"x\"=dword:zz"};
    }
    void badLineCostsOnlyItsOwnValue()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, message);
        QFETCH(QList<int>, shown);
        QFETCH(QByteArrayList, kept);
        TestUser user;
        writeStore(user, lines);
        OpenWindow w;
        QVERIFY(w.show());
        QCOMPARE(user.errors, message.isEmpty() ? QStringList() : QStringList{message});
        const QList<int> seen{w.get<SpinButton>("laenge")->position(), w.get<SpinButton>("zahlen")->position(),
                              w.get<SpinButton>("Anzahl")->position(), w.checkBox("Sonder")->isChecked(),
                              w.checkBox("Gross")->isChecked(),        w.checkBox("nr")->isChecked()};
        QCOMPARE(seen, shown);

        QVERIFY(w.window->close());
        QCOMPARE(storedValues(user.storePath()), shown);
        const QByteArray after = readAll(user.storePath());
        for (const QByteArray &line : kept)
            QVERIFY2(after.contains("\n" + line + "\n"), line.constData());
        const QStringList setAside = QDir(QFileInfo(user.storePath()).path())
                                         .entryList({QStringLiteral("vostraline.reg.beschaedigt-*")}, QDir::Files);
        QVERIFY(setAside.isEmpty());
    }

    // A close that would block on a FIFO or read /dev/zero without end must not hang
    // the test: the window closes in a process of its own, waited for a bounded time.
    // With no store yet the close fails alike: a first save is no less a save.
    void anythingButALockFileAtTheLockPathFailsTheSaveInTime_data()
    {
        QTest::addColumn<LockPlace>("place");
        QTest::addColumn<bool>("withStore");
        for (bool withStore : {true, false}) {
            const char *store = withStore ? "store" : "no store yet";
            QTest::addRow("FIFO, %s", store) << LockPlace::Fifo << withStore;
            QTest::addRow("link to /dev/zero, %s", store) << LockPlace::DeviceLink << withStore;
            QTest::addRow("directory, %s", store) << LockPlace::Directory << withStore;
            QTest::addRow("dangling link, %s", store) << LockPlace::DanglingLink << withStore;
        }
    }
    void anythingButALockFileAtTheLockPathFailsTheSaveInTime()
    {
        QFETCH(LockPlace, place);
        QFETCH(bool, withStore);
        TestUser user;
        QVERIFY(QDir().mkpath(QFileInfo(user.storePath()).path()));
        if (withStore)
            writeStore(user, dwords(11, 0, 1));
        QVERIFY(makeAt(user.storePath() + QStringLiteral(".lock"), place));

        QProcess closer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), user.config.path());
        closer.setProcessEnvironment(environment);
        closer.start(QStringLiteral(WINDOW_CLOSER), {});
        // The lock gives up after 3 s; the rest is the window's start.
        if (!closer.waitForFinished(30000)) {
            closer.kill();
            closer.waitForFinished();
            QFAIL("the close hangs");
        }
        QCOMPARE(closer.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(closer.readAllStandardOutput()),
                 QStringLiteral("Fehler beim Setzen der Daten für 'Laenge'\noffen\n"));
        QCOMPARE(storedValues(user.storePath()), withStore ? (QList<int>{11, 0, 1, 0, 0, 0}) : QList<int>());
    }

    // A fault that may pass fails the close, also the first one, which must
    // create the store; once it has passed, the next close saves all six.
    void failedSaveKeepsTheWindowOpenUntilACloseSucceeds_data()
    {
        QTest::addColumn<SaveFault>("fault");
        QTest::addColumn<bool>("withStore");
        QTest::newRow("lock held, store") << SaveFault::LockHeld << true;
        QTest::newRow("lock held, no store yet") << SaveFault::LockHeld << false;
        QTest::newRow("full disk, store") << SaveFault::FullDisk << true;
        QTest::newRow("full disk, no store yet") << SaveFault::FullDisk << false;
    }
    void failedSaveKeepsTheWindowOpenUntilACloseSucceeds()
    {
        QFETCH(SaveFault, fault);
        QFETCH(bool, withStore);
        TestUser user;
        const QList<int> before = withStore ? QList<int>{11, 0, 1, 0, 0, 0} : QList<int>();
        if (withStore)
            writeStore(user, dwords(11, 0, 1));
        OpenWindow w;
        QVERIFY(w.show());
        typeOver(w.field("Edit1"), QStringLiteral("13"));
        if (fault == SaveFault::LockHeld) {
            // Another process that never lets go of the store's lock makes every write fail.
            QVERIFY(QDir().mkpath(QFileInfo(user.storePath()).path()));
            QProcess holder;
            holder.start(QStringLiteral(LOCK_HOLDER), {user.storePath() + QStringLiteral(".lock")});
            QVERIFY(holder.waitForReadyRead(10000));
            QVERIFY(!w.window->close());
            holder.kill();
            holder.waitForFinished();
        } else {
            // A file size limit fails the write as a full disk does, for root too.
            rlimit old{};
            QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            small.rlim_cur = 64; // room for the lock file, not for the store
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
            const bool closed = w.window->close();
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
            QVERIFY(!closed);
        }
        QCOMPARE(user.errors, QStringList{QStringLiteral("Fehler beim Setzen der Daten für 'Laenge'")});
        QVERIFY(w.window->isVisible());
        QCOMPARE(storedValues(user.storePath()), before);
        QVERIFY(w.window->close());
        QCOMPARE(storedValues(user.storePath()), (QList<int>{13, 0, 1, 0, 0, 0}));
    }
};

QTEST_MAIN(StoredSettingsWindowTest)
#include "StoredSettingsWindowTest.moc"
