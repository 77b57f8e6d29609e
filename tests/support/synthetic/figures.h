#pragma once
// The players' figures and the character-select pictures of the synthetic
// set, and the colours of every sprite colour group the set's figures use.
#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/synthetic_rom.h"

namespace synthetic {

// The player colour group: one 16-colour group for all four characters, each
// drawn in its own pens (red, blue, green, gold), no enemy's colours. A
// place marker whose place is taken adds 160 to its colour word, which
// gives group 0x100, the background scene palette's greys.
inline constexpr uint16_t kPlayerColour = 0x0060;
// Its colours (5 bits a channel, red lowest): outline, skin, white, the four
// characters' colours (red, blue, green, gold), their dark shades, the four
// cursors' colours by player slot.
constexpr uint16_t rgb15(int r, int g, int b) { return uint16_t(r | g << 5 | b << 10); }
inline constexpr uint16_t kPlayerPalette[16] = {
    0,
    rgb15(2, 2, 5),
    rgb15(28, 20, 14),
    rgb15(31, 31, 31),
    rgb15(31, 5, 4),
    rgb15(6, 12, 31),
    rgb15(5, 27, 6),
    rgb15(31, 24, 3),
    rgb15(18, 2, 2),
    rgb15(3, 5, 18),
    rgb15(2, 14, 3),
    rgb15(18, 13, 2),
    rgb15(31, 31, 12),
    rgb15(12, 31, 31),
    rgb15(31, 16, 28),
    rgb15(16, 31, 16),
};
constexpr uint8_t body_pen(uint32_t character) { return uint8_t(4 + character); }
constexpr uint8_t dark_pen(uint32_t character) { return uint8_t(8 + character); }
constexpr uint8_t cursor_pen(uint32_t slot) { return uint8_t(12 + slot); }

// The outline pen of the player colour group (the enemies' groups use their
// pen 1 the same way).
inline constexpr uint8_t kOutline = 1;

// A picture being drawn: pens by pixel, 0 see-through.
struct canvas {
    int w, h;
    std::vector<uint8_t> px;
    canvas(int width, int height) : w(width), h(height), px(size_t(width * height), 0) {}
    void fill(int x0, int y0, int x1, int y1, uint8_t pen) {  // inclusive corners
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = pen;
    }
    uint8_t at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[size_t(y * w + x)] : 0; }
    // The picture turned about its upright middle: what faced left faces
    // right.
    canvas mirrored() const {
        canvas m(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) m.px[size_t(y * w + x)] = at(w - 1 - x, y);
        return m;
    }
    // An edge in pen `edge` around every shape drawn in a higher pen, so
    // that a figure stands out from the floor.
    void outline(uint8_t edge = kOutline) {
        std::vector<uint8_t> out = px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!at(x, y) && (at(x - 1, y) > edge || at(x + 1, y) > edge || at(x, y - 1) > edge ||
                                  at(x, y + 1) > edge))
                    out[size_t(y * w + x)] = edge;
        px = out;
    }
    // Into the sprite ROM, 4 bits a pixel: the sprite engine reads the ROM
    // in big-endian 32-bit words, 8 pixels from the top nibble down, so the
    // left pixel of a pair takes the high nibble.
    void plant(rom_builder& rom, uint32_t at_byte) const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; x += 2)
                rom.sprite8(at_byte + uint32_t(y * w + x) / 2, uint8_t(at(x, y) << 4 | at(x + 1, y)));
    }
};

// Animation scripts by character (c = 0-3), with the step counts and
// durations the controller expects: looping scripts of two steps of 8
// frames; scripts played once of three steps of 4 frames; the defeat's and
// the grab's six steps of 4 frames (the controller waits for the defeat's
// step 4; the throw strikes at the grab's step 3). The jump attack and the
// air special strike at step 1 like every attack, and hold that step, which
// the controller stops ticking at, until they land.
struct figure_scripts {
    std::array<uint32_t, 4> stand, walk, hurt, jump, fall, land, attack, special, defeat, grab;
    std::array<uint32_t, 4> jump_attack, air_special;
    std::array<uint32_t, 4> portrait;  // character select, by character
    std::array<uint32_t, 4> cursor;    // character select, by cursor (player slot)
};

// Plants the pictures, frames and scripts; every frame keeps the body box the
// play data has always given the figures.
figure_scripts plant_figures(rom_builder& rom);

// The colours of the sprite groups: the player group, loaded by the
// character-select screen (its palette block) and, with every enemy group,
// by each stage's palette block at every area start and demo set-up.
void plant_sprite_palettes(rom_builder& rom);

}  // namespace synthetic
