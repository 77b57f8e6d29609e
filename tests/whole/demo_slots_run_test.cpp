// The attract cycle's demo played by several player slots at once, on a
// variant of the synthetic ROM set whose demo rows for one player-count
// setting name two slots (the two-slot setting) or all four (the four-slot
// setting), each slot with its own character and its own byte of every
// recorded input word. Nothing is pressed and nothing is poked: every slot
// plays on the translated routines alone, in stage 1 area 1 with its
// stalker and pacer.
//
// What the recorded inputs do, by stream frame (slot n's byte in each word;
// a press reaches its slot 3 frames after the demo's first frame, and the
// demo starts at frame 1147 of the attract cycle):
// - two slots: slot 1 walks over to slot 0, and the stalker, come up to
//   stand beside it, turns to slot 0 and stands 36 pixels right of it (it
//   picks the nearest player's point anew every 16 frames); slot 1 steps
//   on down and round behind the stalker and up to stand 34 pixels right of
//   it, facing it (34-82), and both punch it, in turns, from either side
//   (the blows land from frame 1215 to 1407, slot 1's from 1245); slot 0
//   walks right and up into the pacer's throwing probe (268-337), the
//   stalker following it to its stand, while slot 1 walks back round below
//   them to its place beside slot 0's (262-315); the pacer, walking right,
//   stops 47 pixels short of slot 0 and its thrown objects knock it down
//   twice (frames 1663 and 1696), and slot 1, which stood back at its
//   place, walks on right below them while it is down (515-545); slot 0
//   walks back down once it stands again (565), turns right to the stalker
//   that came down beside it (668) and punches it (672-733) till it is
//   beaten (frame 1887), then stands, and slot 1 walks up ahead of the
//   pacer in its turn (612-638), where the throws knock it down again and
//   again (from frame 1802);
// - four slots: slot 0 steps aside (2-12) from its place, where slot 3,
//   placed past the screen's right edge by the slot offsets, re-enters; the
//   stalker walks up to stand beside slot 1, between slots 1 and 2, and
//   slot 1's punches catch it there (frames 1200 to 1236); slot 2, placed
//   facing right, away from it, punches into the open till it turns to it
//   with a step (83), punches it (86) and grabs it (104), 24 pixels in
//   front of it, side by side, and throws it (116); slot 3 walks right to
//   stand beside the thrown stalker, on the line above its and short of
//   slot 2 (80-122), in neither; then slots 1 and 2 stand side by side in
//   the pacer's probe, slot 2 in front, with slot 0 further along the line
//   of its throws, and each is knocked down (slot 1 from frame 1596, slot 2
//   from 1650, slot 0 at 1928) as the ones before it walk away (640, 731,
//   760); slot 3 walks over into the line they left (715-810) while slot 0
//   is down, and is knocked down there again and again (from frame 1977)
//   while slot 0, out of the line, turns away from slot 1 beside it (880),
//   the throw having turned it to it, and punches on into the open.
// Each walk down lets go as its figure reaches the floor's bottom edge:
// held on, it would stride on the spot there.
// The checks lay what each slot does to its own byte of the words: a step
// or a blow with nothing in that byte to explain it fails, whatever the
// other slots held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/engine/object.h"
#include "game/engine/states.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "game/hardware.h"
#include "game/operator/vars.h"
#include "game/routines.h"
#include "tests/support/figure_depth.h"
#include "tests/support/synthetic_rom.h"
#include "tests/support/whole_run.h"
#include "tests/whole/reach_runs.h"

