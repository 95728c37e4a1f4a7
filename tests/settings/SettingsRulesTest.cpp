#include "settings/Settings.h"
#include "settings/StoredSettings.h"

#include "SettingsPrinter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(SettingsRules, OnlyTheLow16BitsOfAStoredNumberCountWithTheirSign)
{
    const struct
    {
        std::int32_t stored;
        std::int16_t position;
    } cases[] = {
        {12, 12},
        {-4, -4},
        {65537, 1},
        {0x10014, 20},
        {0xffff, -1},
        {0x1fffd, -3},
        {std::int32_t(0x80000005u), 5},
        {32767, 32767},
        {32768, -32768},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StoredSettings::storedPosition(c.stored), c.position) << c.stored;
}

TEST(SettingsRules, DigitsAboveTheLengthGiveWayToHalfTheLength)
{
    const struct
    {
        int digits, length, kept;
    } cases[] = {
        {5, 3, 1}, {4, 3, 1}, {5, 4, 2}, {5, 5, 5}, {3, 3, 3}, {0, 3, 0}, {2, 20, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(digitsUnderLength(c.digits, c.length), c.kept) << c.digits << " digits, length " << c.length;
}

TEST(SettingsRules, RangesAreTheWindowsAndHoldTheirEnds)
{
    EXPECT_EQ(SettingsTable::length.window.clamp(2), 3);
    EXPECT_EQ(SettingsTable::length.window.clamp(3), 3);
    EXPECT_EQ(SettingsTable::length.window.clamp(20), 20);
    EXPECT_EQ(SettingsTable::length.window.clamp(21), 20);
    EXPECT_EQ(SettingsTable::digits.window.clamp(-1), 0);
    EXPECT_EQ(SettingsTable::digits.window.clamp(6), 5);
    EXPECT_EQ(SettingsTable::count.window.clamp(0), 1);
    EXPECT_EQ(SettingsTable::count.window.clamp(3000), 3000);
    EXPECT_EQ(SettingsTable::count.window.clamp(3001), 3000);
}

// Each row reaches its own member: a row pointing at another's would load,
// save and parse into the wrong setting.
TEST(SettingsTable, EachRowSetsItsOwnMemberAndNoOther)
{
    const struct
    {
        const Setting &setting;
        std::int64_t value;
        PasswordSettings expected;
    } cases[] = {
        {SettingsTable::length, 17, {.recipe = {.length = 17}}},
        {SettingsTable::digits, 4, {.recipe = {.digits = 4}}},
        {SettingsTable::count, 1'000'000'000'000, {.count = 1'000'000'000'000}},
        {SettingsTable::special, 1, {.recipe = {.special = true}}},
        {SettingsTable::capital, 1, {.recipe = {.capital = true}}},
        {SettingsTable::digitsFirst, 1, {.recipe = {.digitsFirst = true}}},
    };
    for (const auto &c : cases) {
        PasswordSettings settings;
        c.setting.set(settings, c.value);
        EXPECT_EQ(settings, c.expected) << c.setting.storedName;
        EXPECT_EQ(c.setting.get(settings), c.value) << c.setting.storedName;
        EXPECT_EQ(c.setting.startingValue(), c.setting.get(PasswordSettings{})) << c.setting.storedName;
    }
}

} // namespace
