// Synthetic ROM data: the attract cycle (title with its animated objects,
// presentation scenes 0-4, demo, score-ranking screen), with the demo's
// inputs, the credit line and join prompts the game prints over its screens,
// and the typed notice no mode of the cycle shows; the stage the demo plays
// is the play data's.
//
// Tables at fixed addresses are planted where the game reads them; what they
// point at (scripts, frames, lists, texts, palettes, the demo's inputs) lives
// in blocks of our own choosing: kData below (0x138000-0x13BFEF), the table
// of stage 0's object lists (0x13BFF0) and the demo input stream from
// kDemoStream (0x13C000-0x13D5DF).
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/engine/tables.h"
#include "game/flow/tables.h"
#include "game/routines.h"
#include "tests/support/synthetic/data_block.h"
#include "tests/support/synthetic/figures.h"
#include "tests/support/synthetic/ranking_layout.h"
#include "tests/support/synthetic/stage_graphics.h"
#include "tests/support/synthetic_rom.h"

namespace synthetic {

namespace {

constexpr uint32_t kData = 0x138000;  // scripts, frames, lists, texts, palettes
constexpr uint32_t kDataEnd = 0x13BFF0;
// Object lists of stage 0, by area: 0 the title's background scene (planted
// here), 1 the ending, 2 character select, 3 game over (planted by the areas
// that own those scenes, at this table's entries).
constexpr uint32_t kStage0ObjectLists = 0x13BFF0;
constexpr uint32_t kDemoStream = 0x13C000;  // the recorded inputs of the demo
// The demo plays the first area of stage 1 (the stage a game plays, set up
// by the play data) with one slot: slot 1, the first character, which
// starts where the first skeleton comes to it from in front (the stream
// below); the second demo (the moves' stream) plays slot 0.
constexpr uint8_t kDemoStage = 1;
constexpr uint8_t kDemoArea = 1;
constexpr uint16_t kDemoSlots = 0x0002, kSecondDemoSlots = 0x0001;
// Frames the title's background scene stays (type 6 of the title timers).
constexpr uint16_t kTitleSceneTime = 480;

// A frame definition of parts of the planted picture, in the data block:
// each part's x offset is taken from `dx` in turn, the y offset is `dy`. No
// object here is hit-tested, so no hit-box list follows.
uint32_t put_frame(block& data, std::vector<int16_t> dx, const char* what, int16_t dy = 0) {
    return put_picture_frame(data, dx, dy, what);
}

// A still script in the data block: its one frame follows it, since the
// offset of entry 0 is read unsigned and must point forward.
uint32_t still_script_in_block(block& data, std::vector<int16_t> dx, const char* what, int16_t dy = 0) {
    const uint32_t at = data.take(3);
    put_open_script(data.rom(), at, 0, {put_frame(data, std::move(dx), what, dy)}, what);
    return at;
}

// A text record: cell (row, column) of the text layer, attribute, characters.
uint32_t put_text_record(rom_builder& rom, uint32_t at, int row, int column, uint8_t attribute,
                         const std::string& text, const char* what) {
    rom.put16(at, static_cast<uint16_t>(0xF000 + 128 * row + 2 * column), what);
    rom.put8(at + 2, attribute, what);
    rom.put_text(at + 3, text, what);
    return at + 3 + static_cast<uint32_t>(text.size()) + 1;
}

void plant_sprite_picture(rom_builder& rom) {
    // A 16 x 16 picture, 4 bits a pixel: a framed square whose pens run 1-14,
    // its frame (pen 1) the outermost ring. The left pixel of each byte is
    // its high nibble, as the sprite hardware reads it.
    const uint32_t base = uint32_t(kSpriteWord) * 4;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; x += 2) {
            auto pen = [&](uint32_t px) -> uint8_t {
                const bool edge = y == 0 || y == 15 || px == 0 || px == 15;
                return static_cast<uint8_t>(edge ? 1 : 2 + (px + y) % 13);
            };
            rom.sprite8(base + y * 8 + x / 2, static_cast<uint8_t>(pen(x) << 4 | pen(x + 1)));
        }
}

// Title: its texts, palette, title object picture, the background scene with
// its object list (every kind of title object: the three flying pieces, the
// accelerating piece, the falling piece, the still picture, the zooming logo,
// the sequence watcher, the squash sprite, and an effect emitter) and the
// scene's time.
//
// Where things stand on the 320 x 224 screen (text rows of 8 pixels, columns
// of 8; the pictures are 16 x 16, centred on their place): the first phase's
// emblem above its title line (row 8) and its second line (row 20). In the
// scene, the watcher at the top, the flying pieces at y 40 and 60, the
// emitter's ring of particles at y 76-111, the game's own prompt row 14, the
// still picture and the squash sprite at y 150, the closing text on row 22,
// and the game's credit line on row 26. With a chute per player the game
// puts each chute's prompt on row 25 and its credit line on row 26, from
// column 3 at the leftmost and up to column 37 at the rightmost (four
// chutes); so the closing text keeps two empty rows above the prompts, and
// the pieces that cross the bottom rows do so at the screen's edges, beside
// every chute's texts: the third flying piece rises up the left edge (x 4-19)
// and the falling piece comes down the right edge (x 304-319), lands there,
// at y 200, and rolls off the screen.
void plant_title(block& data, uint32_t stage0_areas) {
    rom_builder& rom = data.rom();
    // Title text records, ended by a 0 halfword.
    uint32_t p = put_text_record(rom, rom::title_texts, 8, 12, 0x02, "SYNTHETIC TITLE", "title texts");
    p = put_text_record(rom, p, 20, 10, 0x04, "NO GAME DATA INSIDE", "title texts");
    rom.put16(p, 0, "title texts end");
    // Palettes queued by the title and by its background scene (the latter is
    // also one of the fixed palettes start-up loads, and the demo's).
    put_palette(rom, rom::title_palette, 0x0000, 16, 3, "title palette");
    // The background scene's 16 colours (from colour 0x100): colour 0 a dark
    // grey, colours 1-15 the group a character-select portrait turns to once
    // its place is taken (its colour word + 160): the player group's colours
    // in grey, pen by pen, so that a taken portrait is the same picture in
    // grey. The greys run from 4 (black) to 26 (white) of 31, dimmed so
    // that the stages' grey enemy (pens 3 and 5 of the same group, which the
    // stages' palette repeats) stays grey, not white.
    rom.put16(rom::scene_palette, 0x0200, "background scene palette: offset");
    rom.put16(rom::scene_palette + 2, 16, "background scene palette: count");
    rom.put16(rom::scene_palette + 4, rgb15(5, 5, 5), "background scene palette");
    for (uint32_t pen = 1; pen < 16; ++pen) {
        const uint16_t c = kPlayerPalette[pen];
        const int r = c & 31, g = c >> 5 & 31, b = c >> 10 & 31;
        const int level = 4 + ((30 * r + 59 * g + 11 * b) * 22 + 1550) / 3100;
        rom.put16(rom::scene_palette + 4 + 2 * pen, rgb15(level, level, level), "background scene palette");
    }
    // The title object's picture: one part, drawn from its place (16, 0) as an
    // emblem centred above the title line.
    const uint32_t title_frame = put_frame(data, {140}, "title object frame", 48);
    put_open_script(rom, rom::title_picture, 0, {title_frame}, "title object script");

    // Set-up tables of the title objects by type t: 0-2 flying pieces, 3 the
    // accelerating piece, 4 the still picture, 5 the logo (its delay only),
    // 6 the background scene's time (read by the mode machine), 7 the falling
    // piece.
    struct title_type {
        uint32_t script;
        uint16_t timer;
        int16_t x, y;
        int8_t step_x, step_y;
    };
    const uint32_t piece_script = still_script_in_block(data, {0}, "flying piece script");
    const uint32_t still_script = still_script_in_block(data, {-8, 8}, "still picture script");
    // The accelerating piece runs four frames of 6 frames each and loops, so it
    // goes when its animation comes back to frame 0. The falling piece shows
    // its first frame as it falls; once it has landed, its animation bounces
    // it 4 pixels up and back, then rolls it off the right edge (its picture,
    // x 304-319 at its place, past x 320 in 4-pixel steps), where its last
    // frame leaves it: a piece that falls, bounces and rolls away, not one
    // stuck in the corner.
    const uint32_t spin_at = data.take(1 + 2 * 5);
    std::vector<uint32_t> spin_frames;
    for (int16_t k = 0; k < 4; ++k)
        spin_frames.push_back(put_frame(data, {static_cast<int16_t>(2 * k)}, "accelerating piece frames"));
    put_script(rom, spin_at, 6, spin_frames, -2, "accelerating piece script");
    constexpr int16_t kFallFrames[][2] = {{0, 0}, {0, -4}, {0, -2}, {0, 0}, {4, 0},
                                          {8, 0}, {12, 0}, {16, 0}, {20, 0}};
    const uint32_t fall_at = data.take(1 + 2 * (std::size(kFallFrames) + 1));
    std::vector<uint32_t> fall_frames;
    for (const auto& f : kFallFrames)
        fall_frames.push_back(put_frame(data, {f[0]}, "falling piece frames", f[1]));
    put_script(rom, fall_at, 3, fall_frames, -1, "falling piece script");
    const title_type types[8] = {
        {piece_script, 20, 40, 40, 1, 0},    // flies right
        {piece_script, 40, 280, 60, -1, 0},  // flies left
        {piece_script, 1, 12, 220, 0, -1},   // flies up the left edge from the frame the fade ends
        {spin_at, 50, 40, 180, 8, -8},       // eighths of a pixel a frame
        {still_script, 30, 160, 150, 0, 0}, {0, 10, 0, 0, 0, 0},  // the logo's delay
        {0, kTitleSceneTime, 0, 0, 0, 0},                         // the background scene's time
        {fall_at, 30, 312, 20, 0, 2},  // down the right edge; steps shared with the accelerations of frame 0
    };
    for (uint32_t t = 0; t < 8; ++t) {
        if (types[t].script) rom.put32(rom::title_scripts + 4 * t, types[t].script, "title type scripts");
        rom.put16(rom::title_timers + 2 * t, types[t].timer,
                  t == 6 ? "title background scene time (type 6 timer)" : "title type timers");
        rom.put16(rom::title_positions + 4 * t, static_cast<uint16_t>(types[t].x), "title type positions");
        rom.put16(rom::title_positions + 4 * t + 2, static_cast<uint16_t>(types[t].y),
                  "title type positions");
        if (t == 7) continue;  // the steps of type 7 are the accelerations of frame index 0
        rom.put8(rom::title_steps + 2 * t, static_cast<uint8_t>(types[t].step_x), "title type steps");
        rom.put8(rom::title_steps + 2 * t + 1, static_cast<uint8_t>(types[t].step_y), "title type steps");
    }
    // Accelerations of the accelerating piece by animation frame index (eighths
    // of a pixel a frame per frame); frame index 0's pair is also type 7's steps
    // (the falling piece starts falling at 2 quarter pixels a frame).
    const int8_t accelerations[4][2] = {{0, 2}, {1, 0}, {0, -1}, {-1, 1}};
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t k = 0; k < 2; ++k)
            rom.put8(rom::title_accelerations + 2 * i + k, static_cast<uint8_t>(accelerations[i][k]),
                     "title accelerations by frame index (frame 0: type 7 steps)");
    // The logo's closing text, printed when its blend has run: the button that
    // joins on this set (start joins nobody: the join option is off), on row
    // 22, two empty rows above the chutes' own prompts. Ten characters at
    // most: the character names' table follows the record.
    put_text_record(rom, rom::logo_closing_text, 22, 16, 0x03, "BUTTON 1", "title logo closing text");

