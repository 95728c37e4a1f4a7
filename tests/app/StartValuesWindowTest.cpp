#include "OrdinaryUser.h"
#include "app/WindowTestSupport.h"
#include "settings/StoredSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char *const valueNames[] = {"Laenge", "zahlen", "Anzahl", "Sonderzeichen", "GrosserAnfang", "zahlAnfang"};

// The six values as dwords, one of them (faulty, 0 to 5) as a short text instead.
QByteArray values(QList<qint64> six, int faulty = -1)
{
    QByteArray lines = "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n";
    for (int i = 0; i < 6; ++i) {
        lines += i == faulty ? QByteArray("\"") + valueNames[i] + "\"=\"x\"\n"
                             : QStringLiteral("\"%1\"=dword:%2\n")
                                   .arg(QLatin1String(valueNames[i]))
                                   .arg(quint32(six[i]), 8, 16, QLatin1Char('0'))
                                   .toLatin1();
    }
    return lines;
}

const QByteArray header = "Windows Registry Editor Version 5.00\n\n";

} // namespace

// The command line starts from the start values, worked out without a window:
// they must be what the real window shows at its start from the same store.
class StartValuesWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void windowAndStartValuesAgree_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no store at all
        QTest::addColumn<QList<int>>("shown"); // length, digits, count, and the three switches

        QTest::newRow("absent") << QByteArray() << QList<int>{8, 0, 1, 0, 0, 0};
        QTest::newRow("no key") << header + "[HKEY_CURRENT_USER\\Software\\Andere]\n" << QList<int>{8, 0, 1, 0, 0, 0};
        QTest::newRow("valid") << header + values({12, 3, 250, 1, 0, 1}) << QList<int>{12, 3, 250, 1, 0, 1};
        const QList<qint64> stored{12, 3, 250, 1, 1, 1};
        const QList<int> before[] = {
            {8, 0, 1, 0, 0, 0},    {12, 0, 1, 0, 0, 0},   {12, 3, 1, 0, 0, 0},
            {12, 3, 250, 0, 0, 0}, {12, 3, 250, 1, 0, 0}, {12, 3, 250, 1, 1, 0},
        };
        for (int faulty = 0; faulty < 6; ++faulty)
            QTest::addRow("faulty %s", valueNames[faulty]) << header + values(stored, faulty) << before[faulty];
        QTest::newRow("count missing") << header + values(stored).replace("\"Anzahl\"=dword:000000fa\n", "")
                                       << QList<int>{12, 3, 1, 0, 0, 0};
        QTest::newRow("damaged") << QByteArray("Laenge=12\n") << QList<int>{8, 0, 1, 0, 0, 0};
        QTest::newRow("out of range") << header + values({30000, -4, 9999, 0, 1, 1})
                                      << QList<int>{20, 0, 3000, 0, 1, 1};
        QTest::newRow("count 5000") << header + values({8, 0, 5000, 0, 0, 0}) << QList<int>{8, 0, 3000, 0, 0, 0};
        QTest::newRow("L3/D5") << header + values({3, 5, 1, 0, 0, 0}) << QList<int>{3, 1, 1, 0, 0, 0};
        QTest::newRow("L4/D5") << header + values({4, 5, 1, 0, 0, 0}) << QList<int>{4, 2, 1, 0, 0, 0};
        QTest::newRow("L5/D5") << header + values({5, 5, 1, 0, 0, 0}) << QList<int>{5, 5, 1, 0, 0, 0};
        QTest::newRow("65537") << header + values({8, 0, 65537, 0, 0, 0}) << QList<int>{8, 0, 1, 0, 0, 0};
        QTest::newRow("negative low 16 bits")
            << header + values({0x1fffd, 0xffffffff, 0xffff, 5, 0, 0}) << QList<int>{3, 0, 1, 1, 0, 0};
    }
    void windowAndStartValuesAgree()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, shown);
        TestUser user;
        if (!file.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(user.storePath()).path()));
            QFile out(user.storePath());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }

        OpenWindow w;
        QVERIFY(w.show());
        const QList<int> window{w.get<SpinButton>("laenge")->position(), w.get<SpinButton>("zahlen")->position(),
                                w.get<SpinButton>("Anzahl")->position(), w.checkBox("Sonder")->isChecked(),
                                w.checkBox("Gross")->isChecked(),        w.checkBox("nr")->isChecked()};

        const PasswordSettings start =
            StoredSettings::startValues(QFile::encodeName(user.storePath()).toStdString()).settings;
        const QList<int> withoutWindow{start.recipe.length,  start.recipe.digits,  int(start.count),
                                       start.recipe.special, start.recipe.capital, start.recipe.digitsFirst};

        QCOMPARE(withoutWindow, window);
        QCOMPARE(window, shown);
    }

    // A store the user may read but not write: the window's load asks for both
    // and passes over it without a word, so the command line starts from the
    // starting values too, and says why they are not the stored ones.
    void readOnlyStoreIsLoadedByNeither()
    {
        if (::geteuid() == 0) {
            // Root writes every file whatever its permissions: the case runs as nobody.
            std::string output;
            QVERIFY2(OrdinaryUser::runThisProgram({QTest::currentTestFunction()}, &output), output.c_str());
            return;
        }
        TestUser user;
        QVERIFY(QDir().mkpath(QFileInfo(user.storePath()).path()));
        QFile out(user.storePath());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(header + values({12, 3, 250, 1, 0, 1}));
        out.close();
        QVERIFY(out.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

        OpenWindow w;
        QVERIFY(w.show());
        QCOMPARE(user.errors, QStringList());
        const QList<int> window{w.get<SpinButton>("laenge")->position(), w.get<SpinButton>("zahlen")->position(),
                                w.get<SpinButton>("Anzahl")->position(), w.checkBox("Sonder")->isChecked(),
                                w.checkBox("Gross")->isChecked(),        w.checkBox("nr")->isChecked()};
        QCOMPARE(window, (QList<int>{8, 0, 1, 0, 0, 0}));

        const StoredSettings::StartValues start =
            StoredSettings::startValues(QFile::encodeName(user.storePath()).toStdString());
        QCOMPARE(start.settings, PasswordSettings{});
        const QString warning = QString::fromStdString(start.warning);
        QVERIFY2(warning.contains(QStringLiteral("schreibgesch\u00fctzt, das Fenster l\u00e4dt sie nicht")),
                 qPrintable(warning));
    }
};

// QTEST_MAIN, but a run for one case as nobody gives up root before anything else.
QTEST_MAIN_WRAPPER(StartValuesWindowTest, if (!OrdinaryUser::becomeIfAsked()) return 3; QTEST_MAIN_SETUP())
#include "StartValuesWindowTest.moc"