namespace {

namespace ob = object_record;
namespace pr = player_record;
using whole_run::kPool128;

// Input bits of a slot's byte.
constexpr uint32_t kDown = 0x01, kUp = 0x02, kRight = 0x04, kLeft = 0x08, kButton1 = 0x10;

// Demo frames [from, to) in which `slot` holds `bits`.
struct span {
    int slot;
    uint32_t from, to, bits;
};

std::vector<span> two_slot_inputs() {
    std::vector<span> s = {
        // Each walk is pressed while its figure stands (none held the frame
        // before), so that it strides from its first step: the first a frame
        // after the slots appear, the others once the blows or the hurt
        // before them are over.
        {1, 1, 8, kUp | kLeft},
        {1, 8, 32, kLeft},
        {0, 34, 35, kRight},  // the stalker turns to slot 0
        // Round behind the stalker to its far side, 34 pixels off: 2 nearer,
        // its point would be nearer the stalker than slot 0's, and the
        // stalker would turn to it.
        {1, 34, 42, kDown | kRight},
        {1, 43, 71, kRight},
        {1, 72, 80, kUp},
        {1, 81, 82, kLeft},
        // Back round below to its place beside slot 0's, out of slot 0's
        // way, once its blows are over.
        {1, 262, 269, kDown},
        {1, 270, 305, kLeft},
        {1, 306, 313, kUp},
        {1, 314, 315, kRight},
        {0, 268, 312, kRight},
        {0, 312, 337, kUp},     // into the probe
        {0, 565, 621, kDown},   // pressed once two fireballs have struck
        {0, 668, 669, kRight},  // back to the stalker
        {1, 515, 545, kRight},  // on its way while slot 0 is down
        {1, 612, 638, kUp},
    };
    for (uint32_t k = 0; k < 17; ++k) s.push_back({0, 60 + 12 * k, 61 + 12 * k, kButton1});
    // Slot 1's presses fall 6 frames after slot 0's, on the stalker stunned
    // by slot 0's blow: a press on it standing would grab it.
    for (uint32_t k = 0; k < 14; ++k) s.push_back({1, 90 + 12 * k, 91 + 12 * k, kButton1});
    for (uint32_t k = 0; k < 6; ++k) s.push_back({0, 672 + 12 * k, 673 + 12 * k, kButton1});
    return s;
}

std::vector<span> four_slot_inputs() {
    std::vector<span> s = {
        {3, 80, 122, kRight},  // beside the stalker, short of slot 2
        // Aside before slot 3 drops in at its place; in the line it faces
        // away from the others, its punches into the open.
        {0, 2, 12, kLeft},
        {0, 110, 135, kUp},
        {0, 137, 138, kRight},
        {0, 760, 770, kDown},   // the far place in the line
        {0, 809, 858, kDown},   // pressed anew after two blows
        {0, 880, 881, kRight},  // away from slot 1 again, the throw turned it
        {1, 300, 352, kLeft},
        {1, 375, 408, kUp},    // 18 pixels behind slot 2's place
        {1, 640, 660, kDown},  // first in the line
        {1, 666, 705, kDown},  // pressed anew after a blow
        {2, 351, 448, kLeft},
        // Up once the fireball thrown at slot 1 has struck it (frame 1628):
        // the game draws its fireball in front of every figure, nearer ones
        // too, so slot 2, walking up under its flight short of its line,
        // would show it over its head as it flew on to strike slot 1.
        {2, 456, 497, kUp},
        {2, 731, 780, kDown},  // beside it; down once a fireball is over
        {2, 83, 84, kLeft},
        {2, 86, 87, kButton1},  // turns, grabs
        {3, 715, 784, kLeft},
        {3, 785, 810, kUp},  // into the line they left
    };
    // Slot 2 punches every 12 frames, but not at 80 and 92: it turns (83)
    // and punches the stalker standing beside slot 1 (86), its press at 104
    // grabs it and the one at 116 throws it. Its walk left starts a frame
    // late (351), the step it turned with made up.
    for (uint32_t k = 0; k < 27; ++k)
        if (k != 5 && k != 6) s.push_back({2, 20 + 12 * k, 21 + 12 * k, kButton1});
    for (uint32_t k = 0; k < 30; ++k) s.push_back({3, 163 + 12 * k, 164 + 12 * k, kButton1});
    for (uint32_t k = 0; k < 6; ++k) s.push_back({0, 40 + 10 * k, 41 + 10 * k, kButton1});
    for (uint32_t k = 0; k < 6; ++k) s.push_back({1, 45 + 10 * k, 46 + 10 * k, kButton1});
    for (uint32_t k = 0; k < 20; ++k) s.push_back({0, 440 + 14 * k, 441 + 14 * k, kButton1});
    // Slot 0 punches on into the open while the pacer's throws knock the last
    // slot down.
    for (uint32_t k = 0; k < 8; ++k) s.push_back({0, 910 + 14 * k, 911 + 14 * k, kButton1});
    return s;
}

// The recorded inputs, one word a frame for the demo's 1,200 frames and its
// fades.
std::vector<uint32_t> stream_of(const std::vector<span>& spans) {
    std::vector<uint32_t> words(1400, 0);
    for (const span& s : spans)
        for (uint32_t f = s.from; f < s.to; ++f) words[f] |= s.bits << (8 * s.slot);
    return words;
}

// One of the two runs: the player-count setting, the slots, the inputs.
struct demo_setting {
    const char* name;
    uint8_t player_count;
    int slots;
    std::function<std::vector<span>()> inputs;
};
const demo_setting kTwo{"two_slot_demo", 0, 2, two_slot_inputs};
const demo_setting kFour{"four_slot_demo", 2, 4, four_slot_inputs};

// Each slot's character: slot n plays character 3 - n.
synthetic::rom_builder set_of(const demo_setting& d) {
    synthetic::demo_slots demo;
    demo.player_count = d.player_count;
    demo.slots = static_cast<uint16_t>((1u << d.slots) - 1);
    demo.characters = {3, 2, 1, 0};
    demo.stream = stream_of(d.inputs());
    return synthetic::synthetic_set_with(demo);
}

uint32_t record(int slot) { return var::player_records + pr::size * uint32_t(slot); }
uint16_t low(uint32_t address) { return static_cast<uint16_t>(address); }

// The first demo starts at this frame of the attract cycle (mode 9, step 0)
// and the ranking screen follows it at the second; the run ends once the
// title shows again.
constexpr uint64_t kDemoStart = 1147, kDemoEnd = 2349, kFrames = 2800;
// The stalker's 128-byte object.
constexpr uint32_t kStalker = kPool128.object(121);
// The routine the appearance effect's object runs.
constexpr uint32_t kChildEffect = entry::sub_08254E;

// Text cells of the slots' panels: their name and energy lines, rows 0 and
// 1, at the planted columns of the two- and four-slot layouts.
std::vector<uint32_t> panel_cells(int slots) {
    const std::vector<uint32_t> columns =
        slots == 2 ? std::vector<uint32_t>{2, 22} : std::vector<uint32_t>{1, 11, 21, 31};
    std::vector<uint32_t> cells;
    for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t c : columns)
            for (uint32_t k = 0; k < 4; ++k) cells.push_back(hw::text_layer + 128 * row + 2 * (c + k));
    return cells;
}

