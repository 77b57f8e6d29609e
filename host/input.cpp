// Input mapping and hot keys: SDL events, keyboard and game controllers to the
// board's active-low input bytes.
#include <cstdio>
#include <cstring>

#include "board/machine.h"
#include "host/script.h"
#include "host/settings.h"
#include "host/shell.h"

namespace {

// Ties an SDL scancode to a slot of the controls array: the slot comes from at() for player
// inputs, and is the host_input value itself for the service and test keys.
struct key_binding {
    SDL_Scancode key;
    uint8_t control;
};

// Lays the controls out four slots per input, one per player, so any player's input is at input *
// 4 + player and host_input_compose can read them back the same way.
constexpr uint8_t at(host_input input, int player) { return uint8_t(input * 4 + player); }

// By physical key position, whatever the layout.
constexpr key_binding keyboard_map[] = {
    {SDL_SCANCODE_UP, at(HOST_UP, 0)},        {SDL_SCANCODE_DOWN, at(HOST_DOWN, 0)},
    {SDL_SCANCODE_LEFT, at(HOST_LEFT, 0)},    {SDL_SCANCODE_RIGHT, at(HOST_RIGHT, 0)},
    {SDL_SCANCODE_Z, at(HOST_BUTTON1, 0)},    {SDL_SCANCODE_SPACE, at(HOST_BUTTON1, 0)},
    {SDL_SCANCODE_X, at(HOST_BUTTON2, 0)},    {SDL_SCANCODE_5, at(HOST_COIN, 0)},
    {SDL_SCANCODE_1, at(HOST_START, 0)},

    {SDL_SCANCODE_W, at(HOST_UP, 1)},         {SDL_SCANCODE_S, at(HOST_DOWN, 1)},
    {SDL_SCANCODE_A, at(HOST_LEFT, 1)},       {SDL_SCANCODE_D, at(HOST_RIGHT, 1)},
    {SDL_SCANCODE_Q, at(HOST_BUTTON1, 1)},    {SDL_SCANCODE_E, at(HOST_BUTTON2, 1)},
    {SDL_SCANCODE_6, at(HOST_COIN, 1)},       {SDL_SCANCODE_2, at(HOST_START, 1)},

    {SDL_SCANCODE_I, at(HOST_UP, 2)},         {SDL_SCANCODE_K, at(HOST_DOWN, 2)},
    {SDL_SCANCODE_J, at(HOST_LEFT, 2)},       {SDL_SCANCODE_L, at(HOST_RIGHT, 2)},
    {SDL_SCANCODE_U, at(HOST_BUTTON1, 2)},    {SDL_SCANCODE_O, at(HOST_BUTTON2, 2)},
    {SDL_SCANCODE_3, at(HOST_START, 2)},

    {SDL_SCANCODE_KP_8, at(HOST_UP, 3)},      {SDL_SCANCODE_KP_5, at(HOST_DOWN, 3)},
    {SDL_SCANCODE_KP_4, at(HOST_LEFT, 3)},    {SDL_SCANCODE_KP_6, at(HOST_RIGHT, 3)},
    {SDL_SCANCODE_KP_7, at(HOST_BUTTON1, 3)}, {SDL_SCANCODE_KP_9, at(HOST_BUTTON2, 3)},
    {SDL_SCANCODE_4, at(HOST_START, 3)},

    {SDL_SCANCODE_9, HOST_SERVICE},           {SDL_SCANCODE_F2, HOST_TEST},
};

// Bit of a player byte cleared by each input (coin and start live elsewhere).
constexpr uint8_t player_bits[] = {0x20, 0x10, 0x80, 0x40, 0x01, 0x02, 0, 0};

// SDL stick axes run from -32768 to 32767, so a direction counts only past about 37% of full
// travel either way.
constexpr int16_t kStickDeadZone = 12000;

// One flag per control, set by the keyboard and pads during a frame and cleared by
// on_controls_update after composing, so a flag lasts exactly one frame.
uint8_t controls[HOST_CONTROLS];

// Decides from the window's actual flags rather than the stored setting, so the setting always
// ends up matching the window; the change is saved at once.
void toggle_full_screen() {
    const bool windowed = !(SDL_GetWindowFlags(host.window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    settings.full_screen = windowed ? 1 : 0;
    SDL_SetWindowFullscreen(host.window, windowed ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    settings_save();
}

// Applies the new scaling mode to the texture immediately as well as saving it, so there is no
// need to restart.
void toggle_smooth() {
    settings.smooth = settings.smooth ? 0 : 1;
    SDL_SetTextureScaleMode(host.texture, settings.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    settings_save();
}

// The value-initialised s starts with every field zero; the stick and the d-pad are both captured
// and merged later by host_input_pad.
host_pad_state read_pad(SDL_GameController* pad) {
    host_pad_state s{};
    s.axis_x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    s.axis_y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    auto held = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
    s.up = held(SDL_CONTROLLER_BUTTON_DPAD_UP);
    s.down = held(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    s.left = held(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    s.right = held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    s.a = held(SDL_CONTROLLER_BUTTON_A);
    s.b = held(SDL_CONTROLLER_BUTTON_B);
    s.start = held(SDL_CONTROLLER_BUTTON_START);
    s.back = held(SDL_CONTROLLER_BUTTON_BACK);
    return s;
}

}  // namespace

// Only sets flags and never clears them, so two keys bound to one control (Z and Space) and
// keyboard plus pads all combine as an OR.
void host_input_keyboard(const uint8_t* keys, uint8_t c[HOST_CONTROLS]) {
    for (const key_binding& k : keyboard_map)
        if (keys[k.key]) c[k.control] = 1;
}

// Either the stick past the dead zone or the d-pad sets a direction, so stick and d-pad together
// can hold opposite directions at once.
void host_input_pad(int player, const host_pad_state& pad, uint8_t c[HOST_CONTROLS]) {
    if (pad.axis_x < -kStickDeadZone || pad.left) c[at(HOST_LEFT, player)] = 1;
    if (pad.axis_x > kStickDeadZone || pad.right) c[at(HOST_RIGHT, player)] = 1;
    if (pad.axis_y < -kStickDeadZone || pad.up) c[at(HOST_UP, player)] = 1;
    if (pad.axis_y > kStickDeadZone || pad.down) c[at(HOST_DOWN, player)] = 1;
    if (pad.a) c[at(HOST_BUTTON1, player)] = 1;
    if (pad.b) c[at(HOST_BUTTON2, player)] = 1;
    if (pad.start) c[at(HOST_START, player)] = 1;
    if (pad.back && player < 2) c[at(HOST_COIN, player)] = 1;  // players 3 and 4 have no coin
}

// Every byte starts at 0xFF and each held control clears its bit, because the inputs are
// active-low: service plus player 1's coin gives 0xFF & ~0x01 & ~0x04 = 0xFA on the system byte.
void host_input_compose(const uint8_t c[HOST_CONTROLS], uint8_t io_inputs[8]) {
    constexpr int player_byte[4] = {ORB_INPUT_P1, ORB_INPUT_P2, ORB_INPUT_P3, ORB_INPUT_P4};
    for (int player = 0; player < 4; ++player) {
        uint8_t byte = 0xFF;
        for (int input = HOST_UP; input <= HOST_BUTTON2; ++input)
            if (c[input * 4 + player]) byte &= uint8_t(~player_bits[input]);
        io_inputs[player_byte[player]] = byte;
    }
    uint8_t system = 0xFF;
    if (c[HOST_SERVICE]) system &= ~0x01;
    if (c[HOST_TEST]) system &= ~0x02;
    // Coin and start of players 1 and 2 live in the system byte; players 3 and 4 have only starts,
    // in the low two bits of the START34 byte.
    if (c[at(HOST_COIN, 0)]) system &= ~0x04;
    if (c[at(HOST_COIN, 1)]) system &= ~0x08;
    if (c[at(HOST_START, 0)]) system &= ~0x10;
    if (c[at(HOST_START, 1)]) system &= ~0x20;
    io_inputs[ORB_INPUT_SYSTEM] = system;
    uint8_t starts = 0xFF;
    if (c[at(HOST_START, 2)]) starts &= ~0x01;
    if (c[at(HOST_START, 3)]) starts &= ~0x02;
    io_inputs[ORB_INPUT_START34] = starts;
}

void host_input_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: host.quit_requested = 1; break;
    case SDL_KEYDOWN:
        // Ignoring key repeats makes a held hot key act once.
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE)
            host.quit_requested = 1;
        else if (e.key.keysym.sym == SDLK_F11 ||
                 (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
            toggle_full_screen();
        else if (e.key.keysym.sym == SDLK_F3)
            toggle_smooth();
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // A new pad takes the first empty slot, and that slot's index is the player it drives;
        // with all slots full the pad is ignored, and a failed open leaves the slot empty.
        for (auto& slot : host.controllers) {
            if (!slot) {
                slot = SDL_GameControllerOpen(e.cdevice.which);
                if (!slot)
                    std::fprintf(stderr, "A game controller cannot be opened (%s); it is not used\n",
                                 SDL_GetError());
                break;
            }
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto& slot : host.controllers) {
            // On removal the event carries a joystick instance id rather than the device index
            // used on add, hence the comparison through the pad's joystick.
            if (slot && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot)) == e.cdevice.which) {
                SDL_GameControllerClose(slot);
                slot = nullptr;
            }
        }
        break;
    default: break;
    }
}

// Events are polled even while a script runs, so quitting and the hot keys keep working; the
// script then sets the inputs itself and live devices are not read or composed.
void on_controls_update() {
    const uint8_t* keys = SDL_GetKeyboardState(nullptr);
    SDL_Event e;
    while (SDL_PollEvent(&e)) host_input_event(e);
    if (host.script) {
        orb_script_apply(host.script, orb_board.frame_count);
        return;
    }
    host_input_keyboard(keys, controls);
    for (int player = 0; player < 4; ++player)
        if (host.controllers[player]) host_input_pad(player, read_pad(host.controllers[player]), controls);
    host_input_compose(controls, orb_board.io.io_inputs);
    // Clearing after composing means nothing carries into the next frame unless it is still held.
    std::memset(controls, 0, sizeof controls);
}