    // Sequence watcher: its picture and palette, the hidden sequence of player
    // 1's presses (up, down, right, left, then up again, in the game's input
    // bits) and the text shown once it is complete, beside which the settings
    // revision is printed (row 1, column 35). Its picture hangs below its
    // place (160, 0), inside the screen.
    put_open_script(rom, rom::watcher_picture, 0, {put_frame(data, {0}, "sequence watcher frame", 16)},
                    "sequence watcher script");
    put_palette(rom, rom::watcher_palette, 0x0800, 16, 11, "sequence watcher palette");
    rom.put_bytes(rom::hidden_sequence, bytes{0x02, 0x01, 0x04, 0x08, 0x02, 0x00}, "hidden input sequence");
    put_text_record(rom, rom::hidden_sequence_text, 1, 26, 0x05, "REVISION", "hidden sequence text");
    // Squash sprite: one 16-pixel-high part, so it shows 5 steps flattened;
    // drawn 24 pixels above its place (y 176), level with the still picture.
    put_open_script(rom, rom::squash_picture, 0, {put_frame(data, {0}, "squash sprite frame", -24)},
                    "squash sprite script");

    // Effect emitter and its particles: one still frame each; the particle's
    // script runs four frames and stops. The game makes one particle a frame
    // at the next of the 16 places, so whatever the places, the pattern comes
    // round every 16 frames: laid along a line, the few particles alive at
    // once race across it and jump back. Ours lie on a ring, 16 points
    // round a flat ellipse 192 x 20 pixels about the emitter's own picture,
    // so the particles chase each other round it, a wheel turning about four
    // times a second, and stay in its place. The points lie 24 pixels apart
    // along the ellipse, so that the 16 x 16 pictures of neighbouring
    // particles stand apart and the ring reads as one, not as a clump. The
    // emitter stands at (0, 0); its picture is drawn in the middle of the
    // ring, at (152, 86), and the ring's pictures cover x 48-263, y 76-111,
    // between the flying pieces' row at y 60 and the game's own prompt on
    // row 14 (on the title and in presentation scene 3), clear of the pieces
    // that pass the screen's edges.
    constexpr int16_t kHubX = 152, kHubY = 86;
    const uint32_t emitter_frame = put_frame(data, {kHubX}, "emitter frame", kHubY);
    const uint32_t particle_frame = put_frame(data, {0}, "particle frame");
    put_open_script(rom, rom::emitter_script, 0, {emitter_frame}, "emitter script");
    put_script(rom, rom::particle_script, 4, {particle_frame}, -1, "particle script");
    // Place j clockwise from the right (y grows downwards), j sixteenths of
    // the way round the ellipse (96 cos t, 10 sin t) by length, rounded to
    // the pixel.
    constexpr int16_t kRing[16][2] = {{96, 0},  {73, 6},   {49, 9},  {24, 10},  {0, 10},   {-24, 10},
                                      {-49, 9}, {-73, 6},  {-96, 0}, {-73, -6}, {-49, -9}, {-24, -10},
                                      {0, -10}, {24, -10}, {49, -9}, {73, -6}};
    for (uint16_t j = 0; j < 16; ++j) {
        rom.put16(rom::particle_places + 4u * j, static_cast<uint16_t>(kHubX + kRing[j][0]),
                  "particle positions");
        rom.put16(rom::particle_places + 4u * j + 2, static_cast<uint16_t>(kHubY + kRing[j][1]),
                  "particle positions");
    }

