#pragma once

// The command line's options, laid out at compile time from SettingsTable:
// a run reads its arguments through getopt_long and builds no text, and the
// help and the shells' completions read the same list.

#include "settings/Settings.h"

#include <getopt.h>

#include <array>
#include <cstddef>

// One option the program takes.
struct ProgramOption
{
    const CommandLineOption *names = nullptr;
    const Setting *setting = nullptr; // nullptr for help and version
    bool on = true; // for a switch: whether the option turns it on or off

    constexpr bool takesValue() const { return setting && !setting->isSwitch(); }
};

namespace CommandLineOptions {

inline constexpr CommandLineOption help{'h', "help", "Zeigt diese Hilfe an."};
inline constexpr CommandLineOption version{'v', "version", "Zeigt die Version an."};

inline constexpr std::size_t count = [] {
    std::size_t n = 2;
    for (const Setting *setting : SettingsTable::all)
        n += setting->isSwitch() ? 2 : 1;
    return n;
}();

// Help and version, then SettingsTable's rows, a switch followed by its counterpart.
inline constexpr std::array<ProgramOption, count> all = [] {
    std::array<ProgramOption, count> options{};
    std::size_t i = 0;
    options[i++] = {&help};
    options[i++] = {&version};
    for (const Setting *setting : SettingsTable::all) {
        options[i++] = {&setting->option, setting, true};
        if (setting->isSwitch())
            options[i++] = {&setting->switchOff, setting, false};
    }
    return options;
}();

// getopt_long's table, ended by an empty entry; each option answers with its short name.
inline constexpr std::array<option, count + 1> longOptions = [] {
    std::array<option, count + 1> table{};
    for (std::size_t i = 0; i < count; ++i)
        table[i] = {all[i].names->longName, all[i].takesValue() ? required_argument : no_argument, nullptr,
                    all[i].names->shortName};
    return table;
}();

// ":hvl:z:..."; the leading colon tells a missing value apart from an unknown option.
inline constexpr std::array<char, 2 *count + 2> shortOptions = [] {
    std::array<char, 2 * count + 2> letters{};
    std::size_t at = 0;
    letters[at++] = ':';
    for (const ProgramOption &o : all) {
        letters[at++] = o.names->shortName;
        if (o.takesValue())
            letters[at++] = ':';
    }
    return letters;
}();

// The option getopt_long answered with, or nullptr.
constexpr const ProgramOption *byShortName(int shortName)
{
    for (const ProgramOption &o : all) {
        if (o.names->shortName == shortName)
            return &o;
    }
    return nullptr;
}

constexpr bool namesAreDistinct()
{
    for (const ProgramOption &a : all) {
        for (const ProgramOption &b : all) {
            if (&a != &b
                && (a.names->shortName == b.names->shortName
                    || SettingsTable::same(a.names->longName, b.names->longName)))
                return false;
        }
    }
    return true;
}
static_assert(namesAreDistinct(), "a setting's option named as help or version");

} // namespace CommandLineOptions
