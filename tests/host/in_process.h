// The host shell over the test guest in this very process, for the child of
// a death test: SDL's dummy drivers, the fixture ROM set and the preferences
// in a folder of the test's, no pacing.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/settings.h"
#include "host/shell.h"
#include "tests/support/romset_fixture.h"

namespace in_process {

// The fixture ROM set as the folder `folder`/set.
inline void write_rom_set(const std::filesystem::path& folder) {
    const std::filesystem::path set = folder / "set";
    std::filesystem::create_directories(set);
    const auto& members = romset_fixture::standard_set();
    for (size_t i = 0; i < rom_member_count; ++i)
        romset_fixture::write_file(set / game_rom_members[i].name, members[i]);
}

// The preferences folder of a run in `folder`.
inline std::filesystem::path prefs(const std::filesystem::path& folder) {
    return folder / "data" / "IronBell";
}

// host_main with these arguments over the set write_rom_set wrote; the
// observers installed before it stay.
inline int run(const std::filesystem::path& folder, std::vector<std::string> args) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("IRONBELL_ROM", (folder / "set").c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    host = {};
    settings = SETTINGS_DEFAULTS;  // as a program starts, whatever tests before changed
    host_observers.unpaced = true;
    args.insert(args.begin(), "ironbell");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return host_main(int(args.size()), argv.data());
}

}  // namespace in_process
