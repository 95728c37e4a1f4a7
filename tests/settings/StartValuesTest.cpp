#include "settings/StoredSettings.h"

#include "SettingsPrinter.h"

#include "FileBytes.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

const char *const keyLine = "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]";

// A store as the window leaves it, with the given lines below the key.
void writeStore(const std::string &path, const std::string &body)
{
    ASSERT_TRUE(writeBytes(path, "Windows Registry Editor Version 5.00\n\n" + body));
}

std::string dword(const char *name, std::int64_t value)
{
    char line[64];
    std::snprintf(line, sizeof line, "\"%s\"=dword:%08x\n", name, unsigned(std::uint32_t(value)));
    return line;
}

std::string values(int length, int digits, std::int64_t count, int special, int capital, int first)
{
    return std::string(keyLine) + "\n" + dword("Laenge", length) + dword("zahlen", digits) + dword("Anzahl", count)
        + dword("Sonderzeichen", special) + dword("GrosserAnfang", capital) + dword("zahlAnfang", first);
}

struct StoreCase
{
    const char *name;
    std::string body;
    PasswordSettings settings;
};

void PrintTo(const StoreCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadableStore : public ::testing::TestWithParam<StoreCase>
{
};

TEST_P(ReadableStore, GivesTheDefaults)
{
    const StoreCase &c = GetParam();
    TemporaryFolder dir;
    const std::string path = dir.filePath("vostraline.reg");
    writeStore(path, c.body);
    const StoredSettings::StartValues start = StoredSettings::startValues(path);
    EXPECT_TRUE(start.warning.empty()) << start.warning;
    EXPECT_EQ(start.settings, c.settings);
}

INSTANTIATE_TEST_SUITE_P(
    StartValues, ReadableStore,
    ::testing::Values(
        StoreCase{"as_the_window_saved_them",
                  values(12, 3, 250, 1, 0, 1),
                  {.recipe = {.length = 12, .digits = 3, .special = true, .digitsFirst = true}, .count = 250}},
        StoreCase{"switches_as_stored", values(8, 0, 1, 0, 1, 1), {.recipe = {.capital = true, .digitsFirst = true}}},
        StoreCase{"no_key_gives_initial_values", "[HKEY_CURRENT_USER\\Software\\Andere]\n", {}},
        // Only the low 16 bits count, with their sign, as in the window's spin buttons.
        StoreCase{"low_16_bits", values(0x10014, 0x10002, 65537, 0, 0, 0), {.recipe = {.length = 20, .digits = 2}}},
        StoreCase{"negative_low_16_bits", values(0x1fffd, 0xffffffff, 0xffff, 0, 0, 0), {.recipe = {.length = 3}}},
        // Each position kept in its range as the window's spin button keeps it: the count 3000 at most.
        StoreCase{"clamped_into_the_ranges",
                  values(99, 7, 32767, 0, 0, 0),
                  {.recipe = {.length = 20, .digits = 5}, .count = 3000}},
        StoreCase{"count_5000_is_the_windows_3000", values(8, 0, 5000, 0, 0, 0), {.count = 3000}},
        StoreCase{"clamped_from_below", values(1, -1, 0, 0, 0, 0), {.recipe = {.length = 3}}},
        // The window's first showing pulls the digits under the length.
        StoreCase{"length_3_pulls_5_digits_to_1", values(3, 5, 1, 0, 0, 0), {.recipe = {.length = 3, .digits = 1}}},
        StoreCase{"length_4_pulls_5_digits_to_2", values(4, 5, 1, 0, 0, 0), {.recipe = {.length = 4, .digits = 2}}},
        StoreCase{"length_5_keeps_5_digits", values(5, 5, 1, 0, 0, 0), {.recipe = {.length = 5, .digits = 5}}},
        // The pull takes the digits as their spin button holds them: 9 is 5 there, and 5 fits.
        StoreCase{
            "9_digits_held_at_5_stay_under_length_5", values(5, 9, 1, 0, 0, 0), {.recipe = {.length = 5, .digits = 5}}},
        StoreCase{"any_flag_not_0_is_on",
                  values(8, 0, 1, 5, -1, 2),
                  {.recipe = {.special = true, .capital = true, .digitsFirst = true}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StartValues, NoStoreGivesInitialValuesAndCreatesNothing)
{
    TemporaryFolder dir;
    const std::string path = dir.filePath("Korvel/vostraline.reg");
    const StoredSettings::StartValues start = StoredSettings::startValues(path);
    EXPECT_TRUE(start.warning.empty());
    EXPECT_EQ(start.settings.recipe.length, 8);
    EXPECT_EQ(start.settings.count, 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(dir.filePath("Korvel")));
}

// As in the window, the values read before a faulty one stay; a file that is no
// registry export at all gives none.
TEST(StartValues, ADamagedStoreGivesAWarningAndTheValuesBeforeTheFault)
{
    const struct
    {
        std::string file; // with the header line unless empty
        const char *warning;
        int length, digits;
    } cases[] = {
        {std::string(keyLine) + "\n\"Laenge\"=dword:0000000c\n\"zahlen\"=\"x\"\n", "Ungültiger Datentyp für 'zahlen'",
         12, 0},
        {std::string(keyLine) + "\n\"Laenge\"=dword:0000000c\n\"zahlen\"=dword:00000002\n",
         "Fehler beim Holen der Daten für 'Anzahl'", 12, 2},
        // A line that cannot be read is that value's fault, not the whole file's.
        {std::string(keyLine) + "\n\"Laenge\"=dword:0000000c\n\"zahlen\"=dword:00000000c\n",
         "Fehler beim Holen der Daten für 'zahlen'", 12, 0},
        {std::string(keyLine) + "\n\"Laenge\"=12\n", "Ungültiger Datentyp für 'Laenge'", 8, 0},
        {std::string(), "beschädigt", 8, 0}, // not a registry export at all
    };
    for (const auto &c : cases) {
        TemporaryFolder dir;
        const std::string path = dir.filePath("vostraline.reg");
        if (c.file.empty()) {
            ASSERT_TRUE(writeBytes(path, "Laenge=12\n"));
        } else {
            writeStore(path, c.file);
        }
        const StoredSettings::StartValues start = StoredSettings::startValues(path);
        EXPECT_NE(start.warning.find(c.warning), std::string::npos) << start.warning;
        EXPECT_EQ(start.warning.find('\n'), std::string::npos);
        EXPECT_EQ(start.settings.recipe.length, c.length);
        EXPECT_EQ(start.settings.recipe.digits, c.digits);
        EXPECT_EQ(start.settings.count, 1);
    }
}

TEST(StartValues, AStoreThatCannotBeReadGivesAWarning)
{
    TemporaryFolder dir;
    const std::string path = dir.filePath("vostraline.reg");
    ASSERT_TRUE(std::filesystem::create_directory(path)); // a folder in its place
    const StoredSettings::StartValues start = StoredSettings::startValues(path);
    EXPECT_NE(start.warning.find("nicht lesbar"), std::string::npos) << start.warning;
    EXPECT_EQ(start.settings.recipe.length, 8);
}

} // namespace