    // Background scene descriptor: no graphics job; page picks; mixer nibbles;
    // layer mode 0; a palette block list of one 16-colour set over two rows.
    rom.put32(rom::title_scene, 0, "title scene: graphics job list (none)");
    for (uint32_t i = 0; i < 4; ++i)
        rom.put8(rom::title_scene + 4 + i, static_cast<uint8_t>(i), "title scene: page picks");
    for (uint32_t i = 0; i < 4; ++i)
        rom.put8(rom::title_scene + 8 + i, static_cast<uint8_t>(8 - i), "title scene: mixer nibbles");
    rom.put16(rom::title_scene + 12, 0, "title scene: layer mode");
    const uint32_t set_offset = 0x0F00;  // our 16 colours in the shared colour sets
    for (uint16_t i = 0; i < 16; ++i)
        rom.put16(rom::colour_sets + set_offset + 2u * i, static_cast<uint16_t>(0x1000 + 0x0111u * i),
                  "title scene colour set");
    const uint32_t list = data.take(2 + 6);
    rom.put16(list, 1, "title scene palette list");
    rom.put16(list + 2, set_offset, "title scene palette list");
    rom.put16(list + 4, 0x0400, "title scene palette list");
    rom.put16(list + 6, 2, "title scene palette list");
    rom.put32(rom::title_scene + 14, list, "title scene: palette job list");

