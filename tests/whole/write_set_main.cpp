// Writes the synthetic ROM set into the folder named on the command line, for
// running the game or the probe on it by hand, and says in one line on
// standard output what it wrote and where.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "romset/rom_set.h"
#include "tests/support/synthetic_rom.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_synthetic_set FOLDER\n");
        return 1;
    }
    try {
        synthetic::synthetic_set().write_folder(argv[1]);
        const std::filesystem::path folder = std::filesystem::absolute(argv[1]).lexically_normal();
        std::printf("Wrote the synthetic ROM set (%zu files, %s to %s) into %s\n", rom_member_count,
                    game_rom_members[0].name, game_rom_members[rom_member_count - 1].name,
                    folder.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
