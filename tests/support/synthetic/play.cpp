// Synthetic ROM data: play, from coin-up to game over.
//
// Our own data lives at 0x110200-0x1107FF (lists, texts, the stage and its
// camera), the figures' at 0x111000-0x111FFF (figures.cpp); everything else
// is written at the fixed addresses the game reads.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "game/engine/tables.h"
#include "game/flow/tables.h"
#include "game/routines.h"
#include "tests/support/synthetic/data_block.h"
#include "tests/support/synthetic/figures.h"
#include "tests/support/synthetic/font.h"
#include "tests/support/synthetic/stage_graphics.h"
#include "tests/support/synthetic_rom.h"

namespace synthetic {

namespace {

// Every table indexed by character c (0-3) gets the same value four times.
void per_character32(rom_builder& rom, uint32_t table, uint32_t value, const char* what) {
    for (uint32_t c = 0; c < 4; ++c) rom.put32(table + 4 * c, value, what);
}
void per_character8(rom_builder& rom, uint32_t table, uint8_t value, const char* what) {
    for (uint32_t c = 0; c < 4; ++c) rom.put8(table + c, value, what);
}

// Object routines the lists name.
// sub_062B7D select controller
// sub_062CCF place marker
// sub_062C06 cursor
// sub_089800 intro controller
// sub_08595F camera controller
// sub_066200 spawn generator
// Stage 0's per-area list table, shared with the attract screens (which
// fill area 0, the title's background scene).
constexpr uint32_t kStage0ObjectLists = 0x13BFF0;

}  // namespace

void plant_play(rom_builder& rom) {
    // Our data from 0x110200 (0x110000-0x1101FF stays free); the figures,
    // their scripts and the sprite colours: figures.cpp.
    block b(rom, 0x110200, 0x110800, "play");

    // --- Pictures -----------------------------------------------------------
    const figure_scripts fig = plant_figures(rom);
    plant_sprite_palettes(rom);

    // --- Character select -----------------------------------------------------
    // Objects the selection controller creates: five place markers (types 0-4)
    // and four cursors (types 0-3, one per slot).
    {
        const uint32_t t = rom::select_objects;
        rom.put8(t, 9, "select objects: count");
        for (uint32_t n = 0; n < 9; ++n) {
            rom.put32(t + 1 + 5 * n, n < 5 ? entry::sub_062CCF : entry::sub_062C06,
                      "select objects: routine");
            rom.put8(t + 5 + 5 * n, uint8_t(n < 5 ? n : n - 5), "select objects: type");
        }
    }
    // Cursor type n belongs to the player record at 0x208000 + 0x2000 + 0x100n.
    for (uint32_t n = 0; n < 4; ++n)
        rom.put16(rom::cursor_players + 2 * n, uint16_t(0x2000 + 0x100 * n), "cursor player records");
    // Six layouts: place p shows character p (the fifth place, character 0),
    // and character c sits on place c.
    for (uint32_t l = 0; l < 6; ++l) {
        for (uint32_t p = 0; p < 5; ++p)
            rom.put8(rom::place_characters + 5 * l + p, uint8_t(p & 3), "character at place");
        for (uint32_t c = 0; c < 4; ++c)
            rom.put8(rom::character_places + 4 * l + c, uint8_t(c), "place of character");
    }
    for (uint32_t c = 0; c < 4; ++c)
        rom.put32(rom::select_portraits + 4 * c, fig.portrait[c], "portrait animations by character");
    for (uint32_t p = 0; p < 5; ++p) {
        rom.put16(rom::marker_positions + 4 * p, uint16_t(40 + 60 * p), "marker positions: x");
        rom.put16(rom::marker_positions + 2 + 4 * p, 120, "marker positions: y");
    }
    for (uint32_t p = 0; p < 4; ++p) {
        rom.put16(rom::cursor_positions + 4 * p, uint16_t(40 + 60 * p), "cursor positions: x");
        rom.put16(rom::cursor_positions + 2 + 4 * p, 160, "cursor positions: y");
    }
    for (uint32_t n = 0; n < 4; ++n)
        rom.put32(rom::cursor_scripts + 4 * n, fig.cursor[n], "cursor animations by player slot");
    per_character8(rom, rom::taken_sounds, 0x30, "sound when a character is taken");

    // --- Object lists by stage and area ------------------------------------------
    // Per stage a table of per-area list pointers. Stage 0 is the
    // menu scenes (area 0 title background, 1 ending, 2 character select,
    // 3 game over); stage 1 has its intro (area 0) and two areas.
    const uint32_t empty_list = put_object_list(b, {}, {}, {}, "empty object list");
    const uint32_t select_list = put_object_list(b, {entry::sub_062B7D}, {}, {}, "character-select objects");
    const uint32_t intro_list = put_object_list(b, {entry::sub_089800}, {}, {}, "stage 1 intro objects");
    // Area 1 runs the spawn generator, which walks the area's spawn list.
    const uint32_t area1_list = put_object_list(b, {entry::sub_066200}, {}, {}, "stage 1 area 1 objects");
    // (Area 2's own empty list stays planted here; the area takes the list of
    // the player indicators and the playfield effect objects, planted with the
    // run-ending data.)
    put_object_list(b, {}, {}, {}, "stage 1 area 2 objects");
    b.align(4);
    rom.put32(kStage0ObjectLists + 8, select_list, "stage 0 object lists: area 2, character select");
    rom.put32(kStage0ObjectLists + 12, empty_list, "stage 0 object lists: area 3, game over");
    const uint32_t stage1_areas =
        b.longs({intro_list, area1_list, kEvenAreaObjects}, "stage 1 object lists by area");
    rom.put32(rom::object_list_table, kStage0ObjectLists, "object lists: stage 0");
    rom.put32(rom::object_list_table + 4, stage1_areas, "object lists: stage 1");

    // --- Stage 1 intro -------------------------------------------------------------
    // (its actors, palette and title: the stage clear data)
    rom.put16(rom::intro_countdowns, 90, "stage intro countdown: stage 1");
    rom.put16(rom::intro_title_delays, 30, "stage intro title delay: stage 1");
    rom.put8(rom::intro_sounds + 1, 0x31, "stage intro sound: stage 1");

    // --- Stage 1: descriptor, areas, cameras ----------------------------------------
    // A map two pages wide and one high (the play field's pages 8 and 9),
    // padded with the same two so that the page picks may read past its last
    // page and still find the field.
    using stage_graphics::kFieldPages;
    const uint32_t map = b.bytes({2, 1, kFieldPages[0], kFieldPages[1], kFieldPages[0], kFieldPages[1],
                                  kFieldPages[0], kFieldPages[1]},
                                 "stage 1 map header");
    b.align(4);
    // Camera script of area 1: limits up to 256 pixels right, one gate at
    // 256 pixels that always opens, then the final limits (up to 512 pixels).
    const uint32_t script1 = b.here();
    b.words({0, 0, 1024, 0}, "area 1 camera script: limits");
    b.bytes({1, 0}, "area 1 camera script: hold, byte");
    b.words({1024}, "area 1 camera script: gate x");
    b.bytes({0xFF, 0xFF, 0xFF, 0xFF}, "area 1 camera script: gate thresholds");
    b.words({0x8000}, "area 1 camera script: end mark");
    b.words({0, 0, 2048, 0}, "area 1 camera script: final limits");
    b.bytes({1, 0}, "area 1 camera script: final hold, byte");
    b.bytes({0xFF, 0xFF, 0xFF, 0xFF}, "area 1 camera script: final thresholds");
    b.align(4);
    rom.put32(rom::camera_script_table, script1, "camera scripts: stage 1 area 1");
    rom.put32(rom::camera_script_table + 4, script1, "camera scripts: stage 1 area 2");
    // Stage descriptor: the graphics job that fills the map's pages,
    // playfield selector 3 (camera record 1) for every area, and per area the
    // camera controller with four cameras on the map: the playfield camera at the left edge, the background
    // layers 256 pixels right (they scroll in when the area starts). The
    // fourth camera's layer (NBG3) shows the foreground's map: the stage event
    // raises it in front of the figures.
    const uint32_t stage1 = b.longs({stage_graphics::kJobList, rom::graphics_source},
                                    "stage 1 descriptor: graphics job, source base");
    b.bytes({3, 3, 3, 3, 3, 3, 3, 3}, "stage 1 descriptor: playfield selectors");
    for (int area = 0; area < 3; ++area) {
        b.longs({entry::sub_08595F}, "stage 1 area record: controller");
        for (int k = 0; k < 4; ++k) {
            b.longs({k == 3 ? stage_graphics::kForegroundMap : map}, "stage 1 area record: camera map");
            b.words({uint16_t(k >= 2 ? 1024 : 0), 0}, "stage 1 area record: camera start");
        }
    }
    rom.put32(rom::stage_descriptor_table + 4, stage1, "stage descriptors: stage 1");

    // --- Players ------------------------------------------------------------------------
    // Start y of stage 1's areas: 150 pixels down, well inside the walkable band.
    for (uint32_t a = 0; a < 5; ++a) rom.put16(rom::player_start_y + 2 * a, 600, "player start y: stage 1");
    // Slot offsets: one row for every player-count setting, players 64 pixels apart.
    for (uint32_t n = 0; n < 4; ++n) rom.put8(rom::offset_rows + n, 0, "slot offset rows");
    for (uint32_t s = 0; s < 4; ++s) {
        rom.put16(rom::slot_offsets + 4 * s, uint16_t(256 * s), "slot offsets: x");
        rom.put16(rom::slot_offsets + 2 + 4 * s, uint16_t(64 * s), "slot offsets: y");
    }
    // Controller animations, by character.
    auto by_character = [&](uint32_t table, const std::array<uint32_t, 4>& scripts, const char* what) {
        for (uint32_t c = 0; c < 4; ++c) rom.put32(table + 4 * c, scripts[c], what);
    };
    for (uint32_t t : {rom::standing_anim, rom::placed_scripts, rom::weak_standing_anim, rom::idle_anim})
        by_character(t, fig.stand, "player standing animations");
    by_character(rom::walking_anim, fig.walk, "player walking animations");
    by_character(rom::held_anim, fig.hurt, "player held animations");
    by_character(rom::held_anim_b, fig.hurt, "player second held animations");
    by_character(rom::jump_anim, fig.jump, "player jump animations");
    by_character(rom::fall_anim, fig.fall, "player fall animations");
    by_character(rom::land_anim, fig.land, "player landing animations");
    by_character(rom::special_anim, fig.special, "player special animations");
    by_character(rom::grab_anim, fig.grab, "player grab animations");
    by_character(rom::defeat_anim, fig.defeat, "player defeat animations");
    // Attack animations by 4 x action + character: the chain's four blows
    // (actions 0-3), the blow turned about (4), the jump attack (5) and the
    // air special (6; also what button 1 at the top of a jump starts for a
    // character whose state there is the jump attack's). A connect from the
    // turned blow raises the action on past 4, so on the ground the chain
    // can show any of the seven; actions 7 to 11 read the special, grab and
    // hurt animations, whose tables follow this one. Hurt animations by
    // 4 x reaction pair + character.
    for (uint32_t k = 0; k < 28; ++k) {
        const uint32_t action = k / 4, c = k % 4;
        const uint32_t script = action == 5   ? fig.jump_attack[c]
                                : action == 6 ? fig.air_special[c]
                                              : fig.attack[c];
        rom.put32(rom::attack_anim + 4 * k, script, "player attack animations");
    }
    for (uint32_t k = 0; k < 12; ++k)
        rom.put32(rom::hurt_anim + 4 * k, fig.hurt[k % 4], "player hurt animations");
    // Walk steps by held direction bits (down, up, right, left in bits 0-3):
    // 8 quarter pixels a frame; going right or left also sets the facing.
    auto walk_table = [&](uint32_t table, const char* what) {
        for (uint32_t d = 0; d < 16; ++d) {
            const int dy = (d & 1) ? 8 : (d & 2) ? -8 : 0;
            const int dx = (d & 4) ? 8 : (d & 8) ? -8 : 0;
            const uint8_t code = (dx || dy) ? uint8_t(dx ? 0x81 : 0x01) : 0;
            rom.put8(table + 4 * d, code, what);
            rom.put8(table + 4 * d + 1, uint8_t(dx), what);
            rom.put8(table + 4 * d + 2, uint8_t(dy), what);
            rom.put8(table + 4 * d + 3, uint8_t(dx > 0 ? 0x40 : 0), what);
        }
    };
    walk_table(rom::player_walk_table, "ground walk steps");
    walk_table(rom::steer_table, "jump steering steps");
    walk_table(rom::drift_table, "jump attack drift steps");
    // Attacks: strike at step 1 of the attack animation (the punch,
    // figures.cpp), with strength 8 (12 for the fourth blow of the chain).
    // Boxes are drawn for a figure facing left (decreasing x); the facing
    // bit mirrors them. A box meets an enemy's body (12 pixels either side
    // of its x) wherever the two overlap, so a box that started at the
    // player's x would reach an enemy whose middle stands up to 12 pixels
    // behind it: each box starts 12 pixels ahead of the player's x, and
    // meets only an enemy whose middle stands on the side the player faces.
    // A blow on the ground reaches from there to 32 pixels ahead, as far as
    // the punch's fist (enemies' middles from the player's to 44 pixels
    // ahead), and 32 up. The jump attack and the air special (actions 5 and
    // 6) strike with the air poses' kick (figures.cpp), which holds till the
    // landing, each frame in the air while the box meets: their box lies
    // along the kicking leg, from 12 pixels ahead to its shoe 28 ahead, from
    // 4 to 20 up (the kick 10 to 14 up), so that it meets an enemy's body
    // only while the leg is in it: its middle from the player's to 40
    // pixels ahead (the first skeleton where it stands beside the player,
    // 35 to 39), less than 24 up.
    // The skeleton a kick strikes stays untouchable while the kick comes
    // down through it (its stun, enemies.cpp), so the kick lands on it once.
    for (uint32_t a = 0; a < 10; ++a) rom.put8(rom::strike_frame + a, 1, "attack strike frames");
    const uint32_t attack_boxes = b.here();
    for (uint32_t a = 0; a < 10; ++a)
        if (a == 5 || a == 6)
            b.bytes({uint8_t(-28), 16, uint8_t(-20), 16}, "attack boxes: the air attacks' kick");
        else
            b.bytes({uint8_t(-32), 20, uint8_t(-32), 32}, "attack boxes");
    const uint32_t strengths = b.bytes({8, 8, 8, 12, 8, 8, 8, 8, 8, 8}, "attack strengths");
    const uint32_t swing_sounds =
        b.bytes({0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40}, "swing sounds");
    const uint32_t connect_sounds =
        b.bytes({0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41}, "connect sounds");
    b.align(4);
    per_character32(rom, rom::attack_boxes, attack_boxes, "attack box tables");
    per_character32(rom, rom::attack_strengths, strengths, "attack strength tables");
    per_character32(rom, rom::swing_sounds, swing_sounds, "swing sound tables");
    per_character32(rom, rom::connect_sounds, connect_sounds, "connect sound tables");
    // The grab probe: a box of no width 22 pixels ahead of the player's x,
    // 16 up. It meets an enemy's body (12 pixels either side of its x) while
    // the enemy's middle stands from 10 to 34 pixels ahead of the player's
    // (34 itself only on the left): in front of the player, the two figures
    // side by side, never one inside the other. An enemy nearer or behind,
    // passing through the player, is not taken; the crowd's enemies and the
    // stalker where they stop beside the player (35 to 39 pixels off, as
    // their 2-pixel steps bring them) are struck instead. The window is as
    // wide as the enemy's body. The throw's burst shows 22 pixels ahead
    // (enemies.cpp), on the enemy held.
    per_character32(rom, rom::grab_box, 0x10F000EAu, "grab probe boxes");
    // The special stays on the ground (state 21: a strike at step 1, the
    // punch, with the box that follows); button 1 at the top of a jump makes
    // a jump attack (the second character's is planted with the moves: the
    // arc).
    per_character8(rom, rom::special_state, 1, "special states");
    rom.put8(rom::special_strike, 1, "special strike frame");
    rom.put32(rom::special_strike + 1, 0x20E014E0u, "special strike box: as the punch's");
    for (uint32_t c : {0u, 2u, 3u})
        rom.put8(rom::top_state + c, 32, "state of button 1 at the top of a jump");

    // --- Panels -------------------------------------------------------------------------------
    // Per-slot cells, entries 0-1 for two slots, 2-4 for three, 5-8 for four;
    // the slots share the width of the screen.
    auto cell = [](uint32_t row, uint32_t col) { return uint16_t(0xF000 + (row * 64 + col) * 2); };
    const uint32_t columns[9] = {2, 22, 2, 15, 28, 1, 11, 21, 31};
    for (uint32_t e = 0; e < 9; ++e) {
        rom.put16(rom::message_cells + 2 * e, cell(0, columns[e]), "slot name, prompt and message cells");
        rom.put16(rom::credit_cells + 2 * e, cell(1, columns[e]), "slot credit and energy line cells");
        rom.put16(rom::small_count_cells + 2 * e, cell(2, columns[e] + 6), "slot continue countdown cells");
    }
    rom.put16(rom::message_cells + 2 * 10, cell(27, 10), "requirement line cell");
    const char* names[4] = {"RED", "BLUE", "GREEN", "GOLD"};
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t name = b.bytes({0x02}, "character names: attribute");
        b.text(names[c], "character names");
        rom.put32(rom::character_names + 4 * c, name, "character names");
    }
    rom.put_bytes(rom::energy_label, bytes{0x03, 'E', 0}, "energy label");
    // The energy-out message takes the name's place, and nothing erases the
    // name before it: padded with spaces (printed cells with no glyph) to the
    // longest name, so that it reads OUT alone whichever name it covers.
    std::string out_text = "OUT";
    for (const char* name : names) out_text.resize(std::max(out_text.size(), std::strlen(name)), ' ');
    const uint32_t out_message = b.bytes({0x04}, "energy-out message: attribute");
    b.text(out_text.c_str(), "energy-out message");
    const uint32_t leave_message = b.bytes({0x04}, "leaving message: attribute");
    b.text("GAME OVER", "leaving message");
    b.align(4);
    for (uint32_t e = 0; e < 2; ++e) {
        rom.put32(rom::energy_out + 4 * e, out_message, "energy-out message pair");
        rom.put32(rom::leaving_messages + 4 * e, leave_message, "leaving message pair");
    }
    // Continue headings above the big countdown (rows 12 and 13).
    rom.put16(rom::continue_headings[0], cell(12, 16), "continue heading: cell");
    rom.put8(rom::continue_headings[0] + 2, 0x05, "continue heading: attribute");
    rom.put_text(rom::continue_headings[0] + 3, "CONTINUE", "continue heading");
    rom.put16(rom::continue_headings[1], cell(13, 14), "second continue heading: cell");
    rom.put8(rom::continue_headings[1] + 2, 0x05, "second continue heading: attribute");
    rom.put_text(rom::continue_headings[1] + 3, "PRESS BUTTON", "second continue heading");
    // Big digits: two cells by three rows, each cell a piece of the digit
    // drawn three times its size (the font's big digits); entry 10 is blank.
    for (uint32_t d = 0; d < 11; ++d) {
        auto cells = [&](int r) {
            return d < 10 ? uint32_t(font::big_digit_piece(int(d), r, 0)) |
                                uint32_t(font::big_digit_piece(int(d), r, 1)) << 16
                          : 0u;
        };
        rom.put32(rom::big_digits + 4 * d, b.longs({cells(0), cells(1), cells(2)}, "big digit cells"),
                  "big digits");
    }

