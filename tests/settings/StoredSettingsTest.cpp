#include "settings/StoredSettings.h"
#include "settings/Settings.h"
#include "store/Registry.h"

#include "SettingsPrinter.h"

#include "FileBytes.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every value a load applies, as "name=value", in the order applied.
struct RecordingTarget
{
    std::vector<std::string> applied;
    std::function<void()> afterEach; // what the window's change events would do in between

    StoredSettings::Apply apply()
    {
        return [this](const Setting &setting, int value) {
            applied.push_back(std::string(setting.storedName) + '=' + std::to_string(value));
            if (afterEach)
                afterEach();
        };
    }
};

class StoredSettingsTest : public ::testing::Test
{
protected:
    std::string path() const { return m_dir.filePath("Korvel/vostraline.reg"); }

    void writeStore(const std::string &valueLines) const
    {
        ASSERT_TRUE(writeBytes(path(),
                               "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
                                   + valueLines));
    }

    static std::string dword(const char *name, std::uint32_t value)
    {
        char line[64];
        std::snprintf(line, sizeof line, "\"%s\"=dword:%08x\n", name, unsigned(value));
        return line;
    }

    std::vector<std::int32_t> stored() const
    {
        Registry registry(path());
        if (!registry.openKeyReadOnly(StoredSettings::keyPath))
            return {};
        std::vector<std::int32_t> values;
        for (const char *name : {"Laenge", "zahlen", "Anzahl", "Sonderzeichen", "GrosserAnfang", "zahlAnfang"})
            values.push_back(registry.readInteger(name));
        return values;
    }

private:
    TemporaryFolder m_dir;
};

TEST_F(StoredSettingsTest, LoadAppliesTheSixValuesInTheStoredOrder)
{
    writeStore(dword("zahlAnfang", 0) + dword("Anzahl", 65537) + dword("Laenge", 12) + dword("zahlen", 0xffffffff)
               + dword("GrosserAnfang", 0) + dword("Sonderzeichen", 5));
    RecordingTarget target;
    EXPECT_TRUE(StoredSettings::load(target.apply(), path()));
    EXPECT_EQ(target.applied,
              (std::vector<std::string>{"Laenge=12", "zahlen=-1", "Anzahl=1", "Sonderzeichen=1", "GrosserAnfang=0",
                                        "zahlAnfang=0"}));
}

TEST_F(StoredSettingsTest, EachValueIsAppliedBeforeTheNextIsRead)
{
    writeStore(dword("Laenge", 12) + dword("zahlen", 2) + dword("Anzahl", 1) + dword("Sonderzeichen", 0)
               + dword("GrosserAnfang", 0) + dword("zahlAnfang", 0));
    RecordingTarget target;
    // Another instance saves while the length is being applied: the digits come from its save.
    target.afterEach = [&] {
        if (target.applied.size() == 1) {
            Registry other(path());
            ASSERT_EQ(other.openKey(StoredSettings::keyPath, false), Registry::OpenResult::Opened);
            other.writeInteger("zahlen", 4);
        }
    };
    ASSERT_TRUE(StoredSettings::load(target.apply(), path()));
    EXPECT_EQ(target.applied.at(1), "zahlen=4");
}

TEST_F(StoredSettingsTest, AFailedReadLeavesTheValuesBeforeItApplied)
{
    const char *const names[] = {"Laenge", "zahlen", "Anzahl", "Sonderzeichen", "GrosserAnfang", "zahlAnfang"};
    const std::uint32_t values[] = {12, 2, 7, 1, 1, 1};
    const std::vector<std::string> all{"Laenge=12",       "zahlen=2",        "Anzahl=7",
                                       "Sonderzeichen=1", "GrosserAnfang=1", "zahlAnfang=1"};
    for (int faulty = 0; faulty < 6; ++faulty) {
        // The faulty value as a short text: of the wrong type.
        std::string lines;
        for (int i = 0; i < 6; ++i)
            lines += i == faulty ? std::string("\"") + names[i] + "\"=\"x\"\n" : dword(names[i], values[i]);
        writeStore(lines);
        RecordingTarget target;
        try {
            StoredSettings::load(target.apply(), path());
            ADD_FAILURE() << names[faulty] << ": no error";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(error.what(), "Ungültiger Datentyp für '" + std::string(names[faulty]) + "'");
        }
        EXPECT_EQ(target.applied, std::vector<std::string>(all.begin(), all.begin() + faulty)) << names[faulty];
    }
}

