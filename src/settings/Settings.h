#pragma once

// The six settings that outlive a run of the window, as plain values.
// The defaults are what the window shows when nothing is stored.
struct Settings
{
    int length = 8;
    int digits = 0;
    int count = 1;
    bool special = false;
    bool capital = false;
    bool digitsFirst = false;

    friend bool operator==(const Settings &, const Settings &) = default;
};

// The range of a number setting, as the window's spin buttons keep it.
struct SettingRange
{
    int minimum;
    int maximum;

    constexpr int clamp(int value) const
    {
        return value < minimum ? minimum : value > maximum ? maximum : value;
    }
};

namespace SettingRanges {
inline constexpr SettingRange length{3, 20};
inline constexpr SettingRange digits{0, 5};
inline constexpr SettingRange count{1, 3000};
} // namespace SettingRanges

// More digits than the length holds give way to half the length, as the
// window does whenever the length or the digits change.
constexpr int digitsUnderLength(int digits, int length)
{
    return digits > length ? length / 2 : digits;
}
