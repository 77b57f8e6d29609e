// Game controllers as SDL hands them to the host: virtual controllers of the
// standard layout, plugged in and out in process, read by the host's own
// frame of input (events, then the input bytes).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/machine.h"
#include "host/script.h"
#include "host/shell.h"
#include "runtime/v60.h"
#include "in_process.h"
#include "tests/support/romset_fixture.h"

namespace fs = std::filesystem;

namespace {

// Players 1-4, system, starts 3 and 4.
using Bytes = std::array<uint8_t, 6>;
constexpr Bytes kIdle = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr int kPlayerByte[4] = {0, 1, 2, 3};  // in Bytes
constexpr int kSystem = 4;
constexpr int kStarts = 5;

std::string text(const Bytes& b) {
    char s[32];
    std::snprintf(s, sizeof s, "%02X %02X %02X %02X %02X %02X", b[0], b[1], b[2], b[3], b[4], b[5]);
    return s;
}

// A controller of the standard layout: every button and axis in SDL's order.
int attach_standard_controller(const SDL_VirtualJoystickDesc& extra = {}) {
    SDL_VirtualJoystickDesc desc = extra;
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    return SDL_JoystickAttachVirtualEx(&desc);
}

class Controllers : public ::testing::Test {
protected:
    struct plugged {
        SDL_JoystickID id;
        SDL_Joystick* joystick;  // the test's own handle, to move its sticks and buttons
    };
    std::vector<plugged> pads;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        host = {};
        std::memset(orb_board.io.io_inputs, 0xAA, sizeof orb_board.io.io_inputs);
    }
    void TearDown() override {
        for (auto& pad : host.controllers)
            if (pad) SDL_GameControllerClose(pad);
        for (const plugged& p : pads) SDL_JoystickClose(p.joystick);
        orb_script_free(host.script);
        host = {};
        SDL_Quit();
    }

    // Plugs a controller in; its number among the test's controllers.
    int plug() {
        const int index = attach_standard_controller();
        EXPECT_GE(index, 0) << SDL_GetError();
        pads.push_back({SDL_JoystickGetDeviceInstanceID(index), SDL_JoystickOpen(index)});
        EXPECT_NE(pads.back().joystick, nullptr) << SDL_GetError();
        return int(pads.size()) - 1;
    }
    void unplug(int pad) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == pads[pad].id) {
                ASSERT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
                return;
            }
        }
        FAIL() << "controller " << pad << " is not plugged in";
    }
    void button(int pad, SDL_GameControllerButton b, bool held) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pads[pad].joystick, b, held), 0) << SDL_GetError();
    }
    void axis(int pad, SDL_GameControllerAxis a, int16_t value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(pads[pad].joystick, a, value), 0) << SDL_GetError();
    }
    // The slot holding the test's controller, -1 when none does.
    int slot_of(int pad) const {
        for (int slot = 0; slot < 4; ++slot) {
            SDL_GameController* c = host.controllers[slot];
            if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == pads[pad].id) return slot;
        }
        return -1;
    }
    std::array<int, 4> slots() const {
        std::array<int, 4> s;
        for (int slot = 0; slot < 4; ++slot) {
            s[slot] = -1;
            for (int pad = 0; pad < int(pads.size()); ++pad)
                if (slot_of(pad) == slot) s[slot] = pad;
        }
        return s;
    }
    // One frame of the host's input.
    Bytes frame() {
        on_controls_update();
        const uint8_t* io = orb_board.io.io_inputs;
        return {io[ORB_INPUT_P1], io[ORB_INPUT_P2],     io[ORB_INPUT_P3],
                io[ORB_INPUT_P4], io[ORB_INPUT_SYSTEM], io[ORB_INPUT_START34]};
    }
};

