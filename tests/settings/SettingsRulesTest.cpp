#include "settings/StartingSettings.h"
#include "settings/StoredSettings.h"

#include "SettingsPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsRules, OnlyTheLow16BitsOfAStoredNumberCountWithTheirSign)
{
    const struct
    {
        qint32 stored;
        qint16 position;
    } cases[] = {
        {12, 12}, {-4, -4}, {65537, 1}, {0x10014, 20}, {0xffff, -1}, {0x1fffd, -3},
        {qint32(0x80000005u), 5}, {32767, 32767}, {32768, -32768},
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
    EXPECT_EQ(SettingRanges::length.clamp(2), 3);
    EXPECT_EQ(SettingRanges::length.clamp(3), 3);
    EXPECT_EQ(SettingRanges::length.clamp(20), 20);
    EXPECT_EQ(SettingRanges::length.clamp(21), 20);
    EXPECT_EQ(SettingRanges::digits.clamp(-1), 0);
    EXPECT_EQ(SettingRanges::digits.clamp(6), 5);
    EXPECT_EQ(SettingRanges::count.clamp(0), 1);
    EXPECT_EQ(SettingRanges::count.clamp(3000), 3000);
    EXPECT_EQ(SettingRanges::count.clamp(3001), 3000);
}

TEST(StartingSettings, NothingAppliedGivesTheWindowsInitialValues)
{
    EXPECT_EQ(StartingSettings().values(), (Settings{8, 0, 1, false, false, false}));
}

TEST(StartingSettings, KeepsPositionsInTheirRangesAndTheDigitsUnderTheLength)
{
    const struct
    {
        const char *name;
        qint16 length, digits, count;
        Settings shown;
    } cases[] = {
        {"within the ranges", 12, 3, 250, {12, 3, 250}},
        {"above the ranges", 30000, 9, 9999, {20, 5, 3000}},
        {"below the ranges", -4, -1, 0, {3, 0, 1}},
        {"length 3 pulls 5 digits to 1", 3, 5, 1, {3, 1, 1}},
        {"length 4 pulls 5 digits to 2", 4, 5, 1, {4, 2, 1}},
        {"length 5 keeps 5 digits", 5, 5, 1, {5, 5, 1}},
        // The clamp under the length takes the digits as their spin button holds them.
        {"9 digits held at 5 stay under length 5", 5, 9, 1, {5, 5, 1}},
    };
    for (const auto &c : cases) {
        StartingSettings starting;
        starting.setLength(c.length);
        starting.setDigits(c.digits);
        starting.setCount(c.count);
        EXPECT_EQ(starting.values(), c.shown) << c.name;
    }
}

TEST(StartingSettings, TheSwitchesAreTakenAsGiven)
{
    StartingSettings starting;
    starting.setSpecial(true);
    starting.setDigitsFirst(true);
    EXPECT_EQ(starting.values(), (Settings{8, 0, 1, true, false, true}));
    starting.setSpecial(false);
    starting.setCapital(true);
    EXPECT_EQ(starting.values(), (Settings{8, 0, 1, false, true, true}));
}

} // namespace
