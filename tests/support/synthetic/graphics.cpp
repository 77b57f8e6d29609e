// Synthetic ROM data: what the picture is made of. The text layer's font and
// its colours, the mixer defaults that set the layers' priorities, the video
// register defaults that point the text layer at its map and characters, and
// tile graphics for the tile layers.
//
// The glyphs are drawn here, pixel by pixel, for the characters our texts
// print; nothing of any other font is in them.
#include <cstring>
#include <stdexcept>

#include "game/engine/tables.h"
#include "game/flow/tables.h"
#include "tests/support/synthetic/data_block.h"
#include "tests/support/synthetic/font.h"
#include "tests/support/synthetic/stage_graphics.h"
#include "tests/support/synthetic_rom.h"

namespace synthetic {

namespace font {

namespace {

// Seven rows of five pixels each ('#' ink), placed in columns 1-5 and rows
// 0-6 of the 8 x 8 cell: the shadow fits at the right, and row 7 stays blank,
// so that a text stands apart from the text on the row below it.
struct drawn {
    char code;
    const char* pixels;  // 35 characters, row by row
};

// Shapes that fill the whole 8 x 8 cell, so that neighbouring cells join:
// eight rows of eight pixels ('#' ink). Codes 0x11-0x14 are the input test's
// indicators, each two cells side by side: pressed (0x11 0x12) a filled box,
// released (0x13 0x14) an empty one. Codes 0x15-0x1F are the colour test's
// lines, through pixel 3 of the cell across and down: its first page frames
// the screen (edges 0x15 and 0x16, corners 0x17-0x1A), its second lays a
// grid inside that frame (edge pieces 0x1B-0x1E, crossings 0x1F). Code 0x7F
// is the cursor mark that the service pages' cursor blink shows and hides.
struct shape {
    uint8_t code;
    const char* pixels;  // 64 characters, row by row
};

constexpr shape kShapes[] = {
    {0x11,  // pressed indicator, left half
     ".#######"
     ".#######"
     ".#######"
     ".#######"
     ".#######"
     ".#######"
     ".#######"
     "........"},
    {0x12,  // pressed indicator, right half
     "######.."
     "######.."
     "######.."
     "######.."
     "######.."
     "######.."
     "######.."
     "........"},
    {0x13,  // released indicator, left half
     ".#######"
     ".#......"
     ".#......"
     ".#......"
     ".#......"
     ".#......"
     ".#######"
     "........"},
    {0x14,  // released indicator, right half
     "######.."
     ".....#.."
     ".....#.."
     ".....#.."
     ".....#.."
     ".....#.."
     "######.."
     "........"},
    {0x15,  // frame: top and bottom edges
     "........"
     "........"
     "........"
     "########"
     "........"
     "........"
     "........"
     "........"},
    {0x16,  // frame: left and right edges
     "...#...."
     "...#...."
     "...#...."
     "...#...."
     "...#...."
     "...#...."
     "...#...."
     "...#...."},
    {0x17,  // frame: top-left corner
     "........"
     "........"
     "........"
     "...#####"
     "...#...."
     "...#...."
     "...#...."
     "...#...."},
    {0x18,  // frame: top-right corner
     "........"
     "........"
     "........"
     "####...."
     "...#...."
     "...#...."
     "...#...."
     "...#...."},
    {0x19,  // frame: bottom-left corner
     "...#...."
     "...#...."
     "...#...."
     "...#####"
     "........"
     "........"
     "........"
     "........"},
    {0x1A,  // frame: bottom-right corner
     "...#...."
     "...#...."
     "...#...."
     "####...."
     "........"
     "........"
     "........"
     "........"},
    {0x1B,  // grid: left edge, a line going right
     "...#...."
     "...#...."
     "...#...."
     "...#####"
     "...#...."
     "...#...."
     "...#...."
     "...#...."},
    {0x1C,  // grid: right edge, a line going left
     "...#...."
     "...#...."
     "...#...."
     "####...."
     "...#...."
     "...#...."
     "...#...."
     "...#...."},
    {0x1D,  // grid: top edge, a line going down
     "........"
     "........"
     "........"
     "########"
     "...#...."
     "...#...."
     "...#...."
     "...#...."},
    {0x1E,  // grid: bottom edge, a line going up
     "...#...."
     "...#...."
     "...#...."
     "########"
     "........"
     "........"
     "........"
     "........"},
    {0x1F,  // grid: a crossing
     "...#...."
     "...#...."
     "...#...."
     "########"
     "...#...."
     "...#...."
     "...#...."
     "...#...."},
    {0x7F,  // the service pages' cursor mark: an arrow at the line to its right
     "........"
     ".#......"
     ".###...."
     ".#####.."
     ".###...."
     ".#......"
     "........"
     "........"},
};

constexpr drawn kGlyphs[] = {
    {'!',
     "..#.."
     "..#.."
     "..#.."
     "..#.."
     "..#.."
     "....."
     "..#.."},
    {'"',
     ".#.#."
     ".#.#."
     "....."
     "....."
     "....."
     "....."
     "....."},
    {'#',
     ".#.#."
     "#####"
     ".#.#."
     ".#.#."
     ".#.#."
     "#####"
     ".#.#."},
    {'%',
     "##..#"
     "##.#."
     "..#.."
     "..#.."
     ".#..."
     ".#.##"
     "#..##"},
    {'&',
     ".##.."
     "#..#."
     ".##.."
     ".#..."
     "#.#.#"
     "#..#."
     ".##.#"},
    {'\'',
     "..#.."
     "..#.."
     "....."
     "....."
     "....."
     "....."
     "....."},
    {'(',
     "...#."
     "..#.."
     ".#..."
     ".#..."
     ".#..."
     "..#.."
     "...#."},
    {')',
     ".#..."
     "..#.."
     "...#."
     "...#."
     "...#."
     "..#.."
     ".#..."},
    {'*',
     "....."
     ".#.#."
     "..#.."
     "#####"
     "..#.."
     ".#.#."
     "....."},
    {'+',
     "....."
     "..#.."
     "..#.."
     "#####"
     "..#.."
     "..#.."
     "....."},
    {',',
     "....."
     "....."
     "....."
     "....."
     ".##.."
     "..#.."
     ".#..."},
    {'-',
     "....."
     "....."
     "....."
     "#####"
     "....."
     "....."
     "....."},
    {'.',
     "....."
     "....."
     "....."
     "....."
     "....."
     ".##.."
     ".##.."},
    {'/',
     "....#"
     "...#."
     "...#."
     "..#.."
     ".#..."
     ".#..."
     "#...."},
    {'0',
     ".###."
     "#...#"
     "#..##"
     "#.#.#"
     "##..#"
     "#...#"
     ".###."},
    {'1',
     "..#.."
     ".##.."
     "..#.."
     "..#.."
     "..#.."
     "..#.."
     ".###."},
    {'2',
     ".###."
     "#...#"
     "....#"
     "...#."
     "..#.."
     ".#..."
     "#####"},
    {'3',
     "#####"
     "...#."
     "..#.."
     "...#."
     "....#"
     "#...#"
     ".###."},
    {'4',
     "...#."
     "..##."
     ".#.#."
     "#..#."
     "#####"
     "...#."
     "...#."},
    {'5',
     "#####"
     "#...."
     "####."
     "....#"
     "....#"
     "#...#"
     ".###."},
    {'6',
     "..##."
     ".#..."
     "#...."
     "####."
     "#...#"
     "#...#"
     ".###."},
    {'7',
     "#####"
     "....#"
     "...#."
     "..#.."
     ".#..."
     ".#..."
     ".#..."},
    {'8',
     ".###."
     "#...#"
     "#...#"
     ".###."
     "#...#"
     "#...#"
     ".###."},
    {'9',
     ".###."
     "#...#"
     "#...#"
     ".####"
     "....#"
     "...#."
     ".##.."},
    {':',
     "....."
     ".##.."
     ".##.."
     "....."
     ".##.."
     ".##.."
     "....."},
    {';',
     "....."
     ".##.."
     ".##.."
     "....."
     ".##.."
     "..#.."
     ".#..."},
    {'<',
     "...#."
     "..#.."
     ".#..."
     "#...."
     ".#..."
     "..#.."
     "...#."},
    {'=',
     "....."
     "....."
     "#####"
     "....."
     "#####"
     "....."
     "....."},
    {'>',
     ".#..."
     "..#.."
     "...#."
     "....#"
     "...#."
     "..#.."
     ".#..."},
    {'?',
     ".###."
     "#...#"
     "....#"
     "...#."
     "..#.."
     "....."
     "..#.."},
    {'@',
     ".###."
     "#...#"
     "....#"
     ".##.#"
     "#.#.#"
     "#.#.#"
     ".###."},
    {'A',
     ".###."
     "#...#"
     "#...#"
     "#####"
     "#...#"
     "#...#"
     "#...#"},
    {'B',
     "####."
     "#...#"
     "#...#"
     "####."
     "#...#"
     "#...#"
     "####."},
    {'C',
     ".###."
     "#...#"
     "#...."
     "#...."
     "#...."
     "#...#"
     ".###."},
    {'D',
     "###.."
     "#..#."
     "#...#"
     "#...#"
     "#...#"
     "#..#."
     "###.."},
    {'E',
     "#####"
     "#...."
     "#...."
     "####."
     "#...."
     "#...."
     "#####"},
    {'F',
     "#####"
     "#...."
     "#...."
     "####."
     "#...."
     "#...."
     "#...."},
    {'G',
     ".###."
     "#...#"
     "#...."
     "#.###"
     "#...#"
     "#...#"
     ".####"},
    {'H',
     "#...#"
     "#...#"
     "#...#"
     "#####"
     "#...#"
     "#...#"
     "#...#"},
    {'I',
     ".###."
     "..#.."
     "..#.."
     "..#.."
     "..#.."
     "..#.."
     ".###."},
    {'J',
     "..###"
     "...#."
     "...#."
     "...#."
     "...#."
     "#..#."
     ".##.."},
    {'K',
     "#...#"
     "#..#."
     "#.#.."
     "##..."
     "#.#.."
     "#..#."
     "#...#"},
    {'L',
     "#...."
     "#...."
     "#...."
     "#...."
     "#...."
     "#...."
     "#####"},
    {'M',
     "#...#"
     "##.##"
     "#.#.#"
     "#.#.#"
     "#...#"
     "#...#"
     "#...#"},
    {'N',
     "#...#"
     "#...#"
     "##..#"
     "#.#.#"
     "#..##"
     "#...#"
     "#...#"},
    {'O',
     ".###."
     "#...#"
     "#...#"
     "#...#"
     "#...#"
     "#...#"
     ".###."},
    {'P',
     "####."
     "#...#"
     "#...#"
     "####."
     "#...."
     "#...."
     "#...."},
    {'Q',
     ".###."
     "#...#"
     "#...#"
     "#...#"
     "#.#.#"
     "#..#."
     ".##.#"},
    {'R',
     "####."
     "#...#"
     "#...#"
     "####."
     "#.#.."
     "#..#."
     "#...#"},
    {'S',
     ".####"
     "#...."
     "#...."
     ".###."
     "....#"
     "....#"
     "####."},
    {'T',
     "#####"
     "..#.."
     "..#.."
     "..#.."
     "..#.."
     "..#.."
     "..#.."},
    {'U',
     "#...#"
     "#...#"
     "#...#"
     "#...#"
     "#...#"
     "#...#"
     ".###."},
    {'V',
     "#...#"
     "#...#"
     "#...#"
     "#...#"
     "#...#"
     ".#.#."
     "..#.."},
    {'W',
     "#...#"
     "#...#"
     "#...#"
     "#.#.#"
     "#.#.#"
     "#.#.#"
     ".#.#."},
    {'X',
     "#...#"
     "#...#"
     ".#.#."
     "..#.."
     ".#.#."
     "#...#"
     "#...#"},
    {'Y',
     "#...#"
     "#...#"
     ".#.#."
     "..#.."
     "..#.."
     "..#.."
     "..#.."},
    {'Z',
     "#####"
     "....#"
     "...#."
     "..#.."
     ".#..."
     "#...."
     "#####"},
    {'[',
     ".###."
     ".#..."
     ".#..."
     ".#..."
     ".#..."
     ".#..."
     ".###."},
    {']',
     ".###."
     "...#."
     "...#."
     "...#."
     "...#."
     "...#."
     ".###."},
    {'_',
     "....."
     "....."
     "....."
     "....."
     "....."
     "....."
     "#####"},
};

}  // namespace

// The initials entry's back and end choices, 7 x 7 in the cell.
constexpr const char* kWideGlyphs[2][7] = {
    {"..#....", ".##....", "#######", ".##....", "..#....", ".......", "......."},
    {"###.##.", "#...#.#", "##..#.#", "#...#.#", "###.##.", ".......", "......."},
};

// The credit line's fraction of a credit, two cells that read as "u/n":
// 0x80-0x87 the coin units u = 1-8 (a small digit high on the left, then the
// stroke rising to the cell's right edge), 0x88-0x8F the coins per credit
// n = 2-9 (a small digit low at the cell's left edge, against the stroke's
// head). Small digits are 3 x 5. The fraction takes the 10 pixels from the
// units cell's second column, close after the count it belongs to, so that
// the 5 pixels left of the coins cell and the blank cell before the next
// count keep one count and its fraction apart from the next.
constexpr const char* kSmallDigits[10] = {
    "####.##.##.####", ".#.##..#..#.###", "##...#.#.#..###", "##...#.#...###.", "#.##.####..#..#",
    "####..##...###.", ".###..####.####", "###..#.#..#..#.", "####.####.#####", "####.####..###.",
};
rows fraction_part(uint8_t code) {
    const bool units = code < kFractionCoins;
    const int digit = units ? code - (kFractionUnits - 1) : code - (kFractionCoins - 2);
    const int left = units ? 1 : 0, top = units ? 0 : 2;
    rows r{};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            if (kSmallDigits[digit][3 * y + x] == '#') r[top + y] |= uint8_t(0x80 >> (left + x));
    // The stroke, in the units' cell, one pixel a row and one pixel left
    // every two rows: x 7 in rows 0-1 down to x 4 in row 6. Row 7 stays
    // blank, as under every glyph, so that the fraction stands apart from a
    // text on the row below.
    if (units)
        for (int y = 0; y < 7; ++y) r[y] |= uint8_t(0x80 >> (7 - y / 2));
    return r;
}

rows glyph(uint8_t code) {
    for (const shape& s : kShapes) {
        if (s.code != code) continue;
        rows r{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (s.pixels[8 * y + x] == '#') r[y] |= uint8_t(0x80 >> x);
        return r;
    }
    if (code >= kBigDigits && code < kBigDigits + 60) {
        // A piece of a big digit: the 5 x 7 digit, each pixel 3 x 3, one
        // pixel down in its 16 x 24 cells.
        const int n = code - kBigDigits, d = n / 6, r = n % 6 / 2, k = n % 2;
        const rows small = glyph(uint8_t('0' + d));
        rows big{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int sx = (8 * k + x) / 3, sy = (8 * r + y - 1) / 3;
                if (8 * r + y >= 1 && sx < 5 && sy < 7 && (small[sy] & (0x40 >> sx)))
                    big[y] |= uint8_t(0x80 >> x);
            }
        return big;
    }
    if (code >= kFractionUnits && code < kFractionCoins + 8) return fraction_part(code);
    if (code == kBackChoice || code == kEndChoice) {
        rows r{};
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                if (kWideGlyphs[code - kBackChoice][y][x] == '#') r[y + 1] |= uint8_t(0x80 >> x);
        return r;
    }
    if (code >= 'a' && code <= 'z') code = uint8_t(code - 'a' + 'A');
    for (const drawn& d : kGlyphs) {
        if (uint8_t(d.code) != code) continue;
        rows r{};
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (d.pixels[5 * y + x] == '#') r[y] |= uint8_t(0x40 >> x);
        return r;
    }
    return rows{};
}

uint8_t pen(int n, int x, int y) {
    const rows r = character(n);
    auto ink = [&](int px, int py) { return px >= 0 && py >= 0 && (r[py] & (0x80 >> px)) != 0; };
    if (ink(x, y)) return kInk;
    if (is_big_digit_piece(n) || ink(x - 1, y)) return kShadow;
    return 0;
}

}  // namespace font

namespace {

// The text layer's character patterns, as start-up copies them into video
// RAM: pixel x of a row in byte x / 2 of the row's four, the even pixel in
// the high nibble.
void plant_font(rom_builder& rom) {
    for (int n = 0; n < font::kCharacters; ++n)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; x += 2)
                rom.put8(rom::text_patterns + uint32_t(32 * n + 4 * y + x / 2),
                         uint8_t(font::pen(n, x, y) << 4 | font::pen(n, x + 1, y)),
                         "text layer character patterns");
}

// Priorities of the mixer's sources, highest in front: the text layer over
// everything (also over the foreground that stage 1's stage event raises to
// priority 8 in front of the figures, so that a message in mid-screen, such
// as the continue countdown's, is never hidden by a pillar), the sprites
// over the tile layers, the bitmap layer (which would show video RAM
// itself) never shown.
constexpr uint16_t kTextPriority = 9;
constexpr uint16_t kSpritePriority = 4;
constexpr uint16_t kTilePriorities[4] = {3, 2, 1, 1};  // NBG0 to NBG3
// Palette banks (1,024 entries each) of the text layer and the tile layers.
constexpr uint16_t kTextBank = 3;
constexpr uint16_t kTileBank = 0;

// The 40 mixer register defaults start-up copies: sprite groups 0-15, then
// the layers text, NBG0-NBG3 and bitmap (priority in bits 3-0, palette bank
// in bits 7-4), then the backdrop's bank: the text bank, so that with colour
// block 1 the backdrop is colour 0 of palette 224, the entry the service
// pages colour; masks, offsets and blending stay 0.
void plant_mixer_defaults(rom_builder& rom) {
    for (uint32_t n = 0; n < 40; ++n) {
        uint16_t v = 0;
        if (n < 16) v = kSpritePriority;
        if (n == 16) v = uint16_t(kTextBank << 4 | kTextPriority);
        if (n >= 17 && n <= 20) v = uint16_t(kTileBank << 4 | kTilePriorities[n - 17]);
        if (n == 22) v = uint16_t(kTextBank << 4);
        rom.put16(rom::mixer_defaults + 2 * n, v, "mixer register defaults");
    }
}

// Of the 71 default video registers (0x31FF02-0x31FF8F from ROM 0x060AAC),
// only these are not 0: the zooms of NBG0 and NBG1, 1:1 (a zoom of 0 would
// show their maps at a quarter of their size); the text layer's word,
// character bank 7 (video RAM 0x31C000, where start-up copies the font) and
// map base 31 (0x31F000, the cells the game prints to); and the backdrop's,
// colour block 1.
void plant_video_defaults(rom_builder& rom) {
    for (uint32_t word : {0x50u, 0x52u, 0x54u, 0x56u})
        rom.put16(rom::video_defaults + (word - 0x02), 0x0200, "default video registers: NBG0 and NBG1 zoom");
    rom.put16(rom::video_defaults + (0x5C - 0x02), 0x01F7,
              "default video registers: text character bank and map base");
    rom.put16(rom::video_defaults + (0x5E - 0x02), 0x0200, "default video registers: backdrop colour block");
}

// Colours of the text layer: one 16-colour palette per colour number (the
// attribute byte's bits 7-1) in the text bank; pen 1 the letters' ink, pen 2
// their shadow, the other pens unused. Loaded at start-up as the first of
// the fixed palettes: a plain block of 256 colours (colour numbers 0-15).
uint16_t rgb(int r, int g, int b) { return uint16_t(r | g << 5 | b << 10); }

void plant_text_palettes(rom_builder& rom) {
    static const uint16_t ink[8] = {
        rgb(31, 31, 31),  // 0 white
        rgb(31, 28, 6),   // 1 yellow
        rgb(8, 28, 31),   // 2 cyan
        rgb(10, 31, 10),  // 3 green
        rgb(31, 18, 4),   // 4 orange
        rgb(31, 14, 24),  // 5 pink
        rgb(16, 20, 31),  // 6 light blue
        rgb(31, 8, 8),    // 7 red
    };
    block b(rom, rom::text_palette, rom::text_palette + 4 + 2 * 256, "fixed palette 0, text colours");
    b.words({uint16_t(kTextBank * 1024 * 2)}, "fixed palette 0, text colours: palette RAM offset");
    b.words({256}, "fixed palette 0, text colours: count");
    for (uint32_t c = 0; c < 16; ++c)
        for (uint32_t p = 0; p < 16; ++p) {
            const uint16_t colour = p == font::kShadow ? rgb(1, 1, 3) : ink[c % 8];
            b.words({colour}, "fixed palette 0, text colours");
        }
}

// Stage 1's tiles, 16 x 16 at 4 bits a pixel. A tile's number is also its
// colour number (bits 12-4), so ours sit at 0x1F00 and up, where no text
// cell a screen leaves in video RAM (an attribute byte over a character)
// reaches: wall, skirting and floor, colour numbers 0x1F0-0x1F2; the
// foreground's pillars, colour number 0x1F3, each piece in a left and a
// right half (a pillar is two tiles wide); and a clear tile, all pen 0,
// for which nothing is planted.
constexpr uint16_t kWallTile = 0x1F00;
constexpr uint16_t kSkirtingTile = 0x1F10;
constexpr uint16_t kFloorTile = 0x1F20;
constexpr uint16_t kCapitalTile = 0x1F30;  // and 0x1F31, its right half
constexpr uint16_t kShaftTile = 0x1F32;    // and 0x1F33
constexpr uint16_t kFootTile = 0x1F34;     // and 0x1F35
constexpr uint16_t kClearTile = 0x1F3F;

// The pen of pixel (x, y) of each tile: pen 1 the dark seams, pens 2 and 3
// the body, pen 4 a highlight.
uint8_t tile_pen(uint16_t tile, int x, int y) {
    switch (tile) {
    case kWallTile:  // upright planks, a seam every 8 pixels, grain dots
        if (x % 8 == 0) return 1;
        return (x * 5 + y * 3) % 11 == 0 ? 3 : 2;
    case kSkirtingTile:  // a board with a dark top edge and a lit one below
        // it, over the floor's first row of slabs in pens 5-8 (the floor's
        // 1-4), so that the floor's top edge lies 8 pixels above the tile's
        // bottom
        if (y >= 8) return uint8_t(tile_pen(kFloorTile, x, y) + 4);
        if (y < 1) return 1;
        if (y == 1) return 4;
        return y > 5 ? 3 : 2;
    default:  // kFloorTile: slabs in a running bond, lit along their tops
        if (y % 8 == 0 || (x + (y / 8) * 8) % 16 == 0) return 1;
        if (y % 8 == 1) return 4;
        return (x + y) % 7 == 0 ? 3 : 2;
    }
}

// The pen of pixel (x, y) of a pillar piece, x 0-31 across both halves:
// pen 1 the outline, 2 to 5 from shade to highlight, 0 (clear) beside the
// shaft. The shaft is 6 pixels wide, lit from the left: well under half a
// figure's body (14 of its 24), so that a figure standing behind it, where
// its walk right stops under the second pillar among others, shows its
// arms, its sides and its legs' outer halves on both sides of it. The
// capital's slab and the foot's plinth take the whole 32.
uint8_t pillar_pen(uint16_t piece, int x, int y) {
    auto shaft = [](int px) -> uint8_t {
        if (px < 13 || px > 18) return 0;
        const int r = px - 13;  // 0-5
        if (r == 0 || r == 5) return 1;
        return r == 1 ? 5 : r == 2 ? 4 : r == 3 ? 3 : 2;
    };
    auto band = [](int px, int inset, uint8_t body) -> uint8_t {
        if (px < inset || px > 31 - inset) return 0;
        return px == inset || px == 31 - inset ? 1 : body;
    };
    switch (piece) {
    case kCapitalTile:  // a slab, a rounded band under it, then the shaft
        if (y == 0 || y == 4) return band(x, 0, 1);
        if (y < 4) return band(x, 0, y == 1 ? 5 : 4);
        if (y < 7) return band(x, 2, y == 5 ? 4 : 3);
        if (y == 7) return band(x, 10, 2);
        return shaft(x);
    case kFootTile:  // the shaft, a rounded band, a plinth on the floor
        if (y < 9) return shaft(x);
        if (y < 12) return band(x, 2, y == 9 ? 4 : 3);
        if (y == 12 || y == 15) return band(x, 0, 1);
        return band(x, 0, y == 13 ? 4 : 2);
    default:  // kShaftTile
        return shaft(x);
    }
}

// Tile row r at byte 8r of the tile; column c in byte {0, 0, 2, 2, 1, 1, 3,
// 3, 4, 4, 6, 6, 5, 5, 7, 7}[c], the even column in the high nibble.
void plant_tiles(rom_builder& rom) {
    static const uint8_t byte_of_column[16] = {0, 0, 2, 2, 1, 1, 3, 3, 4, 4, 6, 6, 5, 5, 7, 7};
    auto plant = [&](uint16_t tile, auto pen) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; x += 2)
                rom.tile8(uint32_t(tile) * 128 + 8 * uint32_t(y) + byte_of_column[x],
                          uint8_t(pen(x, y) << 4 | pen(x + 1, y)));
    };
    for (uint16_t tile : {kWallTile, kSkirtingTile, kFloorTile})
        plant(tile, [&](int x, int y) { return tile_pen(tile, x, y); });
    for (uint16_t piece : {kCapitalTile, kShaftTile, kFootTile})
        for (int half = 0; half < 2; ++half)
            plant(uint16_t(piece + half), [&](int x, int y) { return pillar_pen(piece, x + 16 * half, y); });
}