whole_run::options demo_options(const demo_setting& d, int slices) {
    whole_run::options o = whole_run::table_run_options("", kFrames, 400, slices, 400);
    o.eeprom =
        whole_run::settings_eeprom([&d](uint8_t* r) { r[backup_record::player_count] = d.player_count; });
    o.watch = {
        {var::game_mode, 2}, {var::game_flags, 4}, {var::ingame_state, 1}, {var::demo_input_pointer, 4}};
    for (int s = 0; s < 4; ++s)
        for (auto [offset, bytes] : {std::pair<uint32_t, int>{ob::flags, 2},
                                     {ob::state, 1},
                                     {ob::routine, 4},
                                     {ob::world_x, 2},
                                     {ob::world_y, 2},
                                     {ob::energy, 2},
                                     {pr::character, 1}})
            o.watch.push_back({record(s) + offset, bytes});
    for (uint32_t i = 0; i < 8; ++i) o.watch.push_back({var::target_slot_holders + 2 * i, 2});
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t k = 0; k < 3; ++k) o.watch.push_back({var::target_points + 6 * i + 2 * k, 2});
    for (uint32_t cell : panel_cells(d.slots)) o.watch.push_back({cell, 2});
    o.watch_pool(kPool128, {{ob::flags, 2},
                            {ob::state, 1},
                            {ob::routine, 4},
                            {ob::world_x, 2},
                            {ob::world_y, 2},
                            {ob::energy, 2},
                            {ob::last_attacker, 2},
                            {ob::target_player, 2},
                            {ob::target_slot, 1}});
    // The figures through the demo, every frame: the slots stand together,
    // in front of and behind one another and the enemies, and the second
    // slot punches the stalker (four slots: standing beside the first,
    // 1200-1236; two: from its other side, 1245-1407), the third slot, with
    // four, from the other side (1241): in the frame after each blow the
    // stalker stands stunned, where a stun that listed it by its height
    // would draw it behind the slot standing over it.
    figure_depth::watch_figures(o);
    for (uint64_t f = kDemoStart; f < kDemoEnd; ++f) o.pictures.push_back(f);
    // The other slicings are held to the table alone, whose picture column
    // the probe makes at each checkpoint: they write no pictures.
    if (slices != 1) o.pictures.clear();
    return o;
}

// Each run made once per process with one time slice.
const whole_run::outcome& demo_run(const demo_setting& d) {
    static std::map<std::string, whole_run::outcome> made;
    auto it = made.find(d.name);
    if (it == made.end()) {
        whole_run::runner r(IRONBELL_PROBE_EXE, set_of(d).members());
        it = made.emplace(d.name, r.run(demo_options(d, 1))).first;
    }
    return it->second;
}

// The reach test makes each run again, on its own variant of the set.
whole_reach::maker reach_maker(const demo_setting& d) {
    return [&d](whole_run::runner&) {
        whole_run::runner r(IRONBELL_PROBE_EXE, set_of(d).members());
        return std::vector<whole_run::outcome>{r.run(demo_options(d, 1))};
    };
}
const whole_reach::listed kTwoReach(kTwo.name, reach_maker(kTwo));
const whole_reach::listed kFourReach(kFour.name, reach_maker(kFour));

// The recorded word the controllers read in `frame` (the input block's
// current sample, one word behind the newest): its index in the stream,
// which opens the demo's block; -1 before it.
int64_t word_at(const whole_run::outcome& out, uint64_t frame) {
    const uint64_t p = out.value_at(var::demo_input_pointer, frame);
    if (p < synthetic::kSlotsDemoBlock + 8) return -1;
    return int64_t(p - synthetic::kSlotsDemoBlock) / 4 - 2;
}

uint32_t held(const std::vector<uint32_t>& words, int64_t i, int slot) {
    return i < 0 || i >= int64_t(words.size()) ? 0 : words[size_t(i)] >> (8 * slot) & 0xFF;
}

// The frames of the demo in which the watched `address` took `value`,
// coming from another value.
std::vector<uint64_t> entries(const whole_run::outcome& out, uint32_t address, uint64_t value) {
    std::vector<uint64_t> at;
    for (const auto& c : out.changes_in(address, kDemoStart, kDemoEnd))
        if (c.value == value && out.value_at(address, c.frame - 1) != value) at.push_back(c.frame);
    return at;
}

bool hurt(uint64_t state) { return state >= player_state::hurt && state <= player_state::hurt_recover; }

// ---- the checks, shared by the two runs ----

// The demo runs its 1,200 frames, hands over to the ranking screen, and
// the attract cycle goes on to the title; the run ends at its frame limit
// with status 0.
void check_the_cycle_goes_on(const demo_setting& d) {
    const auto& out = demo_run(d);
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.checkpoints.size(), kFrames / 400) << out.err;
    EXPECT_EQ(out.first_frame(var::game_mode, game_mode::demo), kDemoStart);
    EXPECT_EQ(out.first_frame(var::game_mode, game_mode::ranking_screen), kDemoEnd);
    EXPECT_EQ(out.value_at(var::game_flags, kDemoStart + 1) & 0x10F, 0x100u | ((1u << d.slots) - 1));
    EXPECT_EQ(out.value_at(var::game_flags, kDemoEnd + 1), 0u);
    EXPECT_GT(out.first_frame(var::game_mode, game_mode::title, kDemoEnd), kDemoEnd) << "back to the title";
}

