#pragma once

#include "settings/Settings.h"
#include "settings/SettingsTarget.h"

// The settings the window shows when it first comes into view, worked out
// without a window: it starts from the initial values, keeps each loaded
// position inside its range as a spin button does, and clamps the digits
// under the length as the first showing does.
class StartingSettings final : public SettingsTarget
{
public:
    Settings values() const;

    void setLength(qint16 position) override;
    void setDigits(qint16 position) override;
    void setCount(qint16 position) override;
    void setSpecial(bool on) override;
    void setCapital(bool on) override;
    void setDigitsFirst(bool on) override;

private:
    Settings m_values;
};
