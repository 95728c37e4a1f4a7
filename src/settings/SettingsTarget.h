#pragma once

#include <QtGlobal>

// What a load applies the stored settings to, one value at a time in the
// stored order, each before the next one is read: the window's spin buttons
// and check boxes, or the plain values of StartingSettings.
class SettingsTarget
{
public:
    virtual void setLength(qint16 position) = 0;
    virtual void setDigits(qint16 position) = 0;
    virtual void setCount(qint16 position) = 0;
    virtual void setSpecial(bool on) = 0;
    virtual void setCapital(bool on) = 0;
    virtual void setDigitsFirst(bool on) = 0;

protected:
    ~SettingsTarget() = default;
};
