// Every call of the store, failed in turn with each error a disk or a signal
// gives, and a kill before each call of a save: in the window's load of a
// store, the command line's start values, the first save into a missing
// folder and a later save over a store. A row holds when the fault was told
// (the error box, the command line's warning) or retried, or when it says
// that the user may not write there and nothing was written; the file is
// then the old one or the new one, byte for byte, and the next save leaves
// no copy or lock behind. A store the load could not read is never written
// over without a word.
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Phase { Load, StartValues, FirstSave, LaterSave };

struct SweepCase
{
    Phase phase;
    const char *fault; // an errno's name, or KILL
};

std::string phaseName(Phase phase)
{
    switch (phase) {
    case Phase::Load:
        return "Load";
    case Phase::StartValues:
        return "StartValues";
    case Phase::FirstSave:
        return "FirstSave";
    case Phase::LaterSave:
        return "LaterSave";
    }
    return {};
}

void PrintTo(const SweepCase &c, std::ostream *os)
{
    *os << phaseName(c.phase) << ' ' << c.fault;
}

// The values in the store, and the ones a save writes over them.
const std::vector<std::string> Stored{"12", "2", "250", "1", "0", "1"};
const std::vector<std::string> Saved{"17", "4", "3", "0", "1", "1"};

// A store as one writes it by hand, another program's key beside the program's.
const std::string StoreText = "Windows Registry Editor Version 5.00\n"
                              "\n"
                              "[HKEY_CURRENT_USER\\Software\\Andere]\n"
                              "\"Fenster\"=hex:01,02,03\n"
                              "\n"
                              "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
                              "\"Laenge\"=dword:0000000c\n"
                              "\"zahlen\"=dword:00000002\n"
                              "\"Anzahl\"=dword:000000fa\n"
                              "\"Sonderzeichen\"=dword:00000001\n"
                              "\"GrosserAnfang\"=dword:00000000\n"
                              "\"zahlAnfang\"=dword:00000001\n";

// What the driver said.
struct Outcome
{
    bool ran = false; // ended normally, with both lines
    bool killed = false;
    std::vector<std::string> values;
    std::string told;
};

Outcome parse(const ChildRun &run)
{
    Outcome outcome;
    outcome.killed = run.signal == SIGKILL;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("values ", 0) == 0) {
            std::istringstream words(line.substr(7));
            outcome.values.assign(std::istream_iterator<std::string>(words), {});
        } else if (line.rfind("told ", 0) == 0) {
            outcome.told = line.substr(5);
            outcome.ran = run.exitCode == 0;
        }
    }
    return outcome;
}

