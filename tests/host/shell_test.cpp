// The host's frame cycle in process: what it does to the window while the
// guest runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/shell.h"
#include "in_process.h"
#include "runtime/v60.h"

namespace fs = std::filesystem;

namespace {

// The settings file is edited while the game runs (each version of another
// size, so that a change within one second is seen); after each edit the
// window is looked at 21 frames later, once the host's re-read every 30
// frames has come.
fs::path settings_file;
std::string seen;

void look(const char* when) {
    int w = 0, h = 0;
    SDL_GetWindowSize(host.window, &w, &h);
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(host.texture, &mode);
    const bool full = SDL_GetWindowFlags(host.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    char text[96];
    std::snprintf(text, sizeof text, "%s %dx%d%s%s; ", when, w, h,
                  mode == SDL_ScaleModeLinear ? " smooth" : "", full ? " full" : "");
    seen += text;
}

void edit_and_look() {
    switch (program_frames()) {
    case 5: look("at the start"); break;
    case 10: std::ofstream(settings_file) << "[video]\nscale = 2\nsmooth = yes\n"; break;
    case 29: look("before the re-read"); break;
    case 31:
        look("scale 2, smooth");
        SDL_SetWindowSize(host.window, 500, 300);  // as the user drags its edge
        break;
    case 40: std::ofstream(settings_file) << "[video]\nscale = 2\nsmooth = no\n"; break;
    case 61: look("the same scale again"); break;
    case 70: std::ofstream(settings_file) << "[video]\nscale = 2.5\nsmooth = no\nfull_screen = yes\n"; break;
    case 91: look("full screen"); break;
    case 100: std::ofstream(settings_file) << "[video]\nscale = 1.5\nfull_screen = no\n"; break;
    case 121: look("windowed, scale 1.5"); break;
    }
}

void run_and_edit(const fs::path& folder) {
    settings_file = in_process::prefs(folder) / "irnbell.ini";
    host_observers.frame_done = edit_and_look;
    const int status = in_process::run(folder, {"--frames", "125"});
    std::fprintf(stderr, "status %d: %s\n", status, seen.c_str());
    std::fflush(stderr);
    std::_Exit(0);
}

TEST(SettingsWhileRunning, AnEditedFileIsAppliedWithinThirtyFrames) {
    romset_fixture::temp_dir dir;
    in_process::write_rom_set(dir.path());
    fs::create_directories(in_process::prefs(dir.path()));
    std::ofstream(in_process::prefs(dir.path()) / "irnbell.ini") << "[video]\nscale = 1\n";
    EXPECT_EXIT(run_and_edit(dir.path()), ::testing::ExitedWithCode(0),
                "status 0: at the start 320x224; before the re-read 320x224; scale 2, smooth 640x448 smooth; "
                "the same scale again 500x300; full screen [0-9]+x[0-9]+ full; windowed, scale 1.5 480x336;");
}

}  // namespace