// Every slot of the row is set up as the demo starts: the wait for play
// hands over to the placement in the frame the flow reaches play, then the
// set-up, then 128 frames of the appearance blink and the controller. Each
// stands at the camera's x + 640 and the start line, plus its own slot
// offset, with the row's character and the demo's energy. No appearance
// effect is spawned: no 128-byte object runs the child effects' routine.
// The slots not in the row stay idle.
void check_slots_are_set_up_and_placed(const demo_setting& d) {
    const auto& out = demo_run(d);
    const uint64_t f = kDemoStart + 1;
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        const uint32_t r = record(s);
        if (s >= d.slots) {
            EXPECT_EQ(out.values_of(r + ob::routine), (std::vector<uint64_t>{entry::sub_063514}))
                << "idle throughout";
            continue;
        }
        EXPECT_EQ(out.value_at(r + ob::routine, f), entry::sub_0638C6);
        EXPECT_EQ(out.value_at(r + ob::routine, f + 1), entry::sub_063955);
        EXPECT_EQ(out.value_at(r + ob::routine, f + 2), entry::sub_0639CB);
        EXPECT_EQ(out.first_frame(r + ob::routine, entry::sub_063EB6, f), f + 2 + 127);
        EXPECT_EQ(out.value_at(r + pr::character, f), uint64_t(3 - s));
        EXPECT_EQ(out.value_at(r + ob::energy, f), 1280u);
        EXPECT_EQ(out.value_at(r + ob::world_x, f + 1), uint64_t(640 + 256 * s));
        EXPECT_EQ(out.value_at(r + ob::world_y, f + 1), uint64_t(600 + 64 * s));
        EXPECT_EQ(out.value_at(r + ob::flags, f + 2) & 0x41, 0x41u) << "in play, facing";
    }
    for (uint32_t i = 0; i < kPool128.count; ++i)
        for (uint64_t g = kDemoStart; g < f + 4; ++g)
            EXPECT_NE(out.value_at(kPool128.object(i) + ob::routine, g), kChildEffect) << "object " << i;
}

// The controller calls the panel lines every frame, but in the demo they
// print nothing: every slot's name and energy cells stay empty.
void check_panels_stay_blank(const demo_setting& d) {
    const auto& out = demo_run(d);
    for (uint32_t cell : panel_cells(d.slots))
        for (uint64_t g : {kDemoStart + 200, kDemoStart + 600, kDemoEnd})
            EXPECT_EQ(out.value_at(cell, g), 0u) << std::hex << "cell " << cell << std::dec << " frame " << g;
}

// A slot standing or walking (state 2) moves only as its own byte of the
// recorded word says: each step of x or y goes the way its own held
// directions do, and every slot walks.
void check_inputs_move_only_their_own_slot(const demo_setting& d) {
    const auto& out = demo_run(d);
    const auto words = stream_of(d.inputs());
    for (int s = 0; s < d.slots; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        const uint32_t r = record(s);
        int steps = 0;
        for (uint32_t field : {ob::world_x, ob::world_y})
            for (const auto& c : out.changes_in(r + field, kDemoStart + 2, kDemoEnd)) {
                if (out.value_at(r + ob::state, c.frame) != player_state::standing ||
                    out.value_at(r + ob::state, c.frame - 1) != player_state::standing)
                    continue;
                const int16_t step = int16_t(uint16_t(c.value - out.value_at(r + field, c.frame - 1)));
                const uint32_t bits = held(words, word_at(out, c.frame), s);
                const uint32_t want =
                    field == ob::world_x ? (step > 0 ? kRight : kLeft) : (step > 0 ? kDown : kUp);
                EXPECT_TRUE(bits & want)
                    << "frame " << c.frame << ": a step of " << step << " with held bits " << bits;
                ++steps;
            }
        EXPECT_GT(steps, 40);
    }
}

// A slot's attack chain steps only on its own button: every blow it
// starts (state 11, or 12 from another state) follows a press of button 1
// in its own byte of the recorded words since its blow before (a press
// during a blow waits for the next step), and it strikes again and again.
void check_buttons_attack_with_their_own_slot(const demo_setting& d) {
    const auto& out = demo_run(d);
    const auto words = stream_of(d.inputs());
    for (int s = 0; s < d.slots; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        const uint32_t state = record(s) + ob::state;
        std::vector<uint64_t> blows = entries(out, state, player_state::attack);
        for (uint64_t g : entries(out, state, player_state::attack_swing))
            if (out.value_at(state, g - 1) != player_state::attack) blows.push_back(g);
        std::sort(blows.begin(), blows.end());
        int64_t since = word_at(out, kDemoStart + 2);
        for (uint64_t g : blows) {
            bool pressed = false;
            for (int64_t i = since; i <= word_at(out, g); ++i)
                pressed = pressed || (held(words, i, s) & ~held(words, i - 1, s) & kButton1);
            EXPECT_TRUE(pressed) << "a blow at frame " << g << " with no press of its own since frame "
                                 << g - uint64_t(word_at(out, g) - since);
            since = word_at(out, g) + 1;
        }
        EXPECT_GE(blows.size(), 4u);
    }
}

