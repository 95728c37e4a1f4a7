#include "store/RegistryTestStore.h"

#include "ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/stat.h>

namespace {

const std::string Counter = "Zaehler";
namespace fs = std::filesystem;

// Values around the counter that every kill must leave as they are.
const std::string Neighbours = "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
                               "\"Laenge\"=dword:0000000c\n"
                               "\"Fenster\"=hex:01,02,03\n"
                               "\"Zaehler\"=dword:00000000\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Andere]\n"
                               "\"Text\"=\"bleibt\"\n\n";

// A StoreWriter on the test's store; it waits for begin().
std::unique_ptr<ChildProcess> startWriter(const std::vector<std::string> &args)
{
    std::vector<std::string> command{STORE_WRITER_PATH};
    command.insert(command.end(), args.begin(), args.end());
    auto writer = std::make_unique<ChildProcess>(command);
    EXPECT_TRUE(writer->started());
    return writer;
}

void begin(ChildProcess &writer)
{
    ASSERT_TRUE(writer.write("los\n"));
}

// The highest number a counting writer reported as written, 0 for none.
std::int32_t lastReported(ChildProcess &writer)
{
    std::int32_t last = 0;
    while (const std::optional<std::string> line = writer.readLine()) {
        if (!line->empty())
            last = std::max(last, std::int32_t(std::stol(*line)));
    }
    return last;
}

} // namespace

class RegistryProcessTest : public RegistryTestStore
{
protected:
    // Everything but the counter, to compare before and after.
    std::vector<RegistrySection> withoutCounter() const
    {
        std::vector<RegistrySection> doc = document().sections();
        for (RegistrySection &section : doc) {
            std::erase_if(section.values, [](const RegistryValue &v) { return v.name == Counter; });
        }
        return doc;
    }

    // A counting writer, killed at a random moment of its writes: up to 20 ms
    // after its first report, which it keeps for lastReported().
    std::unique_ptr<ChildProcess> killCountingWriterMidway(std::mt19937 &random, std::int32_t *first)
    {
        auto writer = startWriter({path(), "count", Counter});
        begin(*writer);
        const std::optional<std::string> line = writer->readLine();
        EXPECT_TRUE(line) << writer->readErrors();
        *first = line ? std::int32_t(std::stol(*line)) : 0;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        writer->kill(SIGKILL);
        writer->wait();
        return writer;
    }

    std::int32_t counter() const
    {
        const RegistryDocument doc = document();
        const RegistryValue *v = doc.value(KeyName, Counter);
        return v ? std::int32_t(v->dword) : -1;
    }
};

TEST_F(RegistryProcessTest, KilledWriterLeavesTheOldOrTheNewValue)
{
    writeFile(Neighbours);
    const std::vector<RegistrySection> neighbours = withoutCounter();
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    for (int kill = 0; kill < 50; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        std::int32_t first = 0;
        const auto writer = killCountingWriterMidway(random, &first);
        ASSERT_EQ(writer->signal(), SIGKILL) << writer->readErrors();

        // The last reported write is in the file, or the one after it that the kill met.
        const std::int32_t reported = std::max(first, lastReported(*writer));
        ASSERT_GE(reported, 1);
        const std::int32_t stored = counter();
        EXPECT_TRUE(stored == reported || stored == reported + 1)
            << "stored " << stored << ", last reported " << reported;
        ASSERT_EQ(withoutCounter(), neighbours);
    }
    // Nothing was ever taken for damaged.
    for (const std::string &entry : entries())
        EXPECT_FALSE(contains(entry, "beschaedigt")) << entry;
}

TEST_F(RegistryProcessTest, TwoWritersAtOnceLoseNoValueOfEither)
{
    writeFile(Neighbours);
    constexpr int PerWriter = 40;
    const auto first = startWriter({path(), "names", "Erster", std::to_string(PerWriter)});
    const auto second = startWriter({path(), "names", "Zweiter", std::to_string(PerWriter)});
    begin(*first);
    begin(*second);
    first->wait();
    second->wait();
    ASSERT_EQ(first->exitCode(), 0) << first->readErrors();
    ASSERT_EQ(second->exitCode(), 0) << second->readErrors();

    const RegistryDocument doc = document();
    const std::string key = KeyName;
    for (int i = 0; i < PerWriter; ++i) {
        for (const std::string prefix : {"Erster", "Zweiter"}) {
            const RegistryValue *value = doc.value(key, prefix + std::to_string(i));
            ASSERT_NE(value, nullptr) << prefix << i << " lost";
            EXPECT_EQ(value->dword, std::uint32_t(i));
        }
    }
    EXPECT_EQ(doc.value(key, "Laenge")->dword, 12u);
}

