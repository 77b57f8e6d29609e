// Keyboard and controllers to the six active-low input bytes; hot keys.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "board/machine.h"
#include "host/script.h"
#include "host/settings.h"
#include "host/shell.h"

namespace {

// Field order follows the bytes compose picks from io, so two Bytes compare whole with memcmp.
struct Bytes {
    uint8_t p1, p2, system, p3, p4, starts;
};

// Prefills all eight io bytes with 0xAA so that any byte host_input_compose leaves alone still
// reads 0xAA; port C and the DIP byte must stay that way, and the six host bytes are taken from
// indices 0, 1, 3, 5, 6 and 7.
Bytes compose(const uint8_t controls[HOST_CONTROLS]) {
    uint8_t io[8];
    std::memset(io, 0xAA, sizeof io);
    host_input_compose(controls, io);
    EXPECT_EQ(io[ORB_INPUT_PORT_C], 0xAA) << "port C is not the host's";
    EXPECT_EQ(io[ORB_INPUT_DIP], 0xAA) << "the DIP switches are not the host's";
    return {io[0], io[1], io[3], io[5], io[6], io[7]};
}

TEST(InputMapping, KeysByScancode) {
    struct Case {
        SDL_Scancode key;
        Bytes expected;
    };
    const Case cases[] = {
        {SDL_SCANCODE_UP, {0xDF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_SPACE, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_X, {0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_A, {0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_D, {0xFF, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_5, {0xFF, 0xFF, 0xFB, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_6, {0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_1, {0xFF, 0xFF, 0xEF, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_2, {0xFF, 0xFF, 0xDF, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_9, {0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_F2, {0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_K, {0xFF, 0xFF, 0xFF, 0xEF, 0xFF, 0xFF}},
        {SDL_SCANCODE_O, {0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF}},
        {SDL_SCANCODE_3, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        {SDL_SCANCODE_KP_4, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF}},
        {SDL_SCANCODE_KP_9, {0xFF, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF}},
        {SDL_SCANCODE_4, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD}},
        {SDL_SCANCODE_RETURN, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // Each case starts from nothing held, so only its key counts. The bytes are active-low: Up
    // clears 0x20 of player 1, giving 0xDF. Return reaches no byte, so all six stay 0xFF.
    for (const Case& c : cases) {
        uint8_t keys[SDL_NUM_SCANCODES] = {};
        uint8_t controls[HOST_CONTROLS] = {};
        keys[c.key] = 1;
        host_input_keyboard(keys, controls);
        Bytes got = compose(controls);
        EXPECT_EQ(std::memcmp(&got, &c.expected, sizeof got), 0)
            << SDL_GetScancodeName(c.key) << ": " << std::hex << int(got.p1) << " " << int(got.p2) << " "
            << int(got.system) << " " << int(got.p3) << " " << int(got.p4) << " " << int(got.starts);
    }
}

TEST(InputMapping, NothingHeldReadsAllOnesAndOppositesClearBoth) {
    uint8_t controls[HOST_CONTROLS] = {};
    Bytes idle = compose(controls);
    for (uint8_t b : {idle.p1, idle.p2, idle.system, idle.p3, idle.p4, idle.starts}) EXPECT_EQ(b, 0xFF);
    uint8_t keys[SDL_NUM_SCANCODES] = {};
    // Up and Down together are not cancelled: both bits clear, 0xFF & ~0x30 = 0xCF.
    keys[SDL_SCANCODE_UP] = keys[SDL_SCANCODE_DOWN] = 1;
    host_input_keyboard(keys, controls);
    EXPECT_EQ(compose(controls).p1, 0xCF);
    // Everything at once still leaves the unused bits set.
    std::memset(controls, 1, sizeof controls);
    Bytes all = compose(controls);
    EXPECT_EQ(all.p1, 0x0C);
    EXPECT_EQ(all.system, 0xC0);
    EXPECT_EQ(all.starts, 0xFC);
}

TEST(InputMapping, ControllersCombineWithKeys) {
    struct Case {
        int player;
        host_pad_state pad;
        uint8_t expected;
    };
    // After the two stick values, the pad fields go in initializer order: D-pad up is the first
    // flag, right the fourth, A and B the fifth and sixth. A stick counts only beyond 12000 either
    // way, so exactly -12000 and 12000 read as centred.
    const Case cases[] = {
        {0, {-12001, 0}, 0x7F},                                     // stick left
        {0, {-12000, 12000}, 0xFF},                                 // exactly at the edge: centred
        {1, {0, 12001}, 0xEF},                                      // stick down
        {2, {0, 0, true}, 0xDF},                                    // D-pad up
        {3, {0, 0, false, false, false, true}, 0xBF},               // D-pad right
        {0, {0, 0, false, false, false, false, true, true}, 0xFC},  // A and B
    };
    for (const Case& c : cases) {
        uint8_t controls[HOST_CONTROLS] = {};
        host_input_pad(c.player, c.pad, controls);
        uint8_t io[8];
        host_input_compose(controls, io);
        // Players 1 and 2 sit at io bytes 0 and 1, players 3 and 4 at 5 and 6.
        const int byte[4] = {0, 1, 5, 6};
        EXPECT_EQ(io[byte[c.player]], c.expected) << "player " << c.player + 1;
    }
    // BACK is coin for players 1 and 2 only; START is start for all.
    uint8_t controls[HOST_CONTROLS] = {};
    host_pad_state back{};
    back.back = true;
    back.start = true;
    for (int p = 0; p < 4; ++p) host_input_pad(p, back, controls);
    uint8_t io[8];
    host_input_compose(controls, io);
    // Coins of players 1 and 2 clear 0x04 and 0x08 and their starts 0x10 and 0x20, so 0xFF & ~0x3C
    // = 0xC3. The starts of players 3 and 4 go to their own byte as 0x01 and 0x02, giving 0xFC.
    EXPECT_EQ(io[ORB_INPUT_SYSTEM], 0xC3);
    EXPECT_EQ(io[ORB_INPUT_START34], 0xFC);
    // A key and a pad of the same player combine.
    uint8_t keys[SDL_NUM_SCANCODES] = {};
    keys[SDL_SCANCODE_W] = 1;
    uint8_t both[HOST_CONTROLS] = {};
    host_input_keyboard(keys, both);
    host_pad_state left{};
    left.left = true;
    host_input_pad(1, left, both);
    host_input_compose(both, io);
    // W clears 0x20 of player 2 and the pad's left clears 0x80: 0xFF & ~0xA0 = 0x5F.
    EXPECT_EQ(io[ORB_INPUT_P2], 0x5F);
}

// A key-down event; a nonzero repeat marks it as an auto-repeat, and mod carries the held
// modifiers.
SDL_Event key(SDL_Keycode sym, int repeat = 0, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = uint8_t(repeat);
    e.key.keysym.mod = mod;
    return e;
}

// SDL video on the dummy driver is started once for the suite. Each test gets a fresh host with a
// window, a software renderer and a streaming texture, and opens settings from a path whose file
// is removed first, so no earlier test's file is read.
class HotKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        host = {};
        host.window = SDL_CreateWindow("t", 0, 0, 320, 224, 0);
        ASSERT_NE(host.window, nullptr);
        host.renderer = SDL_CreateRenderer(host.window, -1, SDL_RENDERER_SOFTWARE);
        host.texture =
            SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 416, 224);
        settings_path = ::testing::TempDir() + "ironbell_hotkeys.ini";
        std::remove(settings_path.c_str());
        settings_open(settings_path.c_str());
    }
    void TearDown() override {
        // SDL 2 leaves a window's renderer alive when the window goes.
        SDL_DestroyTexture(host.texture);
        SDL_DestroyRenderer(host.renderer);
        SDL_DestroyWindow(host.window);
        std::remove(settings_path.c_str());
    }
    std::string settings_path;
};

TEST_F(HotKeys, QuitSmoothAndRepeats) {
    host_input_event(key(SDLK_ESCAPE, 1));
    EXPECT_EQ(host.quit_requested, 0) << "a key repeat is ignored";
    host_input_event(key(SDLK_ESCAPE));
    EXPECT_EQ(host.quit_requested, 1);

    const int smooth = settings.smooth;
    host_input_event(key(SDLK_F3));
    EXPECT_NE(settings.smooth, smooth);
    host_input_event(key(SDLK_F3, 1));
    EXPECT_NE(settings.smooth, smooth) << "a repeat of F3 does not toggle back";

    const int full = settings.full_screen;
    host_input_event(key(SDLK_RETURN));
    // Left Alt with keypad Enter is the second case that must not toggle.
    host_input_event(key(SDLK_KP_ENTER, 0, KMOD_LALT));
    EXPECT_EQ(settings.full_screen, full) << "Return without Alt and keypad Enter do nothing";
    // Right Alt counts as Alt for the full-screen toggle.
    host_input_event(key(SDLK_RETURN, 0, KMOD_RALT));
    EXPECT_NE(settings.full_screen, full);
    // F11 toggles full screen too, so it comes back to where it started.
    host_input_event(key(SDLK_F11));
    EXPECT_EQ(settings.full_screen, full);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Cleared first so the check shows the quit event alone set it.
    host.quit_requested = 0;
    host_input_event(quit);
    EXPECT_EQ(host.quit_requested, 1);
}

TEST_F(HotKeys, AScriptTakesPrecedenceOverKeysAndControllers) {
    const std::string path = ::testing::TempDir() + "ironbell_precedence.script";
    std::ofstream(path) << "100 hold button1\n";
    char problem[256] = "";
    host.script = orb_script_load(path.c_str(), problem, sizeof problem);
    ASSERT_NE(host.script, nullptr) << problem;
    // The frame count matches the script's frame 100, so its button1 clears 0x01 of player 1.
    orb_board.frame_count = 100;
    std::memset(orb_board.io.io_inputs, 0xFF, sizeof orb_board.io.io_inputs);
    // Player 2's byte is set to 0x00, a value no host write with nothing held would leave, so it
    // shows whether the host wrote the bytes.
    orb_board.io.io_inputs[ORB_INPUT_P2] = 0x00;
    on_controls_update();
    EXPECT_EQ(orb_board.io.io_inputs[ORB_INPUT_P1], 0xFE) << "the script's input reached the game";
    EXPECT_EQ(orb_board.io.io_inputs[ORB_INPUT_P2], 0x00) << "the keyboard did not write the bytes";
    orb_script_free(host.script);
    host.script = nullptr;
    // Nothing is held on SDL's keyboard or on a controller here, so without a script the host
    // writes the idle 0xFF.
    on_controls_update();
    EXPECT_EQ(orb_board.io.io_inputs[ORB_INPUT_P2], 0xFF) << "without a script the host writes them";
    std::remove(path.c_str());
}

}  // namespace
