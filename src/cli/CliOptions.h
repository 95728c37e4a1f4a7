#pragma once

#include "generator/PasswordSettings.h"
#include "settings/Settings.h"

#include <QtGlobal>

// What one run of the command line prints: how the passwords are made and how many.
struct CliOptions
{
    PasswordSettings settings; // the window's initial values unless told otherwise
    qint64 count = 1;
};

// The window's ranges; the count has no window to grow, so it goes far beyond the window's 3000.
namespace CliLimits {
inline constexpr int minLength = SettingRanges::length.minimum;
inline constexpr int maxLength = SettingRanges::length.maximum;
inline constexpr int minDigits = SettingRanges::digits.minimum;
inline constexpr int maxDigits = SettingRanges::digits.maximum;
inline constexpr qint64 minCount = 1;
inline constexpr qint64 maxCount = 1'000'000'000'000;
} // namespace CliLimits