TEST_F(RegistryProcessTest, SavesAtOnceLeaveOneWritersCompleteSet)
{
    writeFile(Neighbours);
    constexpr int Writers = 4;
    constexpr int Rounds = 40;
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int w = 0; w < Writers; ++w)
        writers.push_back(startWriter({path(), "saves", std::to_string(w + 1), std::to_string(Rounds)}));
    for (const auto &writer : writers)
        begin(*writer);

    // A save replaces the file once, so a reader meets one save whole, never
    // the first values of one and the rest of another.
    const std::string key = KeyName;
    const std::vector<std::string> names{"Laenge", "zahlen", "Anzahl", "Sonderzeichen", "GrosserAnfang", "zahlAnfang"};
    auto writersOf = [&](const RegistryDocument &doc) {
        std::vector<std::int64_t> ids;
        for (const std::string &name : names) {
            const RegistryValue *value = doc.value(key, name);
            ids.push_back(value ? std::int64_t(value->dword) : -1);
        }
        return ids;
    };
    auto shown = [](const std::vector<std::int64_t> &ids) {
        std::string out;
        for (std::int64_t id : ids)
            out += std::to_string(id) + ' ';
        return out;
    };
    auto expectOneSaveWhole = [&](const RegistryDocument &doc) {
        const std::vector<std::int64_t> ids = writersOf(doc);
        // Before the first save the file holds only Laenge.
        const bool untouched = ids == std::vector<std::int64_t>{12, -1, -1, -1, -1, -1};
        ASSERT_TRUE(untouched || ids == std::vector<std::int64_t>(names.size(), ids.front()))
            << "values of several saves mixed: " << shown(ids);
    };
    int snapshots = 0;
    auto running = [&] {
        return std::any_of(writers.begin(), writers.end(), [](const auto &writer) { return writer->isRunning(); });
    };
    while (running()) {
        expectOneSaveWhole(document());
        ++snapshots;
    }
    // A save that waited out the lock's time bound wrote nothing; the first one to
    // take the lock always completes, so some saves are in.
    int saved = 0;
    for (const auto &writer : writers) {
        writer->wait();
        ASSERT_EQ(writer->exitCode(), 0) << writer->readErrors();
        saved += lastReported(*writer);
    }
    EXPECT_GE(saved, 1);
    const std::vector<std::int64_t> last = writersOf(document());
    EXPECT_EQ(last, std::vector<std::int64_t>(names.size(), last.front()));
    EXPECT_GE(last.front(), 1);
    EXPECT_GT(snapshots, 0);
    EXPECT_NE(document().value("HKEY_CURRENT_USER\\Software\\Andere", "Text"), nullptr);
}

TEST_F(RegistryProcessTest, KilledSaveLeavesOneSaveWhole)
{
    writeFile(Neighbours);
    const std::string key = KeyName;
    const std::vector<std::string> names{"Laenge", "zahlen", "Anzahl", "Sonderzeichen", "GrosserAnfang", "zahlAnfang"};
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int kill = 1; kill <= 30; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const auto writer = startWriter({path(), "saves", std::to_string(kill), "1000"});
        begin(*writer);
        // Anywhere in its first saves: one takes a few milliseconds.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        writer->kill(SIGKILL);
        writer->wait();

        const RegistryDocument doc = document();
        std::vector<std::int64_t> ids;
        std::string shown;
        for (const std::string &name : names) {
            const RegistryValue *value = doc.value(key, name);
            ids.push_back(value ? std::int64_t(value->dword) : -1);
            shown += std::to_string(ids.back()) + ' ';
        }
        const bool untouched = ids == std::vector<std::int64_t>{12, -1, -1, -1, -1, -1};
        const bool whole =
            ids == std::vector<std::int64_t>(names.size(), ids.front()) && ids.front() >= 1 && ids.front() <= kill;
        ASSERT_TRUE(untouched || whole) << "values of two saves mixed: " << shown;
        EXPECT_NE(doc.value("HKEY_CURRENT_USER\\Software\\Andere", "Text"), nullptr);
    }
}

TEST_F(RegistryProcessTest, KilledSavesLeaveNoCopiesBehind)
{
    writeFile(Neighbours);
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int kill = 0; kill < 50; ++kill) {
        std::int32_t first = 0;
        killCountingWriterMidway(random, &first);
    }
    // What a killed save may have left, one that is certain to be there, and
    // files of other programs that only look alike.
    const std::vector<std::string> foreign{"vostraline.reg.Ab12Cd", "vostraline.reg.save-zu-lang",
                                           "vostraline.reg.save-", "Vostraline.reg.save-Ab12Cd",
                                           "vostraline.reg.SAVE-Ab12Cd"};
    for (const std::string &name : foreign)
        writeFile("", name);
    writeFile("", "vostraline.reg.save-Ab12Cd");

    const auto saver = startWriter({path(), "saves", "5", "1"});
    begin(*saver);
    saver->wait();
    ASSERT_EQ(saver->exitCode(), 0) << saver->readErrors();

    std::vector<std::string> expected = foreign;
    expected.push_back("vostraline.reg");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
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
    const std::string before = fileBytes();
    const std::string at = c.place == Place::Store ? path() : path() + ".lock";
    if (c.place == Place::Store) {
        ASSERT_EQ(::unlink(path().c_str()), 0);
    }
    switch (c.thing) {
    case Thing::Fifo:
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        break;
    case Thing::DeviceLink:
        fs::create_symlink("/dev/zero", at);
        break;
    case Thing::Directory:
        ASSERT_TRUE(fs::create_directory(at));
        break;
    case Thing::DanglingLink:
        fs::create_symlink("anderswo.reg", at);
        break;
    }

    const auto saver = startWriter({path(), "saves", "7", "1"});
    begin(*saver);
    // The lock gives up after 3 s.
    ASSERT_TRUE(saver->waitAtMost(std::chrono::seconds(20))) << "the save hangs";
    EXPECT_EQ(saver->signal(), 0);
    EXPECT_EQ(saver->exitCode(), c.exitCode);
    EXPECT_TRUE(saver->readErrors().starts_with(c.error));
    if (c.place == Place::Lock) {
        EXPECT_EQ(fileBytes(), before);
    }
    if (c.thing == Thing::DanglingLink && c.place == Place::Store) { // written where the link leads
        EXPECT_TRUE(contains(readBytes(dir() + "/anderswo.reg"), "\"zahlAnfang\"=dword:00000007\n"));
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
