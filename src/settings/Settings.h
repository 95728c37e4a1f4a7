#pragma once

// The settings model of the window and the command line, declared once:
// the value type every part uses, then one row for each setting.

#include "core/PasswordRecipe.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>

// The six settings of the window and the command line, as plain values: the
// generator's recipe for each password, and the count, which the generator
// leaves to its caller. The defaults are the starting values. The order of
// load and save is SettingsTable's below, not this one.
struct PasswordSettings
{
    PasswordRecipe recipe{};
    std::int64_t count = 1; // how many passwords one run makes

    friend bool operator==(const PasswordSettings &, const PasswordSettings &) = default;
};

// The range a number setting is kept in.
struct SettingRange
{
    std::int64_t minimum;
    std::int64_t maximum;

    constexpr std::int64_t clamp(std::int64_t value) const
    {
        return value < minimum ? minimum : value > maximum ? maximum : value;
    }
    constexpr bool contains(std::int64_t value) const { return value >= minimum && value <= maximum; }

    friend constexpr bool operator==(const SettingRange &, const SettingRange &) = default;
};

// A command-line option: "-l" and "--laenge", and its help. In the help,
// {min} and {max} stand for the option's range, {Sonderliste} for the special characters.
struct CommandLineOption
{
    char shortName = '\0';
    const char *longName = nullptr;
    const char *help = nullptr;
};

namespace SettingDetail {
// A recipe's member is reached through the settings' recipe, the count directly.
template <typename Settings, typename Value>
constexpr auto &holder(Settings &settings, Value PasswordRecipe::*)
{
    return settings.recipe;
}
template <typename Settings, typename Value>
constexpr auto &holder(Settings &settings, Value PasswordSettings::*)
{
    return settings;
}
} // namespace SettingDetail

// One setting: where it is stored, what it may be, how the window and the
// command line reach it. A switch is a bool member; anything else is a number.
// Every setting but the count is a member of the recipe.
struct Setting
{
    using Member = std::variant<int PasswordRecipe::*, bool PasswordRecipe::*, std::int64_t PasswordSettings::*>;

    const char *storedName = nullptr; // the 32-bit value's name in the store
    Member member{};
    const char *control = nullptr; // the window's spin button or check box, by its object name
    SettingRange window{}; // a number's spin button range; a switch is 0 or 1
    SettingRange commandLine{};
    const char *shownAs = nullptr; // in the help's line of current values: "Länge 8"
    const char *noun = nullptr; // a number's name in the command line's refusals: "Ungültige Länge"
    CommandLineOption option{}; // a number's option, or the switch turned on
    CommandLineOption switchOff{}; // a switch turned off again; none for a number

    constexpr bool isSwitch() const { return std::holds_alternative<bool PasswordRecipe::*>(member); }

    constexpr std::int64_t get(const PasswordSettings &settings) const
    {
        return std::visit([&](auto field) -> std::int64_t { return SettingDetail::holder(settings, field).*field; },
                          member);
    }

    constexpr void set(PasswordSettings &settings, std::int64_t value) const
    {
        std::visit(
            [&](auto field) {
                auto &held = SettingDetail::holder(settings, field);
                using Value = std::remove_reference_t<decltype(held.*field)>;
                held.*field = static_cast<Value>(value);
            },
            member);
    }

    constexpr std::int64_t startingValue() const { return get(PasswordSettings{}); }
};