// The enemies share the slots out by the target slots: each time the
// stalker picks a slot, it is the nearest of the usable points the flow
// built that frame (the first of equals), the player it goes for is the one
// whose point it is, and the slot bookkeeping hands it the slot. Over the
// demo it goes for players other than slot 0's, and only for slots in play:
// the points of the others stay unusable.
void check_enemies_choose_among_the_slots(const demo_setting& d, size_t players) {
    const auto& out = demo_run(d);
    std::set<uint64_t> chosen;
    bool granted_beyond_0 = false;
    for (const auto& c : out.changes_in(kStalker + ob::target_slot, kDemoStart + 1, kDemoEnd)) {
        if (c.value > 7 || (out.value_at(kStalker + ob::flags, c.frame) & 0x8001) != 0x8001) continue;
        const uint32_t point = var::target_points + 6 * uint32_t(c.value / 2) + 2 + 2 * uint32_t(c.value & 1);
        EXPECT_GE(int16_t(out.value_at(point, c.frame)), 0) << "an unusable point at frame " << c.frame;
        EXPECT_EQ(out.value_at(kStalker + ob::target_player, c.frame), low(record(int(c.value / 2))))
            << "frame " << c.frame;
        // The nearest usable point, the first of equals.
        uint64_t best = 0xFFFFFFFF, nearest = 0xFF;
        for (uint32_t k = 0; k < 8; ++k) {
            const int16_t px =
                int16_t(out.value_at(var::target_points + 6 * (k / 2) + 2 + 2 * (k & 1), c.frame));
            const int16_t py = int16_t(out.value_at(var::target_points + 6 * (k / 2), c.frame));
            if (px < 0) continue;
            const int64_t dx = px - int16_t(out.value_at(kStalker + ob::world_x, c.frame));
            const int64_t dy = py - int16_t(out.value_at(kStalker + ob::world_y, c.frame));
            const uint64_t dist = uint32_t(dx * dx + dy * dy);
            if (dist < best) best = dist, nearest = k;
        }
        EXPECT_EQ(c.value, nearest) << "frame " << c.frame;
        chosen.insert(c.value / 2);
        for (uint64_t g = c.frame; g < c.frame + 3; ++g)
            if (c.value >= 2 &&
                out.value_at(var::target_slot_holders + 2 * uint32_t(c.value), g) == low(kStalker))
                granted_beyond_0 = true;
    }
    ASSERT_GE(chosen.size(), players) << "players the stalker went for";
    EXPECT_LT(*chosen.rbegin(), uint64_t(d.slots));
    for (uint32_t n = uint32_t(d.slots); n < 4; ++n)
        for (uint32_t side = 0; side < 2; ++side) {
            const uint32_t point = var::target_points + 6 * n + 2 + 2 * side;
            for (uint64_t g = kDemoStart + 2; g < kDemoEnd; g += 50)
                EXPECT_EQ(out.value_at(point, g), 0xFFFFu) << "slot " << n << " frame " << g;
        }
    EXPECT_TRUE(granted_beyond_0) << "no slot of a player other than slot 0's held by the stalker";
}

// Two slots land blows on the stalker: it takes them from both, named as
// its last attacker, and loses energy each time.
void check_two_slots_hit_one_enemy(const demo_setting& d, int a, int b) {
    const auto& out = demo_run(d);
    std::map<uint64_t, int> blows;
    for (const auto& c : out.changes_in(kStalker + ob::energy, kDemoStart + 2, kDemoEnd)) {
        if (c.value >= out.value_at(kStalker + ob::energy, c.frame - 1)) continue;
        const uint64_t by = out.value_at(kStalker + ob::last_attacker, c.frame);
        for (int s : {a, b})
            if (by == low(record(s))) ++blows[s];
    }
    EXPECT_GE(blows[a], 2) << "blows of slot " << a;
    EXPECT_GE(blows[b], 2) << "blows of slot " << b;
}

// Wherever two figures overlap in the demo, the one whose feet stand lower
// on the screen is in front: the stalker too, in the frame after a blow,
// stunned beside the slot that stands over it (four slots: frame 1242).
TEST(DemoSlotsRun, TheLowerOfTwoFiguresIsInFront) {
    for (const demo_setting* d : {&kTwo, &kFour}) {
        const auto& out = demo_run(*d);
        ASSERT_GE(out.pictures.size(), 200u) << d->name;
        // The slots' figures (one colour group, the players') meet too.
        EXPECT_EQ(figure_depth::lower_in_front(out, 90, true, true), "") << d->name;
    }
}

// Every figure of the demos shows, once, on the floor; every blow lands
// where the two figures meet and its burst shows on the figure struck
// (figure_depth::figures_hold), and no two slots stand one inside the
// other. The second slot's punches on the stalker (1245 to 1407 with two
// slots, 1200 to 1236 with four) land 34 and 38 pixels off, where the
// punch's fist reaches it; with four, the third slot's punch (1241) and its
// throw (1278) 24 pixels off, the stalker held side by side with it.
TEST(DemoSlotsRun, FiguresShowOnceOnTheFloorAndBlowsLandWhereTheyMeet) {
    for (const demo_setting* d : {&kTwo, &kFour}) {
        const auto& out = demo_run(*d);
        ASSERT_GE(out.pictures.size(), 200u) << d->name;
        figure_depth::figure_rules rules;
        rules.judged = {{kDemoStart, kDemoEnd}};
        rules.must_strike = true;
        // The demo's prompt blinks on the text layer over the figures
        // walking under it; the credit line stands below, where a figure at
        // the floor's bottom walks past it.
        rules.text_over = {
            figure_depth::figure_rules::text_line(kDemoStart, kDemoEnd, 14, 12, 11, "INSERT COIN"),
            figure_depth::figure_rules::text_line(kDemoStart, kDemoEnd, 26, 14, 8, "CREDIT 0")};
        EXPECT_EQ(figure_depth::figures_hold(out, rules), "") << d->name;
    }
}

