#include "OrdinaryUser.h"
#include "app/WindowTestSupport.h"

#include "store/Registry.h"
#include "store/RegistryError.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <unistd.h>

namespace {

enum class Store { File, Directory, DanglingLink, LinkLoop, Unreadable };
// What is at the store's place once the window has closed.
enum class AfterClose {
    Kept, // exactly what was there
    Saved, // the same file with the six values written into it
    SetAside, // the damaged file renamed beside a fresh one
};

const QByteArray Header = "Windows Registry Editor Version 5.00\n\n"
                          "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n";
const QByteArray TwelveTwoOne = "\"Laenge\"=dword:0000000c\n\"zahlen\"=dword:00000002\n\"Anzahl\"=dword:00000001\n"
                                "\"Sonderzeichen\"=dword:00000000\n\"GrosserAnfang\"=dword:00000000\n"
                                "\"zahlAnfang\"=dword:00000000\n";
const QByteArray Foreign = "\"Fremd\"=hex(1234):01,02,03\n";

// Another value's name with half of a UTF-16 surrogate pair: no text at all.
QByteArray unpairedSurrogate()
{
    QStringEncoder utf16(QStringConverter::Utf16LE);
    return QByteArray("\xff\xfe") + QByteArray(utf16.encode(QString::fromLatin1(Header + TwelveTwoOne + "\"Fremd")))
        + QByteArray("\x00\xd8", 2) + QByteArray(utf16.encode(QStringLiteral("\"=dword:00000001\n")));
}

QString getFailed(const char *name)
{
    return QStringLiteral("Fehler beim Holen der Daten für '%1'").arg(QLatin1String(name));
}

QByteArray junk(qsizetype size)
{
    QRandomGenerator random(8); // the same junk every run
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// A comment line repeated to `size` bytes: a file that is large but still a store.
QByteArray comments(qsizetype size)
{
    const QByteArray line = "; " + QByteArray(76, 'x') + '\n';
    return line.repeated(size / line.size());
}

// Another program's key with `size` bytes of values, each a number.
QByteArray otherValues(qsizetype size)
{
    QByteArray out = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Andere]\n";
    for (int i = 0; out.size() < size; ++i)
        out += "\"Wert" + QByteArray::number(i) + "\"=dword:00000001\n";
    return out + '\n';
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(Store)
Q_DECLARE_METATYPE(AfterClose)

// A damaged or strange store never keeps the program from starting, costs only
// the lines that cannot be read, is reported when a value of the program's is
// at fault (when no line reads as its key, at the first value), and is never
// overwritten.
class BadStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void programStartsAndKeepsWhatItCannotRead_data()
    {
        QTest::addColumn<Store>("store");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QList<int>>("shown"); // length, digits, count
        QTest::addColumn<AfterClose>("afterClose");
        QTest::addColumn<QByteArray>("kept"); // what the saved file still holds
        const QList<int> initial{8, 0, 1};
        const QStringList lost{getFailed("Laenge")}; // no store at all: the first value could not be read

        QTest::newRow("truncated in a value")
            << Store::File << Header + "\"Laenge\"=dword:0000000c\n\"zahl" << QStringList{getFailed("zahlen")}
            << QList<int>{12, 0, 1} << AfterClose::Saved << QByteArray();
        QTest::newRow("truncated after a value")
            << Store::File << Header + "\"Laenge\"=dword:0000000c\n"
            << QStringList{getFailed("zahlen")} << QList<int>{12, 0, 1} << AfterClose::Saved << QByteArray();
        QTest::newRow("truncated in a continued byte list")
            << Store::File << Header + TwelveTwoOne + "\"Fremd\"=hex:01,02,\\\n"
            << QStringList() << QList<int>{12, 2, 1} << AfterClose::Saved << QByteArray("\"Fremd\"=hex:01,02,\\\n");
        QTest::newRow("truncated in the header") << Store::File << QByteArray("Windows Registry Edi") << lost << initial
                                                 << AfterClose::SetAside << QByteArray();
        QTest::newRow("without its header")
            << Store::File << Header.mid(38) + TwelveTwoOne << QStringList() << QList<int>{12, 2, 1}
            << AfterClose::Saved << QByteArray("Windows Registry Editor Version 5.00\n");
        QTest::newRow("our value of an unknown type") << Store::File << Header + "\"Laenge\"=hex(99):0c,00,00,00\n"
                                                      << QStringList{QStringLiteral("Ungültiger Datentyp für 'Laenge'")}
                                                      << initial << AfterClose::Saved << QByteArray();
        QTest::newRow("another value of an unknown type")
            << Store::File << Header + TwelveTwoOne + Foreign << QStringList() << QList<int>{12, 2, 1}
            << AfterClose::Saved << Foreign;
        QTest::newRow("an unknown form of value") << Store::File << Header + "\"Laenge\"=qword:000000000000000c\n"
                                                  << QStringList{QStringLiteral("Ungültiger Datentyp für 'Laenge'")}
                                                  << initial << AfterClose::Saved << QByteArray();
        QTest::newRow("zeros where a crash left them")
            << Store::File << Header + TwelveTwoOne.left(24) + QByteArray(4096, '\0')
            << QStringList{getFailed("zahlen")} << QList<int>{12, 0, 1} << AfterClose::Saved << QByteArray(4096, '\0');
        QTest::newRow("a NUL in another key's text")
            << Store::File
            << Header + TwelveTwoOne + "\n[HKEY_CURRENT_USER\\Software\\Andere]\n\"Name\"=\"a" + QByteArray(1, '\0')
                + "b\"\n\"Weiter\"=dword:00000001\n"
            << QStringList() << QList<int>{12, 2, 1} << AfterClose::Saved
            << "[HKEY_CURRENT_USER\\Software\\Andere]\n\"Name\"=\"a" + QByteArray(1, '\0')
                + "b\"\n\"Weiter\"=dword:00000001\n";
        QTest::newRow("a Latin-1 byte in another value") << Store::File
                                                         << Header + TwelveTwoOne
                + "\"Gr\xf6\xdf"
                  "e\"=dword:00000001\n" << QStringList() << QList<int>{12, 2, 1}
                                                         << AfterClose::Saved
                                                         << QByteArray("\"Gr\xf6\xdf"
                                                                       "e\"=dword:00000001\n");
        QTest::newRow("the key without values") << Store::File << Header << QStringList{getFailed("Laenge")} << initial
                                                << AfterClose::Saved << QByteArray();
        QTest::newRow("binary junk") << Store::File << junk(4096) << lost << initial << AfterClose::SetAside
                                     << QByteArray();
        QTest::newRow("junk behind the key") << Store::File << Header + junk(64) << QStringList{getFailed("Laenge")}
                                             << initial << AfterClose::Saved << QByteArray();
        QTest::newRow("large, but a store") << Store::File << Header + comments(3 << 20) + TwelveTwoOne << QStringList()
                                            << QList<int>{12, 2, 1} << AfterClose::Saved << comments(1 << 10);
        QTest::newRow("5 MB of another program's values")
            << Store::File << otherValues(5 << 20) + Header + TwelveTwoOne << QStringList() << QList<int>{12, 2, 1}
            << AfterClose::Saved << otherValues(1 << 10).left(1000);
        QTest::newRow("UTF-16 with an unpaired surrogate")
            << Store::File << unpairedSurrogate() << QStringList() << QList<int>{12, 2, 1} << AfterClose::Saved
            << QByteArray("\x00\xd8", 2);
        QTest::newRow("a directory") << Store::Directory << QByteArray() << QStringList() << initial << AfterClose::Kept
                                     << QByteArray();
        QTest::newRow("a link to a missing file")
            << Store::DanglingLink << QByteArray() << QStringList() << initial << AfterClose::Saved << QByteArray();
        QTest::newRow("a symbolic link loop")
            << Store::LinkLoop << QByteArray() << QStringList() << initial << AfterClose::Kept << QByteArray();
        QTest::newRow("no permission") << Store::Unreadable << Header + TwelveTwoOne << QStringList() << initial
                                       << AfterClose::Kept << QByteArray();
    }
    void programStartsAndKeepsWhatItCannotRead()
    {
        QFETCH(Store, store);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, errors);
        QFETCH(QList<int>, shown);
        QFETCH(AfterClose, afterClose);
        QFETCH(QByteArray, kept);
        if (store == Store::Unreadable && ::geteuid() == 0) {
            // Root reads and writes every file whatever its permissions: the case runs as nobody.
            const std::string thisCase =
                std::string(QTest::currentTestFunction()) + ':' + std::string(QTest::currentDataTag());
            std::string output;
            QVERIFY2(OrdinaryUser::runThisProgram({thisCase}, &output), output.c_str());
            return;
        }

        TestUser user;
        const QString path = user.storePath();
        const QString dir = QFileInfo(path).path();
        QVERIFY(QDir().mkpath(dir));
        switch (store) {
        case Store::File:
        case Store::Unreadable: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
            file.close();
            if (store == Store::Unreadable)
                QVERIFY(file.setPermissions(QFileDevice::Permissions()));
            break;
        }
        case Store::Directory:
            QVERIFY(QDir().mkpath(path));
            break;
        case Store::DanglingLink:
            QVERIFY(QFile::link(QStringLiteral("elsewhere.reg"), path));
            break;
        case Store::LinkLoop:
            QVERIFY(QFile::link(QFileInfo(path).fileName(), path));
            break;
        }