    // Object list of stage 0 area 0 (the title's background scene): the
    // accelerating piece needs a 256-byte object, the others 128 bytes.
    const uint32_t objects = put_object_list(
        data, {entry::sub_0774AC},
        {entry::sub_0775D1, entry::sub_0775DF, entry::sub_0775ED, entry::sub_077558, entry::sub_077697,
         entry::sub_077707, entry::sub_0778EB, entry::sub_0779A9, entry::sub_08A876},
        {}, "title scene object list");
    rom.put32(stage0_areas + 4 * 0, objects, "stage 0 object lists: area 0, title scene");
}

// Presentation scenes 0-4, each with its own palette and actors beside the
// split sprite, and a text that presents the game on this set (its
// characters, its controls, its aim, how to join), headed by the scene's
// number: 0 a drop-in sprite falling from above and a two-line text; 1 the
// same from a little higher; 2 a three-line text and an effect emitter; 3 a
// drop-in sprite and a one-line text; 4 (shown before the index returns to
// 0) a drop-in sprite from far above and a three-line text. Every drop-in
// sprite arrives the same way: it falls in from above the top edge.
//
// The game lists a drop-in sprite at its starting place in its first frame,
// then hides it until the split sprite has gone: every starting place puts
// its picture out of sight, above the top edge, so that it shows first as it
// falls. It hangs from 129 to 144 pixels below its place: above the top edge
// from y -152 up.
//
// The texts stand on rows 5-7, above the particles' ring (y 76-111) and the
// game's own prompt on row 14, which it prints and erases every 32 frames
// from column 12 up to the first empty cell; the split sprite opens, and the
// drop-in sprites land, at y 136, between that prompt and the credit line
// on row 26.
void plant_presentation(block& data) {
    rom_builder& rom = data.rom();
    put_palette(rom, rom::presentation_second_palette, 0x0600, 16, 9, "presentation second palette");
    // Split sprite: two parts that move apart, drawn 136 pixels below its
    // place (159, 0).
    const uint32_t split_frame = put_frame(data, {-8, 8}, "split sprite frame", 136);
    put_open_script(rom, rom::split_script, 0, {split_frame}, "split sprite script");
    // The drop-in sprite comes to rest at screen y 0; its part hangs 136
    // pixels below that, where the split sprite opened.
    const uint32_t drop_script = still_script_in_block(data, {0}, "drop-in sprite script", 136);
    auto actor_list = [&](const std::vector<uint32_t>& routines) {
        const uint32_t at = data.take(4 + 4 * static_cast<uint32_t>(routines.size()));
        rom.put32(at, static_cast<uint32_t>(routines.size()), "presentation actor list");
        for (uint32_t i = 0; i < routines.size(); ++i)
            rom.put32(at + 4 + 4 * i, routines[i], "presentation actor list");
        return at;
    };
    // sub_081D57 drop, sub_081E2A writer, sub_08A876 emitter
    // A scene text: lines, each ended by 0; the byte after the last terminator
    // has bit 7 set.
    auto scene_text = [&](const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) text += line + '\0';
        text += '\x80';
        const uint32_t at = data.take(static_cast<uint32_t>(text.size()));
        rom.put_text(at, text, "presentation text", false);
        return at;
    };
    struct scene {
        std::vector<uint32_t> actors;
        int16_t drop_y;
        std::vector<std::string> text;  // none: the writer finds no text
    };
    const scene scenes[5] = {
        {{entry::sub_081D57, entry::sub_081E2A},
         -160,
         {"SCENE 1 OF 5: THE CHARACTERS", "RED / BLUE / GREEN / GOLD"}},
        {{entry::sub_081D57, entry::sub_081E2A}, -176, {"SCENE 2 OF 5: WALKING", "USE THE STICK"}},
        {{entry::sub_081E2A, entry::sub_08A876},
         0,
         {"SCENE 3 OF 5: FIGHTING", "BUTTON 1 ATTACKS", "BUTTON 2 JUMPS"}},
        {{entry::sub_081D57, entry::sub_081E2A}, -152, {"SCENE 4 OF 5: BEAT THE ENEMIES"}},
        {{entry::sub_081D57, entry::sub_081E2A},
         -200,
         {"SCENE 5 OF 5: JOINING", "INSERT A COIN", "THEN PRESS BUTTON 1"}},
    };
    rom.put16(rom::presentation_first_cell, static_cast<uint16_t>(0xF000 + 128 * 5 + 2 * 8),
              "presentation text first cell");
    for (uint32_t e = 0; e < 5; ++e) {
        const scene& s = scenes[e];
        rom.put32(rom::presentation_palettes + 4 * e,
                  put_palette(data, 0x0400, 16, static_cast<uint16_t>(7 + 2 * e), "presentation palette"),
                  "presentation palettes");
        rom.put32(rom::presentation_actor_lists + 4 * e, actor_list(s.actors), "presentation actor lists");
        rom.put32(rom::drop_scripts + 4 * e, drop_script, "drop-in sprite scripts");
        rom.put16(rom::drop_places + 6 * e, static_cast<uint16_t>(60 + 40 * e), "drop-in sprite places");
        rom.put16(rom::drop_places + 6 * e + 2, static_cast<uint16_t>(s.drop_y), "drop-in sprite places");
        rom.put16(rom::drop_places + 6 * e + 4, 100, "drop-in sprite places");
        rom.put32(rom::presentation_texts + 4 * e, s.text.empty() ? 0 : scene_text(s.text),
                  "presentation texts");
        rom.put8(rom::presentation_text_attributes + e, static_cast<uint8_t>(2 + e),
                 "presentation text attributes");
    }
}