// Their colours, loaded at start-up as the last of the fixed palettes: a
// plain block over colour numbers 0x1F0-0x1F3 of the tile layers' bank. The
// wall is a dark aubergine, darker than every character's colour and its
// dark shade and of none of their hues (red, blue, green, gold), so that
// each figure stands out against it; the pillars are terracotta, a warm red
// far from the wall and the tan floor, so a person tells the foreground
// from the play field at a glance.
void plant_tile_palettes(rom_builder& rom) {
    static const uint16_t pens[4][6] = {
        {0, rgb(3, 2, 3), rgb(7, 4, 7), rgb(8, 5, 8), rgb(10, 6, 9), 0},                   // wall
        {0, rgb(2, 2, 2), rgb(13, 9, 5), rgb(10, 7, 4), rgb(20, 15, 9), 0},                // skirting
        {0, rgb(5, 4, 3), rgb(15, 12, 9), rgb(17, 14, 10), rgb(21, 18, 13), 0},            // floor
        {0, rgb(5, 2, 1), rgb(13, 5, 3), rgb(19, 8, 5), rgb(25, 12, 8), rgb(30, 19, 14)},  // pillars
    };
    block b(rom, rom::tile_palette, rom::tile_palette + 4 + 2 * 64, "fixed palette 2, tile colours");
    b.words({uint16_t((kTileBank * 1024 + kWallTile) * 2)},
            "fixed palette 2, tile colours: palette RAM offset");
    b.words({64}, "fixed palette 2, tile colours: count");
    for (uint32_t c = 0; c < 4; ++c)
        for (uint32_t p = 0; p < 16; ++p) {
            // The skirting's tile ends in a row of floor slabs: pens 5-8.
            const uint16_t v = p < 5 || (c == 3 && p == 5) ? pens[c][p]
                               : c == 1 && p <= 8          ? pens[2][p - 4]
                                                           : pens[c][2];
            b.words({v}, "fixed palette 2, tile colours");
        }
}