std::optional<std::string> contents(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string shown(const std::optional<std::string> &bytes)
{
    return bytes ? "\"" + *bytes + "\"" : std::string("no file");
}

std::vector<std::string> entries(const fs::path &dir)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string joined(const std::vector<std::string> &words)
{
    std::string out;
    for (const std::string &word : words)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

bool startsWith(const std::string &text, const std::string &start)
{
    return text.rfind(start, 0) == 0;
}

// The errors that say the user may not write there: the spec's silent cases.
bool deniesAccess(const std::string &fault)
{
    return fault == "EACCES" || fault == "EROFS";
}

// The calls that bring the new file onto the disk: a save that one of them
// failed has not saved, whatever the file looks like now.
bool makesDurable(const std::string &call)
{
    return call == "write" || call == "fsync" || call == "fdatasync" || call == "rename";
}

// The failed checks of the running test so far.
int failures()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

class StoreFaultSweep : public ::testing::TestWithParam<SweepCase>
{
protected:
    void SetUp() override
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pwgen-sweep-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path folder() const { return m_root / "config" / "Korvel"; }
    fs::path store() const { return folder() / "vostraline.reg"; }
    fs::path callList() const { return m_root / "calls"; }

    // A fresh place for one row: the store as the phase begins.
    void prepare(Phase phase) const
    {
        fs::remove_all(m_root / "config");
        fs::create_directories(m_root / "config");
        if (phase != Phase::FirstSave) {
            fs::create_directories(folder());
            std::ofstream(store(), std::ios::binary) << StoreText;
        }
    }

    // The driver for the phase, with a fault (none: the calls are listed).
    Outcome drive(Phase phase, const std::string &fault, const std::vector<std::string> &values = {}) const
    {
        std::vector<std::string> arguments{SETTINGS_DRIVER_PATH};
        switch (phase) {
        case Phase::Load:
            arguments.push_back("load");
            break;
        case Phase::StartValues:
            arguments.push_back("start");
            break;
        case Phase::FirstSave:
        case Phase::LaterSave:
            arguments.push_back("save");
            break;
        }
        arguments.push_back(store().string());
        arguments.insert(arguments.end(), values.begin(), values.end());
        // A driver built with AddressSanitizer takes the library before the sanitizer's.
        const char *sanitizer = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> environment{std::string("LD_PRELOAD=") + STORE_FAULTS_PATH, "PWGEN_FAULT=" + fault,
                                             "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "")
                                                 + ":verify_asan_link_order=0"};
        if (fault.empty())
            environment.push_back("PWGEN_FAULT_CALLS=" + callList().string());
        return parse(runChild(arguments, environment));
    }

    // The store's calls in the phase without a fault, by name.
    std::vector<std::string> calls(Phase phase, const std::vector<std::string> &values) const
    {
        prepare(phase);
        drive(phase, {}, values);
        std::vector<std::string> names;
        std::ifstream in(callList());
        for (std::string name; std::getline(in, name);)
            names.push_back(name);
        return names;
    }

    // The window's close after its load: the values it shows, saved without a fault.
    Outcome close(const std::vector<std::string> &values) const { return drive(Phase::LaterSave, "0:EIO", values); }

    fs::path m_root;
};

TEST_P(StoreFaultSweep, EveryCallHolds)
{
    const SweepCase &c = GetParam();
    const std::string fault = c.fault;
    const bool saving = c.phase == Phase::FirstSave || c.phase == Phase::LaterSave;
    const std::vector<std::string> values = saving ? Saved : std::vector<std::string>{};

    // Without a fault: every call in turn, and what the phase leaves.
    const std::vector<std::string> names = calls(c.phase, values);
    ASSERT_FALSE(names.empty()) << "no call of the store was counted";
    prepare(c.phase);
    const std::optional<std::string> old = contents(store());
    const Outcome clean = drive(c.phase, "0:EIO", values);
    ASSERT_TRUE(clean.ran && clean.told.empty()) << clean.told;
    std::optional<std::string> fresh = contents(store());
    if (c.phase == Phase::Load) {
        close(clean.values);
        fresh = contents(store()); // the close after a whole load
    }
    if (c.phase == Phase::Load || c.phase == Phase::StartValues) {
        ASSERT_EQ(clean.values, Stored);
    }

    int told = 0, retried = 0, passed = 0, held = 0;
    std::string failing;
    for (std::size_t n = 1; n <= names.size(); ++n) {
        const std::string row =
            "call " + std::to_string(n) + " of " + std::to_string(names.size()) + " (" + names[n - 1] + "), " + fault;
        SCOPED_TRACE(row);
        prepare(c.phase);
        const Outcome outcome = drive(c.phase, std::to_string(n) + ":" + fault, values);
        const int failuresBefore = failures();
        if (fault == "KILL") {
            EXPECT_TRUE(outcome.killed);
        } else {
            ASSERT_TRUE(outcome.ran) << "the driver did not end normally";
        }
        const std::optional<std::string> after = contents(store());
        const bool wasTold = !outcome.told.empty();
        told += wasTold;

        if (fault == "EINTR") {
            // An interrupted call is made again: as if nothing had happened.
            EXPECT_EQ(outcome.told, "") << "told of an interrupted call";
            EXPECT_EQ(outcome.values, clean.values);
            retried += outcome.told.empty();
        }
        switch (c.phase) {
        case Phase::Load: {
            EXPECT_EQ(after, old) << "the load changed the store";
            if (wasTold) {
                EXPECT_TRUE(startsWith(outcome.told, "Fehler beim Holen der Daten f\xc3\xbcr '")
                            || startsWith(outcome.told, "Ung\xc3\xbcltiger Datentyp f\xc3\xbcr '"))
                    << outcome.told;
            }
            // The window's close then saves what it shows.
            close(outcome.values);
            const std::optional<std::string> saved = contents(store());
            if (!wasTold) {
                EXPECT_EQ(saved, fresh) << "the stored settings were lost without a word: the load gave "
                                        << joined(outcome.values);
            }
            break;
        }
        case Phase::StartValues:
            EXPECT_EQ(after, old) << "the command line changed the store";
            if (!wasTold) {
                EXPECT_EQ(outcome.values, Stored) << "the command line took other values without a word";
            }
            break;
        case Phase::FirstSave:
        case Phase::LaterSave: {
            EXPECT_TRUE(after == old || after == fresh) << "neither the old nor the new file: " << shown(after);
            if (wasTold) {
                EXPECT_EQ(outcome.told, "Fehler beim Setzen der Daten f\xc3\xbcr 'Laenge'");
            } else if (fault != "KILL" && fault != "EINTR" && makesDurable(names[n - 1])) {
                ADD_FAILURE() << "a failed " << names[n - 1] << " passed without a word";
            } else if (fault != "KILL" && after != fresh) {
                // Passed over without a word: only where the user may not write.
                EXPECT_TRUE(deniesAccess(fault)) << "the save stored nothing and said nothing";
                EXPECT_EQ(after, old) << "passed over, yet written";
                ++passed;
            }
            // The next close saves whole and leaves nothing of this one behind.
            const Outcome next = close(Saved);
            EXPECT_EQ(next.told, "");
            EXPECT_EQ(contents(store()), fresh);
            break;
        }
        }
        if (fs::exists(folder())) {
            EXPECT_EQ(joined(entries(folder())), "vostraline.reg") << "left behind in the store's folder";
        }
        if (failures() == failuresBefore)
            ++held;
        else
            failing += " " + std::to_string(n) + ":" + names[n - 1];
    }
    std::printf("%s, %s: %zu calls, %d told, %d retried, %d passed over where the user may not write; %d of %zu rows "
                "hold%s%s\n",
                phaseName(c.phase).c_str(), c.fault, names.size(), told, retried, passed, held, names.size(),
                failing.empty() ? "" : "; failing:", failing.c_str());
}

std::vector<SweepCase> everyCase()
{
    std::vector<SweepCase> cases;
    for (Phase phase : {Phase::Load, Phase::StartValues, Phase::FirstSave, Phase::LaterSave}) {
        for (const char *fault : {"EIO", "ENOSPC", "EDQUOT", "EACCES", "EROFS", "EINTR", "KILL"}) {
            const bool saving = phase == Phase::FirstSave || phase == Phase::LaterSave;
            if (std::string(fault) != "KILL" || saving)
                cases.push_back({phase, fault});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreFaultSweep, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<SweepCase> &info) {
                             return phaseName(info.param.phase) + "_" + info.param.fault;
                         });

} // namespace