// The credit line and the join prompt: the game prints them on the attract
// screens (the shared coin layout: the credit line on row 26 from column 14
// every frame, the prompt on row 14 from column 12, shown and erased every 32
// frames) and, in the per-chute form, at an idle slot's own place while
// others play. Each is a string record (attribute, text up to 0); the count
// follows the credit label in white. The shared texts fit the screen from
// their cells; the per-chute ones fit the narrowest place a slot has (nine
// cells, with four chutes), the free-play text with a blank cell to spare so
// that neighbouring chutes' texts stand apart.
void plant_credit_texts(block& data) {
    rom_builder& rom = data.rom();
    auto record = [&](uint8_t attribute, const char* text, const char* what) {
        const uint32_t at = data.bytes({attribute}, what);
        data.text(text, what);
        return at;
    };
    constexpr uint8_t kCreditAttribute = 0x00;  // white, as the count
    constexpr uint8_t kPromptAttribute = 0x0E;  // red
    // Free play (shared, per chute), then the label for 0 or 1 credit and for
    // 2 or more (shared, per chute).
    // The per-chute free-play text is followed by 0 bytes up to the size of
    // the shared one, so that the texts planted after it keep their places.
    auto padded = [&](uint8_t attribute, const char* text, uint32_t size, const char* what) {
        const uint32_t at = record(attribute, text, what);
        data.take(size - uint32_t(std::string_view(text).size()));
        return at;
    };
    const uint32_t labels[6] = {
        record(kCreditAttribute, "FREE PLAY", "credit line: free play"),
        padded(kCreditAttribute, "FREE", 9, "credit line: free play"),
        record(kCreditAttribute, "CREDIT ", "credit line: label"),
        record(kCreditAttribute, "CREDIT ", "credit line: label"),
        record(kCreditAttribute, "CREDITS ", "credit line: label"),
        record(kCreditAttribute, "CREDIT ", "credit line: label"),  // "CREDITS 2" fills a chute's place
    };
    for (uint32_t i = 0; i < 6; ++i) rom.put32(rom::credit_labels + 4 * i, labels[i], "credit line labels");
    // The count's characters for 0-9 credits: one digit each.
    for (uint32_t c = 0; c < 10; ++c) {
        rom.put8(rom::credit_count_chars + 2 * c, static_cast<uint8_t>('0' + c), "credit count characters");
        rom.put8(rom::credit_count_chars + 2 * c + 1, 0, "credit count characters");
    }
    // Prompts (shared, per chute): nothing inserted; some inserted but fewer
    // credits than a start costs; enough credits, joining with the buttons
    // (buttons 1 and 2 join on this set: its join option is off); enough
    // credits with the join option on, joining with start.
    const uint32_t prompts[8] = {
        record(kPromptAttribute, "INSERT COIN", "join prompt: nothing inserted"),
        record(kPromptAttribute, "ADD COIN", "join prompt: nothing inserted"),
        record(kPromptAttribute, "INSERT MORE COINS", "join prompt: short of a start"),
        record(kPromptAttribute, "ADD COIN", "join prompt: short of a start"),
        record(kPromptAttribute, "PRESS BUTTON 1 TO PLAY", "join prompt: buttons join"),
        record(kPromptAttribute, "BUTTON 1", "join prompt: buttons join"),
        record(kPromptAttribute, "PRESS START TO PLAY", "join prompt: start joins"),
        record(kPromptAttribute, "START", "join prompt: start joins"),
    };
    for (uint32_t i = 0; i < 8; ++i) rom.put32(rom::join_prompts + 4 * i, prompts[i], "join prompts");
    // The requirement line, under the shared prompt (or at its own cell with a
    // chute per player) when a start costs two credits.
    rom.put8(rom::requirement_line, kPromptAttribute, "requirement line: attribute");
    rom.put_text(rom::requirement_line + 1, "2 CREDITS TO PLAY", "requirement line");
}