// A compressed stream as the decompressor reads it: descriptor words, their
// bits used from bit 0 up, each read as soon as the one before runs out, so
// that it sits in the stream right where that happened.
class stream {
public:
    stream() : out_(2, 0) {}
    void literal(uint8_t v) {
        bit(1);
        out_.push_back(v);
    }
    // A long reference: `count` (3 to 256) bytes from `distance` (1 to 8,192)
    // bytes back, in the form with a count byte.
    void copy(int distance, int count) {
        const int field = 0x2000 - distance;
        bit(0);
        bit(1);
        out_.push_back(uint8_t(field));
        out_.push_back(uint8_t(field >> 8 << 3));
        out_.push_back(uint8_t(count - 1));
    }
    void end() {
        bit(0);
        bit(1);
        for (int i = 0; i < 3; ++i) out_.push_back(0);
    }
    const bytes& data() const { return out_; }

private:
    void bit(int b) {
        if (b) out_[descriptor_ + used_ / 8] |= uint8_t(1 << (used_ % 8));
        if (++used_ == 16) {
            descriptor_ = out_.size();
            out_.push_back(0);
            out_.push_back(0);
            used_ = 0;
        }
    }
    bytes out_;
    size_t descriptor_ = 0;
    int used_ = 0;
};

// A map page (32 x 16 tiles) as a stream: each row of tile entries is
// written once and repeated by a reference to the row above while the rows
// are the same.
template <typename Entry>
bytes page_stream(Entry entry) {
    stream s;
    auto same_as_above = [&](int row) {
        for (int col = 0; col < 32; ++col)
            if (entry(row, col) != entry(row - 1, col)) return false;
        return true;
    };
    for (int row = 0; row < 16; ++row) {
        if (row > 0 && same_as_above(row)) {
            s.copy(64, 64);
            continue;
        }
        for (int col = 0; col < 32; ++col) {
            s.literal(uint8_t(entry(row, col)));
            s.literal(uint8_t(entry(row, col) >> 8));
        }
    }
    s.end();
    return s.data();
}