// The figure rules find two players standing one inside the other: the
// two-slot demo's watched fields, from frame 1500 to 1700, where slot 0
// stands in the pacer's probe and slot 1 stands 86 pixels off (walking on
// right from 1665), with slot 1's figure moved onto slot 0's for some
// frames. Moved 3 pixels across and 4 rows down for 60 frames it stands
// inside it; for 12 frames it only walks past; 24 rows down it stands
// behind it, its legs clear of slot 0's; 12 pixels across it stands beside
// it.
TEST(DemoSlotsRun, PlayersStandingOneInsideTheOtherAreFound) {
    const auto& run = demo_run(kTwo);
    constexpr uint64_t kFrom = 1500, kTo = 1700, kMoved = 1550;
    constexpr const char* kHeading = "stretches of two players standing one inside the other";
    struct moved {
        uint64_t frames;
        int across, down;
        bool found;
    };
    for (const moved& m :
         {moved{60, 3, 4, true}, moved{12, 3, 4, false}, moved{60, 3, 24, false}, moved{60, 12, 4, false}}) {
        whole_run::outcome out;
        out.status = run.status;
        out.changes = run.changes;
        figure_depth::figure_rules rules;
        rules.judged = {{kFrom, kTo}};
        ASSERT_EQ(figure_depth::figures_hold(out, rules).find(kHeading), std::string::npos);
        // Slot 1's screen place follows slot 0's, moved, from kMoved on.
        for (auto [field, by] : {std::pair{ob::screen_x, m.across}, std::pair{ob::screen_y, m.down}}) {
            const uint32_t from = record(0) + field, to = record(1) + field;
            const uint64_t after = out.value_at(to, kMoved + m.frames);
            std::erase_if(out.changes, [&](const auto& c) {
                return c.address == to && c.frame >= kMoved && c.frame < kMoved + m.frames;
            });
            for (uint64_t f = kMoved; f < kMoved + m.frames; ++f)
                out.changes.push_back({f, to, uint16_t(out.value_at(from, f) + by)});
            out.changes.push_back({kMoved + m.frames, to, after});
        }
        std::stable_sort(out.changes.begin(), out.changes.end(),
                         [](const auto& a, const auto& b) { return a.frame < b.frame; });
        const std::string verdict = figure_depth::figures_hold(out, rules);
        EXPECT_EQ(verdict.find(kHeading) != std::string::npos, m.found)
            << m.frames << " frames, " << m.across << " px across, " << m.down << " rows down:\n"
            << verdict;
    }
}

// The pacer's thrown objects knock every slot down: each takes the throw's
// 6 energy as it goes into the hurt states (14, 15, 16); and while it stays
// down from that throw, another slot that is not hurt plays on: in some of
// those very frames its state or its position changes. A slot held still in
// the middle of a blow does not play on.
void check_every_slot_is_knocked_down(const demo_setting& d) {
    const auto& out = demo_run(d);
    auto changed = [&out](uint32_t address, uint64_t g) {
        return out.value_at(address, g) != out.value_at(address, g - 1);
    };
    for (int s = 0; s < d.slots; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        const uint32_t r = record(s);
        const auto down = entries(out, r + ob::state, player_state::hurt);
        ASSERT_FALSE(down.empty());
        EXPECT_EQ(out.value_at(r + ob::energy, down[0] - 2) - out.value_at(r + ob::energy, down[0] - 1), 6u);
        EXPECT_TRUE(hurt(out.value_at(r + ob::state, down[0] + 8)));
        int played_on = 0;
        for (uint64_t g = down[0] + 1; g < kDemoEnd && hurt(out.value_at(r + ob::state, g)); ++g)
            for (int other = 0; other < d.slots; ++other) {
                const uint32_t o = record(other);
                if (other != s && !hurt(out.value_at(o + ob::state, g - 1)) &&
                    !hurt(out.value_at(o + ob::state, g)) &&
                    (changed(o + ob::state, g) || changed(o + ob::world_x, g) ||
                     changed(o + ob::world_y, g))) {
                    ++played_on;
                    break;
                }
            }
        EXPECT_GE(played_on, 1)
            << "frames in which another slot played on while this one was down from frame " << down[0];
    }
}

// Checkpoints of a run against its table with 1, 7 and 1,000 time slices.
void check_slicing(const demo_setting& d, const char* table, const whole_run::scenery& scenery) {
    const auto members = set_of(d).members();
    EXPECT_EQ(whole_run::slicing_mismatches(
                  table, scenery, demo_run(d),
                  [&](int slices) {
                      return whole_run::runner(IRONBELL_PROBE_EXE, members).run(demo_options(d, slices));
                  }),
              "");
}

// ---- two slots (player-count setting 0) ----

TEST(TwoSlotDemoRun, TheDemoEndsAndTheAttractCycleGoesOn) { check_the_cycle_goes_on(kTwo); }
TEST(TwoSlotDemoRun, BothSlotsAreSetUpAndPlacedWithoutAnAppearance) {
    check_slots_are_set_up_and_placed(kTwo);
}
TEST(TwoSlotDemoRun, ThePanelsStayBlankInTheDemo) { check_panels_stay_blank(kTwo); }
TEST(TwoSlotDemoRun, EachSlotWalksByItsOwnInputs) { check_inputs_move_only_their_own_slot(kTwo); }
TEST(TwoSlotDemoRun, EachSlotAttacksOnItsOwnButton) { check_buttons_attack_with_their_own_slot(kTwo); }
TEST(TwoSlotDemoRun, TheStalkerChoosesAmongBothSlots) { check_enemies_choose_among_the_slots(kTwo, 2); }
TEST(TwoSlotDemoRun, BothSlotsHitTheStalker) { check_two_slots_hit_one_enemy(kTwo, 0, 1); }
TEST(TwoSlotDemoRun, EachSlotIsKnockedDownWhileTheOtherPlaysOn) { check_every_slot_is_knocked_down(kTwo); }