// The typed notice (modes 0 and 24, which nothing in the program enters):
// records of {low half of the first cell, attribute, characters up to 0},
// ended by a 0 halfword; the wide screen moves them 6 cells right.
void plant_notice(rom_builder& rom) {
    uint32_t p = put_text_record(rom, rom::notice_text, 4, 17, 0x02, "NOTICE", "typed notice");
    p = put_text_record(rom, p, 8, 6, 0x04, "THIS SET IS MADE UP", "typed notice");
    p = put_text_record(rom, p, 10, 6, 0x00, "FOR TESTS ONLY", "typed notice");
    rom.put16(p, 0, "typed notice end");
}

// A demo of several slots in its own block: for every demo number the
// stream, the row (the demo's stage and area, the slots) and the characters.
struct slots_demo_tables {
    uint32_t streams, rows, characters;
};
slots_demo_tables plant_slots_demo(rom_builder& rom, const demo_slots& demo) {
    block b(rom, kSlotsDemoBlock, kSlotsDemoBlockEnd, "demo of several slots");
    const uint32_t stream = b.take(4 * static_cast<uint32_t>(demo.stream.size()));
    for (uint32_t f = 0; f < demo.stream.size(); ++f)
        rom.put32(stream + 4 * f, demo.stream[f], "demo of several slots: input stream");
    slots_demo_tables t{b.longs({stream, stream, stream, stream}, "demo of several slots: streams by demo"),
                        0, 0};
    t.rows = b.take(16);
    t.characters = b.take(16);
    for (uint32_t d = 0; d < 4; ++d) {
        rom.put8(t.rows + 4 * d, kDemoStage, "demo of several slots: stage");
        rom.put8(t.rows + 4 * d + 1, kDemoArea, "demo of several slots: area");
        rom.put16(t.rows + 4 * d + 2, demo.slots, "demo of several slots: slots");
        for (uint32_t s = 0; s < 4; ++s)
            rom.put8(t.characters + 4 * d + s, demo.characters[s], "demo of several slots: characters");
    }
    return t;
}

