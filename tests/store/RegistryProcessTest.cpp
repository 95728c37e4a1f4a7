#include "store/RegistryTestStore.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <chrono>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString Counter = u"Zaehler"_s;

// Values around the counter that every kill must leave as they are.
const QByteArray Neighbours = "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
                              "\"Laenge\"=dword:0000000c\n"
                              "\"Fenster\"=hex:01,02,03\n"
                              "\"Zaehler\"=dword:00000000\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Andere]\n"
                              "\"Text\"=\"bleibt\"\n\n";

// A StoreWriter on the test's store; it waits for begin().
void startWriter(QProcess &writer, const QStringList &args)
{
    writer.start(QStringLiteral(STORE_WRITER_PATH), args);
    ASSERT_TRUE(writer.waitForStarted(10000)) << writer.errorString().toStdString();
}

void begin(QProcess &writer)
{
    // QProcess only sends the line from a wait or its event loop; wait here, so
    // that the writer does not begin only once the test waits for its end.
    writer.write("los\n");
    ASSERT_TRUE(writer.waitForBytesWritten(10000));
}

// The highest number a counting writer reported as written, 0 for none.
qint32 lastReported(QProcess &writer)
{
    qint32 last = 0;
    for (const QByteArray &line : writer.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            last = std::max(last, line.toInt());
    }
    return last;
}

} // namespace

class RegistryProcessTest : public RegistryTestStore
{
protected:
    // Everything but the counter, to compare before and after.
    RegistryDocument withoutCounter() const
    {
        RegistryDocument doc = document();
        for (RegistrySection &section : doc.sections) {
            section.values.removeIf([](const RegistryValue &v) { return v.name == Counter; });
        }
        return doc;
    }

    // A counting writer, killed at a random moment of its writes: up to 20 ms
    // after its first report.
    void killCountingWriterMidway(QProcess &writer, std::mt19937 &random)
    {
        startWriter(writer, {path(), u"count"_s, Counter});
        begin(writer);
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << writer.readAllStandardError().constData();
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
    }

    qint32 counter() const
    {
        const RegistryDocument doc = document();
        const RegistryValue *v = doc.value(QString::fromLatin1(KeyName), Counter);
        return v ? qint32(v->dword) : -1;
    }
};

TEST_F(RegistryProcessTest, KilledWriterLeavesTheOldOrTheNewValue)
{
    writeFile(Neighbours);
    const RegistryDocument neighbours = withoutCounter();
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    for (int kill = 0; kill < 50; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        QProcess writer;
        ASSERT_NO_FATAL_FAILURE(killCountingWriterMidway(writer, random));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardError().constData();

        // The last reported write is in the file, or the one after it that the kill met.
        const qint32 reported = lastReported(writer);
        ASSERT_GE(reported, 1);
        const qint32 stored = counter();
        EXPECT_TRUE(stored == reported || stored == reported + 1)
            << "stored " << stored << ", last reported " << reported;
        const RegistryDocument rest = withoutCounter();
        ASSERT_EQ(rest.sections, neighbours.sections);
    }
    // Nothing was ever taken for damaged.
    for (const QString &entry : entries())
        EXPECT_FALSE(entry.contains(u"beschaedigt"_s)) << entry.toStdString();
}

TEST_F(RegistryProcessTest, TwoWritersAtOnceLoseNoValueOfEither)
{
    writeFile(Neighbours);
    constexpr int PerWriter = 40;
    QProcess first;
    QProcess second;
    startWriter(first, {path(), u"names"_s, u"Erster"_s, QString::number(PerWriter)});
    startWriter(second, {path(), u"names"_s, u"Zweiter"_s, QString::number(PerWriter)});
    begin(first);
    begin(second);
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().constData();
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();

    const RegistryDocument doc = document();
    const QString key = QString::fromLatin1(KeyName);
    for (int i = 0; i < PerWriter; ++i) {
        for (const QString &prefix : {u"Erster"_s, u"Zweiter"_s}) {
            const RegistryValue *value = doc.value(key, prefix + QString::number(i));
            ASSERT_NE(value, nullptr) << prefix.toStdString() << i << " lost";
            EXPECT_EQ(value->dword, quint32(i));
        }
    }
    EXPECT_EQ(doc.value(key, u"Laenge"_s)->dword, 12u);
}

