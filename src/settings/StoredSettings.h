#pragma once

#include "settings/Settings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct Setting;

// The settings in the per-user store: key "\Software\Korvel\vostraline",
// one 32-bit value for each row of SettingsTable, named as the row says.
// Loads and saves go through the table in its order, one value at a time;
// they throw RegistryError (a std::runtime_error whose what() is the German
// message in UTF-8), and what was applied or written before the failure
// stays so. A save is one batch of the store: the store file takes all six
// values or none. A store's path is the file system's bytes (on Windows the
// registry place, in UTF-8).
namespace StoredSettings {

inline constexpr std::string_view keyPath = "\\Software\\Korvel\\vostraline";

// The current user's store file.
std::string defaultStorePath();

// Only the low 16 bits of a stored number count, taken with their sign:
// the spin buttons hold 16-bit positions.
constexpr std::int16_t storedPosition(std::int32_t stored)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(stored) & 0xFFFFu));
}

// Takes one loaded value: a number's 16-bit position as it was stored (not yet
// clamped), or a switch's 0 or 1. It runs before the next value is read, so
// whatever it sets off (the window's change events) runs in between.
using Apply = std::function<void(const Setting &setting, int value)>;

// The window's load: opens the key for reading and writing, and when there is
// no key, or one the user may not open so, reads nothing and says nothing.
// A store that is there and cannot be read fails as the read of the first
// value, as a damaged one does. Returns whether the key was read.
bool load(const Apply &apply, const std::string &storePath = defaultStorePath());

// Writes every value, creating the key when it is missing; a store that
// cannot be created at all is passed over quietly, while a fault that may pass
// fails the first value's write.
void save(const PasswordSettings &settings, const std::string &storePath = defaultStorePath());

// The settings the window shows when it first comes into view, worked out
// without a window from the store at storePath, which it never writes: the
// starting values and over them what the window's load would read, each
// loaded position kept inside the window's range as a spin button does, and
// the digits clamped under the length as the first showing does. A warning
// tells when they are not the stored ones: a damaged store or value (the
// values read before the fault stay, as in the window), a store that cannot
// be read, and a read-only one, which the window does not load.
struct StartValues
{
    PasswordSettings settings;
    std::string warning; // German, one line, UTF-8; empty when the store was read or is absent
};
StartValues startValues(const std::string &storePath);

} // namespace StoredSettings