// Demo: the pointers to the input streams and set-up rows by player-count
// setting and demo number, and one input stream; with a demo of several
// slots, that demo's tables for its player-count setting.
void plant_demo(block& data, const demo_slots* demo) {
    rom_builder& rom = data.rom();
    // The input stream: one 32-bit word a frame, a byte for each slot (the
    // demo's player, slot 1, in the second byte), long enough for the
    // demo's 1,200 frames and its fades. The player starts 16 pixels left of
    // the place the first skeleton comes from, 24 above it (the slot's own
    // place), and the skeleton walks up to its stand beside it on its right,
    // 36 pixels ahead: out of the grab's window (10-34 pixels ahead), in the
    // punch's reach. It keeps that stand as the player walks (as fast as
    // the player, behind it as it walks left, ahead of it as it walks
    // right). Each round of 160 frames up to stream frame 960 walks right
    // for 80, presses button 1 at 80 and 90, punches that land on the
    // skeleton, then walks left from 108 (bits: 2 right, 3 left, 4 button
    // 1, 5 button 2). The first round stands, the skeleton walking up, and
    // walks right from 56: 48 pixels, as far as the screen lets the player
    // before the camera moves on, so it never walks on the spot. From
    // stream frame 960 the
    // grab: a walk right, a punch that lands (42); then a jump (62) and
    // button 1 while rising (66), the jump attack, whose kick comes down on
    // the skeleton and stuns it while the drift carries the player on to
    // land 28 pixels from it; button 1 (97) grabs it as it walks back to
    // its stand, 32 pixels ahead, and button 1 again (107) throws it. The
    // thrown skeleton stands where it was held for good; the player walks
    // left, away from it, from 160 to 200 and stands to the demo's end, 40
    // frames on.
    // Each walk is a direction pressed while the figure stands, none held
    // the frame before: only such a press starts the walking stride, and a
    // direction held on from an action walks the figure in the action's
    // last picture (the blows' recovery ends at 105; the walks left start
    // at 108).
    constexpr uint32_t kStreamWords = 1400;
    constexpr uint32_t kFirstWalk = 56, kWalkBack = 108, kLate = 960;
    for (uint32_t f = 0; f < kStreamWords; ++f) {
        const uint32_t t = f % 160, u = f - kLate;
        const uint32_t bits = f >= kLate           ? (u < 38                ? 0x04
                                                      : u == 42 || u == 66  ? 0x10
                                                      : u == 62             ? 0x20
                                                      : u == 97 || u == 107 ? 0x10
                                                      : u >= 160 && u < 200 ? 0x08
                                                                            : 0x00)
                              : t < 80             ? (f >= kFirstWalk ? 0x04 : 0x00)
                              : t == 80 || t == 90 ? 0x10
                              : t < kWalkBack      ? 0x00
                                                   : 0x08;
        rom.put32(kDemoStream + 4 * f, bits << 8, "demo input stream");
    }
    const uint32_t streams = data.take(16);
    // The second demo plays the moves' stream.
    for (uint32_t d = 0; d < 4; ++d)
        rom.put32(streams + 4 * d, d == 1 ? kSecondDemoStream : kDemoStream, "demo streams by demo number");
    const slots_demo_tables slots = demo ? plant_slots_demo(rom, *demo) : slots_demo_tables{};
    auto own = [&](uint32_t n) { return demo && n == demo->player_count; };
    for (uint32_t n = 0; n < 4; ++n)
        rom.put32(rom::demo_streams + 4 * n, own(n) ? slots.streams : streams,
                  "demo streams by player count");

    // Set-up rows: the demo stage and area, the slots that play; the characters
    // of slots 0-3.
    const uint32_t rows = data.take(16), characters = data.take(16);
    for (uint32_t d = 0; d < 4; ++d) {
        rom.put8(rows + 4 * d, kDemoStage, "demo set-up rows: stage");
        rom.put8(rows + 4 * d + 1, kDemoArea, "demo set-up rows: area");
        rom.put16(rows + 4 * d + 2, d == 1 ? kSecondDemoSlots : kDemoSlots, "demo set-up rows: slots");
        // The second demo's player is the second character (the moves' data);
        // the other demos' slot 1 the first (slots 0 and 1 swap characters).
        for (uint32_t s = 0; s < 4; ++s)
            rom.put8(characters + 4 * d + s,
                     static_cast<uint8_t>(d == 1  ? (s + 1) & 3
                                          : s < 2 ? s ^ 1
                                                  : s),
                     "demo characters");
    }
    // (With four player slots the demos play the playerless rows of the
    // run-ending data instead.)
    for (uint32_t n = 0; n < 4; ++n) {
        rom.put32(rom::demo_setups + 4 * n,
                  own(n)   ? slots.rows
                  : n == 2 ? kPlayerlessDemoRows
                           : rows,
                  "demo set-ups by player count");
        rom.put32(rom::demo_characters + 4 * n, own(n) ? slots.characters : characters,
                  "demo characters by player count");
    }
    // Demo graphics (replacing the stage descriptor's first two words): the
    // stage's job but for the stage intro's page, which the title, its
    // background scene, the presentation scenes and character select would
    // show after a coin has cut the demo short.
    const uint32_t graphics = data.take(8);
    rom.put32(graphics, stage_graphics::kDemoJobList, "demo graphics: job list");
    rom.put32(graphics + 4, rom::graphics_source, "demo graphics: source base");
    for (uint32_t d = 0; d < 4; ++d)
        rom.put32(rom::demo_graphics + 4 * d, graphics, "demo graphics by demo number");
}