TEST_F(RegistryProcessTest, SavesAtOnceLeaveOneWritersCompleteSet)
{
    writeFile(Neighbours);
    constexpr int Writers = 4;
    constexpr int Rounds = 40;
    QProcess writers[Writers];
    for (int w = 0; w < Writers; ++w)
        startWriter(writers[w], {path(), u"saves"_s, QString::number(w + 1), QString::number(Rounds)});
    for (QProcess &writer : writers)
        begin(writer);

    // A save replaces the file once, so a reader meets one save whole, never
    // the first values of one and the rest of another.
    const QString key = QString::fromLatin1(KeyName);
    const QStringList names{u"Laenge"_s,        u"zahlen"_s,        u"Anzahl"_s,
                            u"Sonderzeichen"_s, u"GrosserAnfang"_s, u"zahlAnfang"_s};
    auto writersOf = [&](const RegistryDocument &doc) {
        QList<qint64> ids;
        for (const QString &name : names) {
            const RegistryValue *value = doc.value(key, name);
            ids << (value ? qint64(value->dword) : -1);
        }
        return ids;
    };
    auto expectOneSaveWhole = [&](const RegistryDocument &doc) {
        const QList<qint64> ids = writersOf(doc);
        QStringList shown;
        for (qint64 id : ids)
            shown << QString::number(id);
        // Before the first save the file holds only Laenge.
        const bool untouched = ids == QList<qint64>{12, -1, -1, -1, -1, -1};
        ASSERT_TRUE(untouched || ids == QList<qint64>(names.size(), ids.first()))
            << "values of several saves mixed: " << shown.join(u' ').toStdString();
    };
    int snapshots = 0;
    auto running = [&] {
        for (QProcess &writer : writers) {
            if (writer.state() != QProcess::NotRunning && !writer.waitForFinished(0))
                return true;
        }
        return false;
    };
    const QDeadlineTimer deadline(120000);
    while (running() && !deadline.hasExpired()) {
        expectOneSaveWhole(document());
        ++snapshots;
    }
    // A save that waited out the lock's time bound wrote nothing; the first one to
    // take the lock always completes, so some saves are in.
    int saved = 0;
    for (QProcess &writer : writers) {
        ASSERT_TRUE(writer.state() == QProcess::NotRunning || writer.waitForFinished(60000));
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().constData();
        saved += lastReported(writer);
    }
    EXPECT_GE(saved, 1);
    const QList<qint64> last = writersOf(document());
    EXPECT_EQ(last, QList<qint64>(names.size(), last.first()));
    EXPECT_GE(last.first(), 1);
    EXPECT_GT(snapshots, 0);
    EXPECT_NE(document().value(u"HKEY_CURRENT_USER\\Software\\Andere"_s, u"Text"_s), nullptr);
}

TEST_F(RegistryProcessTest, KilledSaveLeavesOneSaveWhole)
{
    writeFile(Neighbours);
    const QString key = QString::fromLatin1(KeyName);
    const QStringList names{u"Laenge"_s,        u"zahlen"_s,        u"Anzahl"_s,
                            u"Sonderzeichen"_s, u"GrosserAnfang"_s, u"zahlAnfang"_s};
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int kill = 1; kill <= 30; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        QProcess writer;
        startWriter(writer, {path(), u"saves"_s, QString::number(kill), u"1000"_s});
        begin(writer);
        // Anywhere in its first saves: one takes a few milliseconds.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));

        const RegistryDocument doc = document();
        QList<qint64> ids;
        for (const QString &name : names) {
            const RegistryValue *value = doc.value(key, name);
            ids << (value ? qint64(value->dword) : -1);
        }
        const bool untouched = ids == QList<qint64>{12, -1, -1, -1, -1, -1};
        const bool whole = ids == QList<qint64>(names.size(), ids.first()) && ids.first() >= 1 && ids.first() <= kill;
        QStringList shown;
        for (qint64 id : ids)
            shown << QString::number(id);
        ASSERT_TRUE(untouched || whole) << "values of two saves mixed: " << shown.join(u' ').toStdString();
        EXPECT_NE(doc.value(u"HKEY_CURRENT_USER\\Software\\Andere"_s, u"Text"_s), nullptr);
    }
}

