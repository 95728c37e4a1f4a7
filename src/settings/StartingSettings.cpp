#include "settings/StartingSettings.h"

Settings StartingSettings::values() const
{
    Settings shown = m_values;
    shown.digits = digitsUnderLength(shown.digits, shown.length);
    return shown;
}

void StartingSettings::setLength(qint16 position)
{
    m_values.length = SettingRanges::length.clamp(position);
}

void StartingSettings::setDigits(qint16 position)
{
    m_values.digits = SettingRanges::digits.clamp(position);
}

void StartingSettings::setCount(qint16 position)
{
    m_values.count = SettingRanges::count.clamp(position);
}

void StartingSettings::setSpecial(bool on)
{
    m_values.special = on;
}

void StartingSettings::setCapital(bool on)
{
    m_values.capital = on;
}

void StartingSettings::setDigitsFirst(bool on)
{
    m_values.digitsFirst = on;
}