// Score-ranking screen: palette, reveal mask, the four sprites, the default
// tables and the page layout (ranking_layout.h): a block of five rows per
// character (its name, then its four best entries), in two pairs side by
// side, evenly spaced round the rows the game prints on over the page on the
// attract screens: its prompt on row 14 (printed and erased every 32 frames,
// from column 12 up to the first empty cell), the requirement line under it
// when a start costs two credits, and the credit line on row 26.
void plant_ranking(block& data) {
    namespace layout = ranking_layout;
    rom_builder& rom = data.rom();
    // (Its palette block, shared with character select, is the player
    // colour group's: figures.cpp.)
    // Rows 0-27 of the page: only the blocks' rows are revealed, so the rows
    // between them (the prompt's and the credit line's among them) keep what
    // the game prints there.
    uint32_t mask = 0;
    for (int row : layout::kBlockRow) mask |= ((1u << layout::kBlockRows) - 1) << row;
    rom.put32(rom::reveal_mask, mask, "ranking reveal mask");
    // Four sprites, one a block, standing over the block's initials column
    // beside its name: the 16-pixel picture's bottom on the name's row, its
    // middle over the middle of the four initials cells (ranking_layout.h),
    // the right pair's 24 pixels in from the screen's right edge. Frame k of
    // the script for sprite k, whose picture is drawn from 7 pixels left of
    // and above its place, 4k pixels further right.
    std::vector<uint32_t> frames;
    for (int16_t k = 0; k < 4; ++k)
        frames.push_back(put_frame(data, {static_cast<int16_t>(4 * k)}, "ranking sprite frame"));
    put_open_script(rom, rom::ranking_script, 0, frames, "ranking sprite script");
    for (uint16_t k = 0; k < 4; ++k) {
        const int left = layout::picture_left(k);
        const int top = layout::picture_top(k);
        rom.put16(rom::ranking_places + 4u * k, static_cast<uint16_t>(left + 7 - 4 * k),
                  "ranking sprite places");
        rom.put16(rom::ranking_places + 4u * k + 2, static_cast<uint16_t>(top + 7), "ranking sprite places");
    }
    // Default table: four entries, best first.
    const uint32_t scores[4] = {50000, 20000, 8000, 4000};
    const char* initials[4] = {"AAA", "BBB", "CCC", "DDD"};
    for (uint32_t i = 0; i < 4; ++i) {
        rom.put32(rom::default_ranking + 8 * i, scores[i], "default ranking table: score");
        rom.put_bytes(rom::default_ranking + 8 * i + 4, {reinterpret_cast<const uint8_t*>(initials[i]), 4},
                      "default ranking table: initials");
    }
    // Page layout: character c's block starts at its cell; the title on its
    // first row, then per entry i a row holding label, score and initials.
    // The titles are the characters' names as play shows them in the panel.
    for (uint32_t c = 0; c < 4; ++c)
        rom.put16(rom::ranking_blocks + 2 * c,
                  static_cast<uint16_t>(128 * layout::kBlockRow[c] + 2 * layout::kBlockColumn[c]),
                  "ranking blocks");
    rom.put16(rom::ranking_title_offset, 2 * layout::kTitleColumn, "ranking title offset");
    rom.put8(rom::ranking_title_attribute, 0x02, "ranking title attribute");
    const char* titles[4] = {"RED", "BLUE", "GREEN", "GOLD"};
    for (uint32_t c = 0; c < 4; ++c)
        rom.put32(rom::ranking_titles + 4 * c, data.text(titles[c], "ranking titles"), "ranking titles");
    rom.put8(rom::ranking_label_attribute, 0x04, "ranking row label attribute");
    const char* labels[4] = {"1ST", "2ND", "3RD", "4TH"};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t label = data.take(2 + 4);
        rom.put16(label, static_cast<uint16_t>(128 * (i + 1) + 2 * layout::kLabelColumn),
                  "ranking row label: offset");
        rom.put_text(label + 2, labels[i], "ranking row label: text");
        rom.put32(rom::ranking_labels + 4 * i, label, "ranking row labels");
        rom.put16(rom::ranking_score_fields + 2 * i,
                  static_cast<uint16_t>(128 * (i + 1) + 2 * layout::kScoreColumn), "ranking score fields");
        rom.put16(rom::ranking_initials_fields + 2 * i,
                  static_cast<uint16_t>(128 * (i + 1) + 2 * layout::kInitialsColumn),
                  "ranking initials fields");
    }
    rom.put8(rom::ranking_initials_attribute, 0x06, "ranking initials attribute");
}

}  // namespace

void plant_attract(rom_builder& rom, const demo_slots* demo) {
    plant_sprite_picture(rom);
    block data(rom, kData, kDataEnd, "attract");
    rom.put32(rom::object_list_table, kStage0ObjectLists, "object lists: stage 0");
    plant_title(data, kStage0ObjectLists);
    plant_presentation(data);
    plant_credit_texts(data);
    plant_notice(rom);
    plant_demo(data, demo);
    plant_ranking(data);
}

}  // namespace synthetic