// The stalker is beaten by the two slots' blows together: each slot's
// share of the energy it lost falls short of its energy, both together
// reach it, and it falls in its defeat.
TEST(TwoSlotDemoRun, TheStalkerIsBeatenByTheirBlowsTogether) {
    const auto& out = demo_run(kTwo);
    const auto defeat = entries(out, kStalker + ob::state, ai_state::defeat);
    ASSERT_FALSE(defeat.empty());
    const int64_t energy = int16_t(out.value_at(kStalker + ob::energy, kDemoStart + 1));
    int64_t share[2] = {0, 0};
    for (const auto& c : out.changes_in(kStalker + ob::energy, kDemoStart + 2, defeat[0])) {
        const int64_t lost = int16_t(out.value_at(kStalker + ob::energy, c.frame - 1)) - int16_t(c.value);
        for (int s = 0; s < 2; ++s)
            if (out.value_at(kStalker + ob::last_attacker, c.frame) == low(record(s))) share[s] += lost;
    }
    EXPECT_GT(share[0], 0);
    EXPECT_GT(share[1], 0);
    EXPECT_LT(share[0], energy);
    EXPECT_LT(share[1], energy);
    EXPECT_EQ(share[0] + share[1], energy);
    EXPECT_LE(int16_t(out.value_at(kStalker + ob::energy, defeat[0])), 0);
}

// Checkpoints of the run recorded once with one time slice; the runs with 7
// and 1,000 slices per stretch must match them.
constexpr const char* kTwoSlotTable = R"(
400 65A9F9CE1F5B181D B70AF524C1DD7481 5243B0F9E735BCFD 6D81F6DC9241367F B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 C1ACD22084AC0996 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 196EE4FC3CA5CA04 16E6EC437DD4317F 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 E5802C32EEBD5F70
800 9C71AC928BF30D4D FCC44E725A75963A CF80B46C84D16AC0 207D6B3BA6DF0C0C B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E395EB9CD2375722 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 84ED23CE4724B4A3 16E6EC437DD4317F 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 7D90B89135F6DA6F
1200 3E043AC5CD5A69ED FBF6C86CC309B8AA 79C50A7A76CE4C92 C288D0EFBD68E6D2 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 45B21F4F4E795E7F B93A0C83CE3B6325 B93A0C83CE3B6325 0DA6948CCD82E058 10C7A2A8E2269696 16E6EC437DD4317F 13CD4C96F32B3C2E B93A0C83CE3B6325 94498297B71FD0D6 B93A0C83CE3B6325 B93A0C83CE3B6325 272ABAF24FA30D13
1600 BB92FA61D75167BD D1E0A7C225A48E56 2B4D7DB761D0AA3C CD348FD67963679E B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 10E7CDE594049C58 B93A0C83CE3B6325 B93A0C83CE3B6325 3540E640265F1458 5B63517FC53B08C5 16E6EC437DD4317F C6A669B4211C38A1 B93A0C83CE3B6325 23143D6087BFB6BA B93A0C83CE3B6325 B93A0C83CE3B6325 90B24B573E5F6970
2000 19E40E59B0E006D5 3820B5760F724B8D 0EDD61676F15496C 1B274F2086EE13E3 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 90B4D9B7AE285DF0 B93A0C83CE3B6325 B93A0C83CE3B6325 186375341DFEE1BE BA77E1A1866F8F53 16E6EC437DD4317F A75914F43E702ABD B93A0C83CE3B6325 CC0418A32AED6B43 B93A0C83CE3B6325 B93A0C83CE3B6325 76D07E5B82350F3B
2400 BDB0A99AE389D0ED 29CA083794F6CA71 A786D30C73A982C1 5F69C70F071FF2D5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 065A7490B1A35E08 B93A0C83CE3B6325 B93A0C83CE3B6325 85638EF9AB7D7724 F98A33A3A6738A68 16E6EC437DD4317F 2F949E90CBEBC0F7 B93A0C83CE3B6325 7158ACB8EA9732DE B93A0C83CE3B6325 B93A0C83CE3B6325 8BCAB224297F3C17
2800 E2F3B23C9D10A3E5 00C8108613CC3700 A0BBCDA82D2B1B78 490C91B7A7708694 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 381DFA7A82D5069E B93A0C83CE3B6325 B93A0C83CE3B6325 85638EF9AB7D7724 4113D8F151A89B7A 16E6EC437DD4317F 2F949E90CBEBC0F7 B93A0C83CE3B6325 7158ACB8EA9732DE B93A0C83CE3B6325 B93A0C83CE3B6325 36CB8B6A29C483D7
)";
constexpr whole_run::scenery kTwoSlotScenery{.cuts = 1, .layers = whole_run::kNbg0};

TEST(TwoSlotDemoRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    check_slicing(kTwo, kTwoSlotTable, kTwoSlotScenery);
}

// ---- four slots (player-count setting 2) ----

