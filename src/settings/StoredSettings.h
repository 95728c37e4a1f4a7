#pragma once

class QCheckBox;
class SpinButton;

// The six controls that hold the settings which outlive a run of the program.
struct SettingsControls
{
    SpinButton &laenge;
    SpinButton &zahlen;
    SpinButton &anzahl;
    QCheckBox &sonder;
    QCheckBox &gross;
    QCheckBox &nr;
};

// Load and save the settings in the current user's registry key.
// Both throw RegistryError; values applied or written before a failure stay so.
namespace StoredSettings {

// Reads each value into its control before the next is read; a missing key
// leaves the controls alone and says nothing.
void load(const SettingsControls &controls);

// Writes all six values, creating the key when it is missing; a key that can
// be neither opened nor created is passed over quietly.
void save(const SettingsControls &controls);

} // namespace StoredSettings