    // --- Game over ---------------------------------------------------------------------------
    // The two lines of the game-over screen: text records of 16-bit codes
    // (cell, attribute, codes up to a 0 code).
    auto code_record = [&](uint32_t at, uint16_t where, uint8_t attribute, std::string_view text,
                           const char* what) {
        rom.put16(at, where, what);
        rom.put8(at + 2, attribute, what);
        for (size_t i = 0; i <= text.size(); ++i)
            rom.put16(uint32_t(at + 3 + 2 * i), i < text.size() ? uint8_t(text[i]) : 0, what);
    };
    code_record(rom::game_over_texts[0], cell(12, 15), 0x05, "GAME OVER", "game-over line");
    code_record(rom::game_over_texts[1], cell(14, 15), 0x03, "THANK YOU", "game-over second line");

    // --- Initials entry -----------------------------------------------------------------
    // Choices of positions 0-2: back (an arrow to the left), end ("ED"),
    // then the letters A to F; arriving at a position ORs 2 into the choice
    // (it starts on a letter). Position 3 offers back and end only and
    // starts on end.
    const uint32_t letters = b.bytes({7, font::kBackChoice, font::kEndChoice, 'A', 'B', 'C', 'D', 'E', 'F'},
                                     "initials choices: letters");
    const uint32_t closing =
        b.bytes({1, font::kBackChoice, font::kEndChoice}, "initials choices: back or end");
    for (uint32_t p = 0; p < 4; ++p) {
        rom.put32(rom::choice_sets + 4 * p, p < 3 ? letters : closing, "initials choice sets by position");
        rom.put8(rom::arrival_bits + p, p < 3 ? 2 : 1, "initials choice on arrival");
    }
    rom.put8(rom::rank_label_attribute, 0x05, "rank label attribute");
    rom.put_text(rom::rank_labels, "1ST 2ND 3RD 4TH ", "rank labels", false);
}

}  // namespace synthetic
