#include "store/RegistryTestStore.h"

#include <QProcess>

#include <chrono>
#include <random>
#include <thread>

#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

const QString Counter = u"Zaehler"_s;

// Values around the counter that every kill must leave as they are.
const QByteArray Neighbours =
    "Windows Registry Editor Version 5.00\n\n"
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
    std::uniform_int_distribution<int> delayUs(0, 20000);

    for (int kill = 0; kill < 50; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        QProcess writer;
        startWriter(writer, {path(), u"count"_s, Counter});
        begin(writer);
        // Once the loop runs, kill it at a random moment of its writes.
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << writer.readAllStandardError().constData();
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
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