// Stage 1's map pages: pages 8 and 9 the play field (the same page twice,
// and page 0 once more for the stage intro): wall in rows 0-3, the skirting
// over the floor's first slabs in row 4, floor below. The floor's top edge
// lies at 72 pixels, above the top of the band the players walk in: the
// walk stops where a figure's feet reach 80 pixels below the playfield
// camera's top edge (its lowest pixel row 79), and the camera of stage 1
// stays at y 0, so a figure standing anywhere in the band stands on the
// floor.
//
// Pages 10 and 11 the foreground that the stage event raises in front of
// the figures from camera X 1024 (256 pixels): pillars two tiles wide,
// capital in row 12, shaft in rows 13-15 and 0-8, foot in row 9, clear
// everywhere else; the layer's 2 x 2 pages are 10 and 11 side by side,
// above and below alike. Where the pillars stand follows from how the
// layer is shown:
// - The event raises the layer in the frame it first places the layer's
//   camera, and a camera's scroll lags its place by a frame, so that first
//   raised frame shows the layer where the camera controller last held it
//   (x 0, 112 pixels down): the left pages' columns 0-319, the upper page's
//   rows 112-255 and the lower page's rows 0-79. No pillar stands there.
// - From the next frame on the layer follows the playfield camera 96 pixels
//   behind it and 192 pixels lower: from x 160 (camera X 1024) to x 416
//   (512 pixels, where the camera stops), the upper pages' rows 12-15 at
//   the top of the screen, under the panel, and the lower pages' rows 0-9
//   from 64 pixels down to the bottom: a pillar stands the screen's whole
//   height, in front of the wall, the floor and the figures on it. The
//   first of those frames shows x 160-479, clear too.
// - When the camera goes back left of X 1024, the layer stays where it last
//   stood, at x 160: the pillars go out across the right edge first, and
//   what stays is clear.
// So page 10, the left one, is clear, and page 11 holds the pillars, at its
// columns 0-1 and 8-9 (x 512 and 640): each comes in across the right edge
// as the camera moves on, the first 32 pixels past camera X 1024, the second
// 128 pixels later, and once the camera stops they stand at screen x 96 and
// 224, with room for the figures between them and beside them. (The play
// run's walk stops with its player at x 576 in the world, clear of both.)
constexpr int kSkirtingRow = 4;  // its bottom half the floor's top slabs, from 72 pixels
// The left columns of the pillars of each foreground page.
const std::vector<int> kPillarColumns[2] = {{}, {0, 8}};

