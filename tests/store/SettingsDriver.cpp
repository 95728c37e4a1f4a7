// One of the three things the program does with its store, as the fault sweep
// runs them, printing what the user meets:
//
//   SettingsDriver load PATH            the window's load onto the starting values
//   SettingsDriver start PATH           the command line's start values
//   SettingsDriver save PATH L Z A S G N  the window's close, saving these six
//
// Two lines: "values" and the six values the window (or the command line) then
// holds; "told" and the error box's message or the command line's warning,
// nothing after it when there is none. With the fault library preloaded, only
// the store's own work counts its calls.
#include "settings/Settings.h"
#include "settings/StoredSettings.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" void pwgenFaultsArm() __attribute__((weak));
extern "C" void pwgenFaultsDisarm() __attribute__((weak));

namespace {

void arm()
{
    if (pwgenFaultsArm)
        pwgenFaultsArm();
}

void disarm()
{
    if (pwgenFaultsDisarm)
        pwgenFaultsDisarm();
}

int report(const PasswordSettings &settings, const std::string &told)
{
    std::printf("values");
    for (const Setting *setting : SettingsTable::all)
        std::printf(" %lld", static_cast<long long>(setting->get(settings)));
    std::printf("\ntold %s\n", told.c_str());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fputs("usage: SettingsDriver load|start|save PATH [six values]\n", stderr);
        return 2;
    }
    const std::string command = argv[1];
    const std::string path = argv[2];
    PasswordSettings settings;
    std::string told;
    if (command == "load") {
        arm();
        try {
            StoredSettings::load([&settings](const Setting &setting, int value) { setting.set(settings, value); },
                                 path);
        } catch (const std::runtime_error &error) {
            told = error.what();
        }
        disarm();
        return report(settings, told);
    }
    if (command == "start") {
        arm();
        const StoredSettings::StartValues start = StoredSettings::startValues(path);
        disarm();
        return report(start.settings, start.warning);
    }
    if (command == "save" && argc == 3 + int(SettingsTable::all.size())) {
        for (std::size_t i = 0; i < SettingsTable::all.size(); ++i)
            SettingsTable::all[i]->set(settings, std::atoll(argv[3 + i]));
        arm();
        try {
            StoredSettings::save(settings, path);
        } catch (const std::runtime_error &error) {
            told = error.what();
        }
        disarm();
        return report(settings, told);
    }
    std::fputs("usage: SettingsDriver load|start|save PATH [six values]\n", stderr);
    return 2;
}