        {
            OpenWindow w;
            QVERIFY(w.show());
            QCOMPARE(user.errors, errors);
            const QList<int> positions{w.get<SpinButton>("laenge")->position(), w.get<SpinButton>("zahlen")->position(),
                                       w.get<SpinButton>("Anzahl")->position()};
            QCOMPARE(positions, shown);
            QVERIFY(w.window->close());
        }
        QCOMPARE(user.errors, errors); // the close said nothing

        const QStringList setAside = QDir(dir).entryList({QStringLiteral("vostraline.reg.beschaedigt-*")}, QDir::Files);
        switch (afterClose) {
        case AfterClose::Kept:
            QVERIFY(setAside.isEmpty());
            if (store == Store::Directory)
                QVERIFY(QFileInfo(path).isDir());
            else if (store == Store::LinkLoop)
                QCOMPARE(QFileInfo(path).symLinkTarget(), path);
            else if (store == Store::Unreadable)
                QVERIFY(QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                        && readAll(path) == bytes);
            else
                QVERIFY(readAll(path) == bytes);
            break;
        case AfterClose::Saved:
            QVERIFY(setAside.isEmpty());
            if (store == Store::DanglingLink) // written where the link leads
                QVERIFY(QFileInfo(path).isSymLink() && QFileInfo::exists(dir + QStringLiteral("/elsewhere.reg")));
            QCOMPARE(storedValues(path), shown + QList<int>(3, 0));
            QVERIFY(readAll(path).contains(kept));
            break;
        case AfterClose::SetAside:
            QCOMPARE(setAside.size(), 1);
            QVERIFY(readAll(dir + QLatin1Char('/') + setAside.first()) == bytes);
            QCOMPARE(storedValues(path), shown + QList<int>(3, 0));
            break;
        }
    }
};

// QTEST_MAIN, but a run for one case as nobody gives up root before anything else.
QTEST_MAIN_WRAPPER(BadStoreTest, if (!OrdinaryUser::becomeIfAsked()) return 3; QTEST_MAIN_SETUP())
#include "BadStoreTest.moc"