void plant_stage_pages(rom_builder& rom) {
    using namespace stage_graphics;
    const bytes field = page_stream([](int row, int) -> uint16_t {
        return row < kSkirtingRow ? kWallTile : row == kSkirtingRow ? kSkirtingTile : kFloorTile;
    });
    auto foreground = [](const std::vector<int>& pillars) {
        return page_stream([&pillars](int row, int col) -> uint16_t {
            for (int pillar : pillars) {
                const int half = col - pillar;
                if (half < 0 || half > 1 || row == 10 || row == 11) continue;
                return uint16_t((row == 12 ? kCapitalTile : row == 9 ? kFootTile : kShaftTile) + half);
            }
            return kClearTile;
        });
    };
    const bytes foregrounds[2] = {foreground(kPillarColumns[0]), foreground(kPillarColumns[1])};
    const uint32_t field_at = kForegroundMap + 8;
    const uint32_t foreground_at[2] = {field_at + uint32_t(field.size()),
                                       field_at + uint32_t(field.size() + foregrounds[0].size())};
    rom.put_bytes(field_at, field, "stage 1 pages: compressed tile map, play field");
    rom.put_bytes(foreground_at[0], foregrounds[0],
                  "stage 1 pages: compressed tile map, foreground's left page");
    rom.put_bytes(foreground_at[1], foregrounds[1],
                  "stage 1 pages: compressed tile map, foreground's right page");
    // The intro's page first: the demo's job starts at the second entry.
    const uint32_t jobs[5][2] = {{field_at, kIntroPage},
                                 {field_at, kFieldPages[0]},
                                 {field_at, kFieldPages[1]},
                                 {foreground_at[0], kForegroundPages[0]},
                                 {foreground_at[1], kForegroundPages[1]}};
    for (uint32_t j = 0; j < 5; ++j) {
        rom.put16(kJobList + 4 * j, uint16_t(jobs[j][0] - rom::graphics_source),
                  "stage 1 pages: job list, stream offset");
        rom.put16(kJobList + 4 * j + 2, uint16_t(jobs[j][1]), "stage 1 pages: job list, 1 KB block");
    }
    rom.put16(kJobList + 20, 0xFFFF, "stage 1 pages: job list end");
    static_assert(kDemoJobList == kJobList + 4, "the demo's job skips the intro's page");
    static_assert(kForegroundMap >= kJobList + 22, "the foreground's map follows the job list");
    // The foreground's map: two pages wide, one high, the two pages by turns
    // in every place the camera's page picks read (its own two, then the
    // six bytes past), so that a page's right neighbour is always the other.
    const uint8_t left = kForegroundPages[0], right = kForegroundPages[1];
    rom.put_bytes(kForegroundMap, bytes{2, 1, left, right, left, right, left, right},
                  "stage 1 foreground map header");
}

// The tile layers' priorities of stage 1's areas 1-5, which the area set-up
// puts into the mixer (the default's, NBG0 in front).
void plant_area_priorities(rom_builder& rom) {
    for (uint32_t area = 0; area < 5; ++area)
        for (uint32_t k = 0; k < 4; ++k)
            rom.put8(rom::area_mixer_nibbles + 4 * area + k, uint8_t(kTilePriorities[k]),
                     "tile layer priorities: stage 1, by area");
}

}  // namespace

void plant_graphics(rom_builder& rom) {
    plant_font(rom);
    plant_mixer_defaults(rom);
    plant_video_defaults(rom);
    plant_text_palettes(rom);
    plant_tiles(rom);
    plant_tile_palettes(rom);
    plant_stage_pages(rom);
    plant_area_priorities(rom);
}

}  // namespace synthetic