TEST(FourSlotDemoRun, TheDemoEndsAndTheAttractCycleGoesOn) { check_the_cycle_goes_on(kFour); }
TEST(FourSlotDemoRun, AllFourSlotsAreSetUpAndPlacedWithoutAnAppearance) {
    check_slots_are_set_up_and_placed(kFour);
}
TEST(FourSlotDemoRun, ThePanelsStayBlankInTheDemo) { check_panels_stay_blank(kFour); }
TEST(FourSlotDemoRun, EachSlotWalksByItsOwnInputs) { check_inputs_move_only_their_own_slot(kFour); }
TEST(FourSlotDemoRun, EachSlotAttacksOnItsOwnButton) { check_buttons_attack_with_their_own_slot(kFour); }
TEST(FourSlotDemoRun, TheStalkerChoosesAmongTheSlots) { check_enemies_choose_among_the_slots(kFour, 3); }
TEST(FourSlotDemoRun, TwoSlotsHitTheStalker) { check_two_slots_hit_one_enemy(kFour, 1, 2); }
TEST(FourSlotDemoRun, EachSlotIsKnockedDownWhileAnotherPlaysOn) { check_every_slot_is_knocked_down(kFour); }

// Slot 3, placed 352 pixels across by its offset, past the right edge the
// controller allows (296), leaps off and drops back in at the camera's x +
// 640 and the start line; the other slots stay where they were placed.
TEST(FourSlotDemoRun, TheSlotPlacedOffTheScreenReEnters) {
    const auto& out = demo_run(kFour);
    const uint32_t r = record(3);
    const auto reentry = entries(out, r + ob::state, player_state::reentry);
    ASSERT_FALSE(reentry.empty());
    EXPECT_LE(reentry[0], kDemoStart + 4);
    const uint64_t standing = out.first_frame(r + ob::state, player_state::standing, reentry[0]);
    ASSERT_GT(standing, reentry[0]);
    EXPECT_EQ(out.value_at(r + ob::world_x, standing), 640u);
    EXPECT_EQ(out.value_at(r + ob::world_y, standing), 600u);
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(entries(out, record(s) + ob::state, player_state::reentry).empty()) << "slot " << s;
}

// Checkpoints of the run recorded once with one time slice.
constexpr const char* kFourSlotTable = R"(
400 65A9F9CE1F5B181D 4368883E01E1ABEF 5243B0F9E735BCFD 6D81F6DC9241367F B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 C1ACD22084AC0996 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 FC056B2B8E1E4AF2 1D2BAD43E0A0510B 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 E5802C32EEBD5F70
800 9C71AC928BF30D4D C98EF25AEFADBB80 CF80B46C84D16AC0 207D6B3BA6DF0C0C B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E395EB9CD2375722 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 A53696887CDEA8A1 1D2BAD43E0A0510B 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 7D90B89135F6DA6F
1200 32367C1F2110F4BD 87A92A61BA3EE208 79C50A7A76CE4C92 FB9244772D27B64F B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E1949FA05ED46666 B93A0C83CE3B6325 B93A0C83CE3B6325 AC1033F8D62FA0C5 0DF6EB96DC4A1EF8 1D2BAD43E0A0510B 55BD83EC79C6693E B93A0C83CE3B6325 7BC0A79B1BED6B0E B93A0C83CE3B6325 B93A0C83CE3B6325 1C979A6E7A8A4A0A
1600 A7A373EA7478D815 5C3F991ED946B2DE 2B4D7DB761D0AA3C 58DCB4490732C9BA B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8F0BD248C2FA71C3 B93A0C83CE3B6325 B93A0C83CE3B6325 EEF5F1D1212C5A46 DD98727CB377822B 1D2BAD43E0A0510B FBE849C7812C93DE B93A0C83CE3B6325 6949AC4BD8A7822A B93A0C83CE3B6325 B93A0C83CE3B6325 FFE883312CC44290
2000 FAAF9C83FEE0288D 813F2D127F14A72D 0EDD61676F15496C CD96DD455CDD11AA B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E76F3E4D589940C9 B93A0C83CE3B6325 B93A0C83CE3B6325 01EEDC14ED4E1BC8 63F98D68F68503FA 1D2BAD43E0A0510B D6ABF2988A0AB208 B93A0C83CE3B6325 97043A63E79AA380 B93A0C83CE3B6325 B93A0C83CE3B6325 3F6387F5FBE06906
2400 BDB0A99AE389D0ED E2972E576E03CFC1 A786D30C73A982C1 2D8DB30B23ACF5FA B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 71D0BE1CA0C62398 B93A0C83CE3B6325 B93A0C83CE3B6325 BC3EEDD210F7CC4C B4A4363801CA920C 1D2BAD43E0A0510B 744AB74B3D46418C B93A0C83CE3B6325 7065524F7B72678D B93A0C83CE3B6325 B93A0C83CE3B6325 117DD8E599019E44
2800 E2F3B23C9D10A3E5 A13B83E88464FD5C A0BBCDA82D2B1B78 0DC42A7E0B81EBF7 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 AEC02C2192AA83CE B93A0C83CE3B6325 B93A0C83CE3B6325 BC3EEDD210F7CC4C 861FF1262C50BB5A 1D2BAD43E0A0510B 744AB74B3D46418C B93A0C83CE3B6325 7065524F7B72678D B93A0C83CE3B6325 B93A0C83CE3B6325 0A79E2ACA00D2EDC
)";
constexpr whole_run::scenery kFourSlotScenery{.cuts = 1, .layers = whole_run::kNbg0};

TEST(FourSlotDemoRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    check_slicing(kFour, kFourSlotTable, kFourSlotScenery);
}

}  // namespace