namespace SettingsTable {

inline constexpr SettingRange onOff{0, 1};

inline constexpr Setting length{
    .storedName = "Laenge",
    .member = &PasswordRecipe::length,
    .control = "laenge",
    .window = {3, 20},
    .commandLine = {3, 20},
    .shownAs = "Länge",
    .noun = "Länge",
    .option = {'l', "laenge", "Länge jedes Passworts, {min} bis {max}."},
};
inline constexpr Setting digits{
    .storedName = "zahlen",
    .member = &PasswordRecipe::digits,
    .control = "zahlen",
    .window = {0, 5},
    .commandLine = {0, 5},
    .shownAs = "Ziffern",
    .noun = "Zahl der Ziffern",
    .option = {'z', "zahlen", "Zahl der Ziffern, {min} bis {max}, höchstens die Länge."},
};
// The command line has no window to grow, so its count goes far beyond the window's.
inline constexpr Setting count{
    .storedName = "Anzahl",
    .member = &PasswordSettings::count,
    .control = "Anzahl",
    .window = {1, 3000},
    .commandLine = {1, 1'000'000'000'000},
    .shownAs = "Anzahl",
    .noun = "Anzahl",
    .option = {'n', "anzahl", "Wie viele Passwörter, {min} bis {max}."},
};
inline constexpr Setting special{
    .storedName = "Sonderzeichen",
    .member = &PasswordRecipe::special,
    .control = "Sonder",
    .window = onOff,
    .commandLine = onOff,
    .shownAs = "Sonderzeichen",
    .option = {'s', "sonderzeichen", "Ein Sonderzeichen ({Sonderliste}) schließt die Buchstaben ab."},
    .switchOff = {'S', "kein-sonderzeichen", "Kein Sonderzeichen."},
};
inline constexpr Setting capital{
    .storedName = "GrosserAnfang",
    .member = &PasswordRecipe::capital,
    .control = "Gross",
    .window = onOff,
    .commandLine = onOff,
    .shownAs = "groß",
    .option = {'g', "gross", "Der erste Buchstabe wird groß geschrieben."},
    .switchOff = {'G', "kein-gross", "Alle Buchstaben bleiben klein."},
};
inline constexpr Setting digitsFirst{
    .storedName = "zahlAnfang",
    .member = &PasswordRecipe::digitsFirst,
    .control = "nr",
    .window = onOff,
    .commandLine = onOff,
    .shownAs = "Ziffern vorne",
    .option = {'a', "zahlen-vorne", "Die Ziffern stehen vor den Buchstaben."},
    .switchOff = {'A', "keine-zahlen-vorne", "Die Ziffern stehen hinter den Buchstaben."},
};

// Every setting, in the order of every load, save, help and line of current values.
inline constexpr std::array all{&length, &digits, &count, &special, &capital, &digitsFirst};

// A row that misses a part, or shares a name or a member with another, fails to compile.
// A part left out of a row is empty (no member, no name, the range 0 to 0).
constexpr bool isWhole(const Setting &setting)
{
    if (!std::visit([](auto field) { return field != nullptr; }, setting.member))
        return false;
    const bool inRange =
        setting.window.contains(setting.startingValue()) && setting.commandLine.contains(setting.startingValue());
    const bool ranges = setting.isSwitch()
        ? setting.window == onOff && setting.commandLine == onOff
        : setting.window.minimum < setting.window.maximum && setting.commandLine.minimum < setting.commandLine.maximum;
    // A spin button holds 16-bit positions.
    const bool fitsTheWindow = setting.window.minimum >= -32768 && setting.window.maximum <= 32767;
    const bool named = setting.storedName && setting.control && setting.shownAs && setting.option.longName
        && setting.option.shortName && setting.option.help;
    const bool kindParts = setting.isSwitch()
        ? setting.switchOff.longName && setting.switchOff.shortName && setting.switchOff.help
        : setting.noun && !setting.switchOff.longName;
    return inRange && ranges && fitsTheWindow && named && kindParts;
}

constexpr bool same(const char *a, const char *b)
{
    return a && b && std::string_view(a) == std::string_view(b);
}

constexpr bool namesAreDistinct()
{
    for (const Setting *a : all) {
        for (const Setting *b : all) {
            if (a == b)
                continue;
            for (const CommandLineOption *x : {&a->option, &a->switchOff}) {
                for (const CommandLineOption *y : {&b->option, &b->switchOff}) {
                    if (x->shortName && x->shortName == y->shortName)
                        return false;
                    if (same(x->longName, y->longName))
                        return false;
                }
            }
            if (same(a->storedName, b->storedName) || same(a->control, b->control) || a->member == b->member)
                return false;
        }
    }
    return true;
}

static_assert(std::all_of(all.begin(), all.end(), [](const Setting *setting) { return isWhole(*setting); }),
              "a setting without its range, names or texts");
static_assert(namesAreDistinct(), "two settings with one stored name, control, option or member");

} // namespace SettingsTable