// Each input of each of four controllers reaches its player's byte, and
// nothing else; a stick at exactly 12,000 either way is centred.
TEST_F(Controllers, EachInputReachesItsPlayer) {
    for (int i = 0; i < 4; ++i) plug();
    EXPECT_EQ(text(frame()), text(kIdle));
    ASSERT_EQ(slots(), (std::array<int, 4>{0, 1, 2, 3})) << "plugged in order, they fill the slots in order";

    constexpr int kButton = 0, kAxis = 1;
    struct Case {
        const char* what;
        int kind;
        int which;  // a button or an axis
        int16_t value;
        uint8_t player_bits;     // cleared in the player's byte
        uint8_t system_bits[4];  // cleared in the system byte, by player
        uint8_t starts_bits[4];  // cleared in the starts byte, by player
    };
    const Case cases[] = {
        {"stick left", kAxis, SDL_CONTROLLER_AXIS_LEFTX, -12001, 0x80, {}, {}},
        {"stick right", kAxis, SDL_CONTROLLER_AXIS_LEFTX, 12001, 0x40, {}, {}},
        {"stick up", kAxis, SDL_CONTROLLER_AXIS_LEFTY, -12001, 0x20, {}, {}},
        {"stick down", kAxis, SDL_CONTROLLER_AXIS_LEFTY, 12001, 0x10, {}, {}},
        {"stick full left", kAxis, SDL_CONTROLLER_AXIS_LEFTX, -32768, 0x80, {}, {}},
        {"stick at -12000 across", kAxis, SDL_CONTROLLER_AXIS_LEFTX, -12000, 0, {}, {}},
        {"stick at 12000 across", kAxis, SDL_CONTROLLER_AXIS_LEFTX, 12000, 0, {}, {}},
        {"stick at -12000 along", kAxis, SDL_CONTROLLER_AXIS_LEFTY, -12000, 0, {}, {}},
        {"stick at 12000 along", kAxis, SDL_CONTROLLER_AXIS_LEFTY, 12000, 0, {}, {}},
        {"right stick", kAxis, SDL_CONTROLLER_AXIS_RIGHTX, -32768, 0, {}, {}},
        {"D-pad up", kButton, SDL_CONTROLLER_BUTTON_DPAD_UP, 1, 0x20, {}, {}},
        {"D-pad down", kButton, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1, 0x10, {}, {}},
        {"D-pad left", kButton, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, 0x80, {}, {}},
        {"D-pad right", kButton, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, 0x40, {}, {}},
        {"A", kButton, SDL_CONTROLLER_BUTTON_A, 1, 0x01, {}, {}},
        {"B", kButton, SDL_CONTROLLER_BUTTON_B, 1, 0x02, {}, {}},
        {"X", kButton, SDL_CONTROLLER_BUTTON_X, 1, 0, {}, {}},
        {"Y", kButton, SDL_CONTROLLER_BUTTON_Y, 1, 0, {}, {}},
        {"guide", kButton, SDL_CONTROLLER_BUTTON_GUIDE, 1, 0, {}, {}},
        {"START", kButton, SDL_CONTROLLER_BUTTON_START, 1, 0, {0x10, 0x20, 0, 0}, {0, 0, 0x01, 0x02}},
        {"BACK", kButton, SDL_CONTROLLER_BUTTON_BACK, 1, 0, {0x04, 0x08, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        for (int player = 0; player < 4; ++player) {
            SCOPED_TRACE(std::string(c.what) + " on controller " + std::to_string(player + 1));
            Bytes expected = kIdle;
            expected[kPlayerByte[player]] &= uint8_t(~c.player_bits);
            expected[kSystem] &= uint8_t(~c.system_bits[player]);
            expected[kStarts] &= uint8_t(~c.starts_bits[player]);
            if (c.kind == kButton)
                button(player, SDL_GameControllerButton(c.which), true);
            else
                axis(player, SDL_GameControllerAxis(c.which), c.value);
            EXPECT_EQ(text(frame()), text(expected));
            if (c.kind == kButton)
                button(player, SDL_GameControllerButton(c.which), false);
            else
                axis(player, SDL_GameControllerAxis(c.which), 0);
            EXPECT_EQ(text(frame()), text(kIdle)) << "let go";
        }
    }
}

// Unplugging frees exactly that slot, and what the controller held is let go
// at the next frame; the next controller takes the first free slot; a fifth
// controller gets none, also once a slot is free again.
TEST_F(Controllers, HotPlugTakesTheFirstFreeSlot) {
    const int first = plug(), second = plug(), third = plug();
    frame();
    ASSERT_EQ(slots(), (std::array<int, 4>{first, second, third, -1}));

    button(second, SDL_CONTROLLER_BUTTON_A, true);
    button(third, SDL_CONTROLLER_BUTTON_B, true);
    Bytes held = kIdle;
    held[1] = 0xFE;
    held[2] = 0xFD;
    EXPECT_EQ(text(frame()), text(held));
    unplug(second);
    held[1] = 0xFF;
    EXPECT_EQ(text(frame()), text(held)) << "the unplugged controller's button is let go";
    EXPECT_EQ(slots(), (std::array<int, 4>{first, -1, third, -1}));

    const int fourth = plug();
    frame();
    EXPECT_EQ(slots(), (std::array<int, 4>{first, fourth, third, -1})) << "the freed slot is taken first";
    button(fourth, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    held[1] = 0x7F;
    EXPECT_EQ(text(frame()), text(held)) << "it drives player 2 now";
    button(fourth, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    held[1] = 0xFF;

    const int fifth = plug();
    const int sixth = plug();
    frame();
    EXPECT_EQ(slots(), (std::array<int, 4>{first, fourth, third, fifth}));
    EXPECT_EQ(slot_of(sixth), -1) << "a fifth controller is ignored";
    button(sixth, SDL_CONTROLLER_BUTTON_START, true);
    axis(sixth, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_EQ(text(frame()), text(held)) << "the ignored controller reaches nothing";

    unplug(first);
    frame();
    EXPECT_EQ(slots(), (std::array<int, 4>{-1, fourth, third, fifth}))
        << "the ignored controller does not take a slot that frees up";
    EXPECT_EQ(text(frame()), text(held));
    unplug(sixth);
    frame();
    const int seventh = plug();
    frame();
    EXPECT_EQ(slots(), (std::array<int, 4>{seventh, fourth, third, fifth}));
}

// A player's key and the same player's controller combine; the controller of
// another player does not reach this player.
TEST_F(Controllers, CombineWithTheKeyboard) {
    for (int i = 0; i < 4; ++i) plug();
    frame();
    // SDL's own key state, as a key held on the keyboard leaves it.
    auto* keys = const_cast<uint8_t*>(SDL_GetKeyboardState(nullptr));
    struct Case {
        SDL_Scancode key;
        int pad;
        SDL_GameControllerButton pad_button;
        Bytes expected;
    };
    const Case cases[] = {
        {SDL_SCANCODE_W, 1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, {0xFF, 0x5F, 0xFF, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_X, 0, SDL_CONTROLLER_BUTTON_A, {0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_Z, 0, SDL_CONTROLLER_BUTTON_A, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {SDL_SCANCODE_5, 1, SDL_CONTROLLER_BUTTON_BACK, {0xFF, 0xFF, 0xFF, 0xFF, 0xF3, 0xFF}},
        {SDL_SCANCODE_3, 3, SDL_CONTROLLER_BUTTON_START, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC}},
        {SDL_SCANCODE_KP_8, 2, SDL_CONTROLLER_BUTTON_B, {0xFF, 0xFF, 0xFD, 0xDF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        keys[c.key] = 1;
        button(c.pad, c.pad_button, true);
        EXPECT_EQ(text(frame()), text(c.expected));
        keys[c.key] = 0;
        button(c.pad, c.pad_button, false);
        EXPECT_EQ(text(frame()), text(kIdle));
    }
}

// A control script alone drives the game: the controllers reach nothing, but
// they are still taken into and let out of their slots.
TEST_F(Controllers, AScriptLeavesThemOutButHotPlugGoesOn) {
    const std::string path = ::testing::TempDir() + "ironbell_controllers.script";
    std::ofstream(path) << "100 hold button1\n";
    char problem[256] = "";
    host.script = orb_script_load(path.c_str(), problem, sizeof problem);
    std::remove(path.c_str());
    ASSERT_NE(host.script, nullptr) << problem;
    std::memset(orb_board.io.io_inputs, 0xFF, sizeof orb_board.io.io_inputs);
    orb_board.frame_count = 99;

    const int first = plug(), second = plug();
    frame();
    EXPECT_EQ(slots(), (std::array<int, 4>{first, second, -1, -1}));
    button(first, SDL_CONTROLLER_BUTTON_A, true);
    button(first, SDL_CONTROLLER_BUTTON_BACK, true);
    axis(second, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    EXPECT_EQ(text(frame()), text(kIdle)) << "the controllers reach nothing";
    orb_board.frame_count = 100;
    Bytes scripted = kIdle;
    scripted[0] = 0xFE;
    EXPECT_EQ(text(frame()), text(scripted)) << "the script does";

    unplug(first);
    frame();
    EXPECT_EQ(slots(), (std::array<int, 4>{-1, second, -1, -1}));
    const int third = plug();
    frame();
    EXPECT_EQ(slots(), (std::array<int, 4>{third, second, -1, -1}));
}

// The whole program over the test guest, in a child process: two controllers
// plugged in as it starts are taken by its first frame and set rumbling at
// the second (only a held controller can be). SDL stops a rumbling controller
// as it closes it, so each stop marks a close; the host's own closes come
// while it still holds its control script, SDL_Quit's only after that.
struct exit_watch {
    int stops_before_the_script_went = 0;
    int stops = 0;
};
exit_watch watch;

int SDLCALL on_rumble(void*, Uint16 low, Uint16 high) {
    if (low == 0 && high == 0) {
        ++watch.stops;
        if (host.script) ++watch.stops_before_the_script_went;
    }
    return 0;
}

void plug_two_rumbling() {
    SDL_VirtualJoystickDesc rumbling{};
    rumbling.Rumble = on_rumble;
    for (int i = 0; i < 2; ++i)
        if (attach_standard_controller(rumbling) < 0) std::fprintf(stderr, "no virtual controller\n");
}

void rumble_held_controllers() {
    if (program_frames() != 2) return;
    for (SDL_GameController* pad : host.controllers)
        if (pad) SDL_GameControllerRumble(pad, 0x4000, 0x4000, 60000);
}

void run_with_two_controllers(const fs::path& folder) {
    host_observers.started = plug_two_rumbling;
    host_observers.frame_done = rumble_held_controllers;
    const int status =
        in_process::run(folder, {"--script", (folder / "idle.script").string(), "--frames", "4"});
    int held = 0;
    for (SDL_GameController* pad : host.controllers) held += pad != nullptr;
    std::fprintf(stderr, "status %d, %d rumbles stopped, %d by the host, %d slots held\n", status,
                 watch.stops, watch.stops_before_the_script_went, held);
    std::fflush(stderr);
    std::_Exit(0);
}

TEST(ControllersAtExit, EveryOpenControllerIsClosed) {
    romset_fixture::temp_dir dir;
    in_process::write_rom_set(dir.path());
    std::ofstream(dir / "idle.script") << "1000 hold button1\n";
    EXPECT_EXIT(run_with_two_controllers(dir.path()), ::testing::ExitedWithCode(0),
                "status 0, 2 rumbles stopped, 2 by the host, 0 slots held");
}

// The arrival of a device SDL cannot open (here one gone again before its
// arrival is handled, as a quick unplug leaves it): one line on standard
// error with SDL's reason, and no slot takes it.
TEST(ControllerArrival, OneThatCannotBeOpenedIsSaidOnceAndLeftOut) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    host = {};
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = SDL_NumJoysticks();  // no device has this index
    testing::internal::CaptureStderr();
    host_input_event(added);
    const std::string err = testing::internal::GetCapturedStderr();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    const std::string head = "A game controller cannot be opened (";
    const std::string tail = "); it is not used\n";
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(err.starts_with(head)) << err;
    EXPECT_TRUE(err.ends_with(tail)) << err;
    EXPECT_GT(err.size(), head.size() + tail.size()) << "SDL's reason is missing";
    for (SDL_GameController* pad : host.controllers) EXPECT_EQ(pad, nullptr);
}

}  // namespace
