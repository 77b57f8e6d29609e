#pragma once
// Texts read back out of a picture of the game: each 8 x 8 text cell is
// matched against the synthetic set's font, so a run can check what a
// player sees rather than what lies in the text layer's cells.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace picture_text {

struct picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, row by row
    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t at(int x, int y) const {
        const size_t i = 3 * (size_t(y) * size_t(width) + size_t(x));
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

// The picture's 0xRRGGBB for a palette colour of 5 bits a channel (red in
// bits 0-4, green 5-9, blue 10-14), as the mixer writes it.
inline uint32_t colour_of(uint16_t rgb15) {
    return uint32_t(rgb15 & 31) << 19 | uint32_t(rgb15 >> 5 & 31) << 11 | uint32_t(rgb15 >> 10 & 31) << 3;
}
// The picture turned half a turn: pixel (x, y) from (width - 1 - x, height -
// 1 - y). A picture of the flipped screen turned reads as the unflipped one.
inline picture turned(const picture& p) {
    picture t = p;
    const size_t n = p.rgb.size() / 3;
    for (size_t i = 0; i < n; ++i) std::copy_n(&p.rgb[3 * (n - 1 - i)], 3, &t.rgb[3 * i]);
    return t;
}
// How many pixels of the box [x0, x1) x [y0, y1) of `p` have colour `c`; the
// part of the box outside the picture counts none.
inline int pixels_of(const picture& p, uint32_t c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < p.height; ++y)
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < p.width; ++x) n += p.at(x, y) == c;
    return n;
}

// How many pixels of that box are grey (red, green and blue equal, 0x40 or
// more): the set's grey enemies (the skeletons of stage 1 and the other
// stages' grey blocks), which no tile shares.
inline int grey_pixels(const picture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < p.height; ++y)
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < p.width; ++x) {
            const uint32_t c = p.at(x, y), r = c >> 16, g = c >> 8 & 0xFF, b = c & 0xFF;
            n += r == g && g == b && r >= 0x40;
        }
    return n;
}
// How many columns of `p` keep one colour from row y0 down to row y1 - 1
// (a pillar of the foreground in front of wall and floor alike).
inline int one_colour_columns(const picture& p, int y0, int y1) {
    int n = 0;
    for (int x = 0; x < p.width; ++x) {
        bool one = true;
        for (int y = y0; y < y1 && one; ++y) one = p.at(x, y) == p.at(x, y0);
        n += one;
    }
    return n;
}

// A binary PPM (P6, 255 levels); nothing when the file is not one.
std::optional<picture> read_ppm(const std::filesystem::path& path);
std::optional<picture> parse_ppm(const std::string& bytes);
// Writes `p` as a binary PPM, creating the folder; false when it cannot.
bool write_ppm(const picture& p, const std::filesystem::path& path);

// The characters shown in `length` cells from text cell (row, column) of the
// game's picture, drawn into `p` at `scale` times its size with its top-left
// corner at (left, top). A cell shows a character when the pixels of its
// glyph's ink all have one colour and no other pixel of the cell has it; a
// cell that shows none reads as a space (so does a space). Lower case reads
// as upper case; cells outside the picture read as spaces.
std::string text_at(const picture& p, int row, int column, int length, int scale = 1, int left = 0,
                    int top = 0);
// Whether the 8 x 8 cell with its top-left picture pixel at (x0, y0), drawn
// `scale` times its size, shows the glyph `g` (rows of 8 pixels, bit 7 the
// leftmost) as text_at reads a character.
bool shows(const picture& p, int x0, int y0, int scale, const std::array<uint8_t, 8>& g);
// The colour of the first ink pixel (top row first, then left to right) of
// the synthetic font's glyph for `c` in text cell (row, column) of `p`: the
// ink the character is shown in, when the cell shows it.
uint32_t ink_at(const picture& p, int row, int column, char c);

}  // namespace picture_text