TEST_F(StoredSettingsTest, NoKeyLoadsNothingAndCreatesNothing)
{
    RecordingTarget target;
    EXPECT_FALSE(StoredSettings::load(target.apply(), path()));
    EXPECT_EQ(StoredSettings::startValues(path()).warning, "");
    EXPECT_TRUE(target.applied.empty());
    EXPECT_FALSE(std::filesystem::exists(path()));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path()).parent_path()));
}

// A file there that is no store is told of, as the failed read of the first
// value; something that is no file at all is passed over, as a key that
// cannot be opened.
TEST_F(StoredSettingsTest, LoadTellsOfAFileThatIsNoStoreAndPassesOverAFolder)
{
    RecordingTarget target;
    ASSERT_TRUE(writeBytes(path(), "Laenge=12\n")); // not a registry export
    try {
        StoredSettings::load(target.apply(), path());
        ADD_FAILURE() << "a file that is no store loaded without a word";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Fehler beim Holen der Daten f\xc3\xbcr 'Laenge'");
    }
    ASSERT_TRUE(std::filesystem::remove(path()));
    ASSERT_TRUE(std::filesystem::create_directory(path())); // a folder in the file's place
    EXPECT_FALSE(StoredSettings::load(target.apply(), path()));
    EXPECT_TRUE(target.applied.empty());
}

TEST_F(StoredSettingsTest, SaveWritesAllSixAndCreatesTheKey)
{
    StoredSettings::save({.recipe = {.length = 14, .digits = 3, .special = true, .digitsFirst = true}, .count = 1000},
                         path());
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{14, 3, 1000, 1, 0, 1}));
    // A negative position is widened with its sign, and a load brings it back.
    StoredSettings::save({.recipe = {.length = -3, .capital = true}}, path());
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{-3, 0, 1, 0, 1, 0}));
}

TEST_F(StoredSettingsTest, WhatASaveWroteLoadsAsItWas)
{
    const PasswordSettings saved{.recipe = {.length = 17, .digits = 4, .special = true, .capital = true},
                                 .count = 2999};
    StoredSettings::save(saved, path());
    PasswordSettings loaded;
    const auto into = [&loaded](const Setting &setting, int value) { setting.set(loaded, value); };
    ASSERT_TRUE(StoredSettings::load(into, path()));
    EXPECT_EQ(loaded, saved);
}

TEST_F(StoredSettingsTest, SaveLeavesOtherValuesInTheKeyAlone)
{
    writeStore(dword("Laenge", 5) + "\"Fremd\"=\"bleibt\"\n");
    StoredSettings::save({}, path());
    EXPECT_NE(readBytes(path()).find("\"Fremd\"=\"bleibt\""), std::string::npos);
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{8, 0, 1, 0, 0, 0}));
}

// The store of the user whose XDG_CONFIG_HOME (or HOME) names the folder.
class StorePlaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char *old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
    }
    void TearDown() override
    {
        if (m_old)
            ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    const std::string &base() const { return m_dir.path(); }

    // The entries of the temporary folder as the kernel names them.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        DIR *dir = ::opendir(base().c_str());
        while (dirent *entry = dir ? ::readdir(dir) : nullptr) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        if (dir)
            ::closedir(dir);
        return names;
    }

private:
    TemporaryFolder m_dir;
    std::optional<std::string> m_old;
};

// The folder's name is taken at its bytes, whatever they are: a UTF-8 name as
// a Latin-1 one, in which no other folder is taken for it.
TEST_F(StorePlaceTest, StoreIsAtTheBytesOfTheFolder)
{
    for (const std::string &folder : {base() + "/cfg\xc3\xa4", base() + "/cfg\xe4"}) {
        SCOPED_TRACE(folder);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        StoredSettings::save({.recipe = {.length = 13}});
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/Korvel/vostraline.reg"));

        std::vector<std::string> applied;
        EXPECT_TRUE(StoredSettings::load([&applied](const Setting &setting, int value) {
            applied.push_back(std::string(setting.storedName) + '=' + std::to_string(value));
        }));
        EXPECT_EQ(applied.front(), "Laenge=13");
    }
    std::vector<std::string> names = entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cfg\xc3\xa4", "cfg\xe4"}));
}

} // namespace