TEST_F(RegistryProcessTest, KilledSavesLeaveNoCopiesBehind)
{
    writeFile(Neighbours);
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int kill = 0; kill < 50; ++kill) {
        QProcess writer;
        ASSERT_NO_FATAL_FAILURE(killCountingWriterMidway(writer, random));
    }
    // What a killed save may have left, one that is certain to be there, and
    // files of other programs that only look alike.
    const QStringList foreign{u"vostraline.reg.Ab12Cd"_s, u"vostraline.reg.save-zu-lang"_s, u"vostraline.reg.save-"_s,
                              u"Vostraline.reg.save-Ab12Cd"_s, u"vostraline.reg.SAVE-Ab12Cd"_s};
    for (const QString &name : foreign + QStringList{u"vostraline.reg.save-Ab12Cd"_s}) {
        QFile file(dir() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QProcess saver;
    startWriter(saver, {path(), u"saves"_s, u"5"_s, u"1"_s});
    begin(saver);
    ASSERT_TRUE(saver.waitForFinished(10000));
    ASSERT_EQ(saver.exitCode(), 0) << saver.readAllStandardError().constData();

    QStringList expected = foreign + QStringList{u"vostraline.reg"_s};
    expected.sort();
    EXPECT_EQ(entries().join(u' ').toStdString(), expected.join(u' ').toStdString());
}

// Something other than a store or a lock file where one of them belongs.
enum class Thing { Fifo, DeviceLink, Directory, DanglingLink };
enum class Place { Store, Lock };

struct HostileCase
{
    const char *name;
    Place place;
    Thing thing;
    int exitCode;
    const char *error; // the start of what the save says
};

void PrintTo(const HostileCase &c, std::ostream *os)
{
    *os << c.name;
}

class RegistryHostilePlaceTest : public RegistryProcessTest, public ::testing::WithParamInterface<HostileCase>
{
};

// A save that blocked on a FIFO or read /dev/zero without end would hang: each
// runs in a process of its own, waited for a bounded time.
TEST_P(RegistryHostilePlaceTest, SaveEndsInTimeAndChangesNothing)
{
    const HostileCase &c = GetParam();
    writeFile(Neighbours);
    const QByteArray before = fileBytes();
    const QString at = c.place == Place::Store ? path() : path() + u".lock"_s;
    if (c.place == Place::Store) {
        ASSERT_TRUE(QFile::remove(path()));
    }
    const QByteArray name = QFile::encodeName(at);
    switch (c.thing) {
    case Thing::Fifo:
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        break;
    case Thing::DeviceLink:
        ASSERT_TRUE(QFile::link(u"/dev/zero"_s, at));
        break;
    case Thing::Directory:
        ASSERT_TRUE(QDir().mkdir(at));
        break;
    case Thing::DanglingLink:
        ASSERT_TRUE(QFile::link(u"anderswo.reg"_s, at));
        break;
    }

    QProcess saver;
    startWriter(saver, {path(), u"saves"_s, u"7"_s, u"1"_s});
    begin(saver);
    // The lock gives up after 3 s.
    if (!saver.waitForFinished(20000)) {
        saver.kill();
        saver.waitForFinished();
        FAIL() << "the save hangs";
    }
    EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(saver.exitCode(), c.exitCode);
    EXPECT_TRUE(saver.readAllStandardError().startsWith(c.error));
    if (c.place == Place::Lock) {
        EXPECT_EQ(fileBytes(), before);
    }
    if (c.thing == Thing::DanglingLink && c.place == Place::Store) { // written where the link leads
        EXPECT_TRUE(
            readBytes(dir() + u"/anderswo.reg"_s).contains(asExported("\"zahlAnfang\"=dword:00000007\n").mid(2)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Things, RegistryHostilePlaceTest,
    ::testing::Values(HostileCase{"FifoAtTheStore", Place::Store, Thing::Fifo, 1, "cannot open the key"},
                      HostileCase{"DeviceLinkAtTheStore", Place::Store, Thing::DeviceLink, 1, "cannot open the key"},
                      HostileCase{"DirectoryAtTheStore", Place::Store, Thing::Directory, 1, "cannot open the key"},
                      HostileCase{"DanglingLinkAtTheStore", Place::Store, Thing::DanglingLink, 0, ""},
                      HostileCase{"FifoAtTheLock", Place::Lock, Thing::Fifo, 1,
                                  "Fehler beim Setzen der Daten f\u00fcr 'Laenge'"},
                      HostileCase{"DeviceLinkAtTheLock", Place::Lock, Thing::DeviceLink, 1,
                                  "Fehler beim Setzen der Daten f\u00fcr 'Laenge'"},
                      HostileCase{"DirectoryAtTheLock", Place::Lock, Thing::Directory, 1,
                                  "Fehler beim Setzen der Daten f\u00fcr 'Laenge'"},
                      HostileCase{"DanglingLinkAtTheLock", Place::Lock, Thing::DanglingLink, 1,
                                  "Fehler beim Setzen der Daten f\u00fcr 'Laenge'"}),
    [](const ::testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });
