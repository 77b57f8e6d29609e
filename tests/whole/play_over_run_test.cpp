// A one-player game on the synthetic ROM set whose play ends while its slot
// counts down for a continue: in stage 3 area 2 the spawn generator's only
// boss record (its flags byte negative) sets up a drifting object with its
// parameter byte; once the object has crossed the screen and gone, the area
// is won and the play is over, so the countdown stops at once, the slot
// leaves without its leaving message, and the game is over; the attract
// cycle's score-ranking screen follows.
//
// A second run plays the same area in the attract cycle's demo, which with
// the four-slot setting has no player: once the drifting object has gone and
// the area is won, the camera controller asks for the area change by zoom,
// which the in-game flow takes with no slot in play or out, on to area 3:
// the pictures show the area's field shrink about the screen's centre to
// half size, then area 3's field at 1:1.
//
// A third run is the second with the area change by terrain asked for by a
// poke while area 2 plays: the area goes on to 3 with the playfield zoomed
// out and back in, the field seen at half size growing back to 1:1. It does
// not grow about the screen's centre: camera controllers go on applying the
// cameras through the zoom (below), so the field's 1:1 top-left corner
// stands at the screen's centre until the zoom is over.
//
// Pokes of the first run stand in for what the data of one stage cannot
// raise (the second has none):
// - the player's defeat (energy 0 and the last frame of the defeat, as the
//   run endings poke it): the hits an enemy would land;
// - the stage byte, 3: the synthetic game has one stage of scenery, and no
//   input clears it;
// - the area change with fade (system_flags bit 17): no translated routine
//   raises it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/engine/object.h"
#include "game/engine/states.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "game/hardware.h"
#include "game/routines.h"
#include "tests/support/picture_text.h"
#include "tests/support/play_script.h"
#include "tests/support/synthetic_rom.h"
#include "tests/support/whole_run.h"
#include "tests/whole/reach_runs.h"

namespace {

namespace ob = object_record;

constexpr uint32_t kRoutine = var::player_records + ob::routine,
                   kTimer = var::player_records + player_record::timer;
constexpr uint32_t kMessageCell = hw::text_layer + 4;  // slot 0's name and message cell
using whole_run::kPool128;

constexpr uint64_t kFrames = 900;

std::string script() {
    using play_script::poke;
    return "100 press coin1\n+30 press button1\n140 press button1\n" +
           poke(340, var::player_records + ob::energy, 0x00) +
           poke(340, var::player_records + ob::energy + 1, 0x00) +
           poke(340, var::player_records + player_record::state_timer, 0x01) +
           poke(340, var::player_records + ob::state, 0x13) + poke(340, var::stage, 0x03) +
           poke(350, var::system_flags + 2, 0x02);
}

whole_run::options play_over_options(int slices) {
    whole_run::options o = whole_run::table_run_options(script(), kFrames, 300, slices, 120);
    o.watch = {{var::game_mode, 2},  {var::ingame_state, 1}, {var::stage, 2},
               {var::game_flags, 4}, {var::system_flags, 4}, {kRoutine, 4},
               {kTimer, 2},          {kMessageCell, 2},      {hw::sound_command, 1}};
    o.watch_pool(kPool128,
                 {{ob::flags, 2}, {ob::state, 1}, {ob::type, 1}, {ob::routine, 4}, {ob::world_x, 2}});
    return o;
}

const whole_reach::listed kReach("play_over", [] { return play_over_options(1); });

const whole_run::outcome& play_over_run() {
    return whole_run::run_once(IRONBELL_PROBE_EXE, "play_over", play_over_options(1));
}

// The first frame a watched word had `bit` set.
uint64_t first_with_bit(const whole_run::outcome& out, uint32_t address, unsigned bit) {
    for (const auto& c : out.changes)
        if (c.address == address && (c.value >> bit & 1)) return c.frame;
    return 0;
}

// The 128-byte object whose routine became `routine` at or after `from`.
uint32_t object_running(const whole_run::outcome& out, uint32_t routine, uint64_t from) {
    for (const auto& c : out.pool_changes(kPool128, ob::routine, from))
        if (c.value == routine) return c.address - ob::routine;
    return 0;
}

TEST(PlayOverRun, EndsCleanlyAtItsFrameLimit) {
    const auto& out = play_over_run();
    EXPECT_EQ(out.status, 0) << out.err;
}

// The slot counts down in stage 3 area 2, whose generator sets up the
// drifting object of its boss record: in from the left with its parameter
// byte, at its random speed, shown, and gone once it has left the screen.
TEST(PlayOverRun, TheBossRecordsDriftingObjectCrossesTheScreenAndGoes) {
    const auto& out = play_over_run();
    const uint64_t area2 = out.first_frame(var::stage, 0x0203);
    ASSERT_GT(area2, 0u);
    EXPECT_EQ(out.value_at(kRoutine, area2), entry::sub_063799) << "slot 0 counts down";
    const uint32_t d = object_running(out, entry::sub_077270, area2);
    ASSERT_NE(d, 0u);
    const uint64_t set_up = out.frames_of(d + ob::routine).back();
    EXPECT_EQ(set_up, area2) << "set up by the generator's first pass";
    EXPECT_EQ(out.value_at(d + ob::type, set_up), 57u);
    const int16_t x0 = int16_t(out.value_at(d + ob::world_x, set_up));
    const int v = int16_t(out.value_at(d + ob::world_x, set_up + 1)) - x0;
    EXPECT_GE(v, 13);
    EXPECT_LE(v, 16);
    EXPECT_EQ(x0, 640 - 79 * v) << "coming in to pass x 640 80 steps after its set-up";
    const auto states = out.values_of(d + ob::state);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 2u) << "it was shown";
    const auto flags = out.frames_of(d + ob::flags);
    ASSERT_FALSE(flags.empty());
    const uint64_t gone = flags.back();
    EXPECT_EQ(out.value_at(d + ob::flags, gone) & (1u << object_flag::alive), 0u) << "removed itself";
    EXPECT_GT(int16_t(out.value_at(d + ob::world_x, gone)), 320 * 4) << "past the screen's right edge";
}

// Its going wins the area and ends the play in the generator's next pass;
// the countdown stops at once, far from its end, the slot goes to the
// ranking (no place for a score of 0) and out, and with the play over its
// leaving message is not shown; the game is over and the score-ranking
// screen follows.
TEST(PlayOverRun, ThePlayEndsTheCountdownAtOnceAndTheSlotLeavesWithoutItsMessage) {
    const auto& out = play_over_run();
    const uint64_t area2 = out.first_frame(var::stage, 0x0203);
    const uint32_t d = object_running(out, entry::sub_077270, area2);
    ASSERT_NE(d, 0u);
    const uint64_t gone = out.frames_of(d + ob::flags).back();
    const uint64_t over = first_with_bit(out, var::game_flags, game_flag::play_over);
    EXPECT_EQ(over, gone + 1);
    EXPECT_EQ(first_with_bit(out, var::system_flags, system_flag::area_won), over);

    const uint64_t ranking = out.first_frame(kRoutine, entry::sub_08A3D6);
    EXPECT_EQ(ranking, over + 1) << "the countdown stopped";
    EXPECT_GT(out.value_at(kTimer, over), 600u) << "with more than ten seconds to go";
    EXPECT_EQ(out.first_frame(kRoutine, entry::sub_063818), ranking + 1) << "no ranking place for 0 points";
    for (uint64_t f = ranking; f <= ranking + 10; ++f)
        EXPECT_EQ(out.value_at(kMessageCell, f), 0u) << "no leaving message at frame " << f;
    EXPECT_EQ(first_with_bit(out, var::system_flags, system_flag::game_ended), ranking + 2)
        << "the last slot out ends the game";

    std::vector<uint64_t> states = out.values_of(var::ingame_state);
    states.erase(std::unique(states.begin(), states.end()), states.end());
    const std::vector<uint64_t> game_over = {20, 50, 51, 52, 53, 54, 55, 56, 57, 0};
    EXPECT_NE(std::search(states.begin(), states.end(), game_over.begin(), game_over.end()), states.end());
    EXPECT_EQ(out.value_at(var::game_mode, kFrames) & 0xFF, 12u) << "on to the score-ranking screen";
}

// The area's music is the command after which the sound board raises the
// main processor's sound interrupt; its handler runs and the game goes on.
TEST(PlayOverRun, TheAreasMusicRingsTheSoundInterrupt) {
    const auto& out = play_over_run();
    EXPECT_GT(out.first_frame(hw::sound_command, synthetic::kRaiseCommand), 0u);
    EXPECT_TRUE(std::binary_search(out.entered.begin(), out.entered.end(), entry::int_sound));
}

// ---- the playerless demo ----

// The run endings' settings with four player slots.
std::vector<uint8_t> four_slot_eeprom() {
    return whole_run::settings_eeprom([](uint8_t* record) { record[0x10] = 2; });
}

constexpr uint64_t kDemoFrames = 1500;
using whole_run::kPool64;
constexpr uint16_t kUpperLayersOff = 0x3000;
// Every frame's picture from a little before the area change on.
constexpr uint64_t kDemoPicturesFrom = 1400;

// No script: the attract cycle runs to its first demo with the four-slot
// setting, whose rows have the demos play stage 3 area 2 with no player.
whole_run::options demo_options(int slices) {
    whole_run::options o = whole_run::table_run_options("", kDemoFrames, 500, slices, 180);
    o.eeprom = four_slot_eeprom();
    o.watch = {{var::game_mode, 2},    {var::ingame_state, 1}, {var::stage, 2},        {var::game_flags, 4},
               {var::system_flags, 4}, {var::nbg0_zoom, 2},    {var::layer_control, 2}};
    o.watch_pool(kPool128, {{ob::flags, 2}, {ob::routine, 4}, {ob::world_x, 2}});
    o.watch_pool(kPool64, {{ob::state, 1}, {ob::routine, 4}});
    for (uint64_t f = kDemoPicturesFrom; f <= kDemoFrames; ++f) o.pictures.push_back(f);
    return o;
}

const whole_reach::listed kReachDemo("playerless_demo", [] { return demo_options(1); });

const whole_run::outcome& demo_run() {
    return whole_run::run_once(IRONBELL_PROBE_EXE, "playerless_demo", demo_options(1));
}

TEST(PlayerlessDemoRun, EndsCleanlyAtItsFrameLimit) {
    const auto& out = demo_run();
    EXPECT_EQ(out.status, 0) << out.err;
}

// The demo plays stage 3 area 2 with no slot; the drifting object of its
// boss record crosses and goes, and the area is won; the camera controller
// makes its scripted move (to where it stands), waits 90 frames and asks
// for the area change by zoom, which the in-game flow takes with no slot in
// play or out: the playfield zooms out to half size, area 3 (a placed-object
// area) is set up, and the zoom and the layers come back as they were.
TEST(PlayerlessDemoRun, TheWonAreaChangesByZoomWithNobodyInPlay) {
    const auto& out = demo_run();
    const uint64_t start = out.first_frame(var::stage, 0x0203);
    ASSERT_GT(start, 0u);
    EXPECT_EQ(out.value_at(var::game_mode, start) & 0xFF, 9u) << "the demo";
    EXPECT_EQ(out.value_at(var::game_flags, start) & 0x10F, 1u << game_flag::demo_play) << "no slot plays";

    const uint32_t d = object_running(out, entry::sub_077270, start);
    ASSERT_NE(d, 0u);
    const uint64_t gone = out.frames_of(d + ob::flags).back();
    EXPECT_EQ(out.value_at(d + ob::flags, gone) & (1u << object_flag::alive), 0u);
    const uint64_t won = first_with_bit(out, var::system_flags, system_flag::area_won);
    EXPECT_EQ(won, gone + 1);

    // The camera controller: waiting for the area to be won (4), the move (5),
    // the 90 frames' wait (6), then waiting for the area change (7), after
    // which it frees itself.
    const auto controllers = out.objects_with(kPool64, ob::routine, entry::sub_08595F, start);
    ASSERT_FALSE(controllers.empty());
    const uint32_t controller = controllers.front();
    const auto states = out.values_of(controller + ob::state);
    const auto state_frames = out.frames_of(controller + ob::state);
    ASSERT_EQ(states.size(), state_frames.size());
    std::vector<uint64_t> after_win;
    uint64_t waited = 0, asked = 0;
    for (size_t i = 0; i < states.size(); ++i)
        if (state_frames[i] >= won && (after_win.empty() || after_win.back() != 7)) {
            after_win.push_back(states[i]);
            if (states[i] == 6) waited = state_frames[i];
            if (states[i] == 7) asked = state_frames[i];
        }
    EXPECT_EQ(after_win, (std::vector<uint64_t>{5, 6, 7}));
    EXPECT_EQ(asked, waited + 90);
    EXPECT_EQ(first_with_bit(out, var::system_flags, system_flag::area_change_by_zoom), asked);

    // The in-game flow: the request taken (23), the zoom out (24) by 8 a frame
    // to half size, then area 3 and play (20).
    EXPECT_EQ(out.first_frame(var::ingame_state, flow_state::zoom_change_out), asked + 1);
    std::vector<uint64_t> zooms;
    for (const auto& c : out.changes)
        if (c.address == var::nbg0_zoom && c.frame > asked && c.frame <= asked + 40) zooms.push_back(c.value);
    ASSERT_GE(zooms.size(), 33u);
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(zooms[i], 0x1F8u - 8 * i) << i;
    const uint64_t area3 = out.first_frame(var::stage, 0x0303);
    ASSERT_GT(area3, asked);
    EXPECT_EQ(out.value_at(var::nbg0_zoom, area3 - 1), 0x100u) << "half size";
    EXPECT_EQ(out.value_at(var::ingame_state, area3), flow_state::play);
    EXPECT_EQ(out.value_at(var::game_flags, area3) >> game_flag::placed_objects & 1, 1u)
        << "an area with placed objects";
    EXPECT_EQ(out.value_at(var::nbg0_zoom, area3), 0x200u) << "the zoom back to 1:1";
    EXPECT_EQ(out.value_at(var::layer_control, area3 - 1) & kUpperLayersOff, kUpperLayersOff)
        << "centred mode";
    EXPECT_EQ(out.value_at(var::layer_control, area3) & kUpperLayersOff, 0u) << "the upper layers back on";
    EXPECT_EQ(out.value_at(var::system_flags, area3) >> system_flag::area_won & 1, 0u);
    EXPECT_EQ(out.value_at(var::game_flags, area3) >> game_flag::area_change & 1, 0u);
}

// ---- what the pictures show of a zoomed area change ----

// The field's two colour families, as stage 1's tiles colour them: the
// wall's aubergine (blue over green) and the floor's and skirting's tans
// (red over green over blue). Black, the text's white and the skirting's
// grey seam are neither.
bool wall_colour(uint32_t c) { return (c & 0xFF) > (c >> 8 & 0xFF); }
bool floor_colour(uint32_t c) {
    const uint32_t r = c >> 16, g = c >> 8 & 0xFF, b = c & 0xFF;
    return r > g && g > b;
}

// The share of a picture's pixels that show the field.
double field_share(const picture_text::picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) n += wall_colour(p.at(x, y)) || floor_colour(p.at(x, y));
    return double(n) / (p.width * p.height);
}

// The field's wall band (four tile rows above the skirting) down the
// screen's middle column: its longest run of wall rows, the first of the
// longest when two are as long (a field at half size shows the map's band
// twice, 128 rows apart).
struct band {
    int top = -1, height = 0;
};
band wall_rows(const picture_text::picture& p) {
    band best, run;
    for (int y = 0; y < p.height; ++y) {
        if (!wall_colour(p.at(p.width / 2, y))) {
            run = {};
            continue;
        }
        if (run.height++ == 0) run.top = y;
        if (run.height > best.height) best = run;
    }
    return best;
}
int wall_band(const picture_text::picture& p) { return wall_rows(p).height; }

// The screen's centre row, about which the centred layer mode zooms the field.
constexpr int kCentreRow = 112;

// The wall band's top row at zoom word `zoom`, for a field whose band starts
// at row `top` at 1:1, when the field is zoomed about the screen's centre.
double centred_top(int top, uint64_t zoom) { return kCentreRow + (top - kCentreRow) * double(zoom) / 0x200; }

// From `from` to `to`, the frames whose wall band does not start within a
// row of where zooming about the screen's centre puts it (`top` at 1:1), by
// the zoom word the frame before left.
std::string off_centre(const whole_run::outcome& out, uint64_t from, uint64_t to, int top) {
    std::string bad;
    for (uint64_t f = from; f <= to; ++f) {
        const auto it = out.pictures.find(f);
        if (it == out.pictures.end()) continue;  // field_at_zoom reports it
        const double want = centred_top(top, out.value_at(var::nbg0_zoom, f - 1));
        const int seen = wall_rows(it->second).top;
        if (std::abs(seen - want) > 1.0)
            bad += " " + std::to_string(f) + " (wall from row " + std::to_string(seen) + " for " +
                   std::to_string(want) + ")";
    }
    return bad;
}

// From `from` to `to`, each picture shows the field over the whole screen
// (the text layer's lines aside), at the size the zoom word gives: a picture
// shows the video registers as the frame before left them, and at 1:1
// (0x200) the wall band is `full` rows high. Returns the frames that fail.
std::string field_at_zoom(const whole_run::outcome& out, uint64_t from, uint64_t to, int full) {
    std::string bad;
    for (uint64_t f = from; f <= to; ++f) {
        const auto it = out.pictures.find(f);
        if (it == out.pictures.end()) {
            bad += " " + std::to_string(f) + " (no picture)";
            continue;
        }
        const double share = field_share(it->second);
        const int band = wall_band(it->second);
        const double size = full * double(out.value_at(var::nbg0_zoom, f - 1)) / 0x200;
        if (share < 0.95 || std::abs(band - size) > 1.0)
            bad += " " + std::to_string(f) + " (field " + std::to_string(int(share * 100)) + "%, wall " +
                   std::to_string(band) + " rows for " + std::to_string(size) + ")";
    }
    return bad;
}

// What a person sees of the area change by zoom: the field at 1:1 up to the
// request; then the same field shrinking about the screen's centre step by
// step with the zoom word, never a black screen, down to half size; then
// area 3's field at 1:1 again to the run's end.
TEST(PlayerlessDemoRun, ThePictureShowsTheFieldShrinkToHalfSizeThenArea3AtFullSize) {
    const auto& out = demo_run();
    ASSERT_EQ(out.pictures.size(), kDemoFrames - kDemoPicturesFrom + 1);
    const uint64_t asked = first_with_bit(out, var::system_flags, system_flag::area_change_by_zoom);
    const uint64_t area3 = out.first_frame(var::stage, 0x0303);
    ASSERT_GT(asked, kDemoPicturesFrom);
    ASSERT_GT(area3, asked);
    const int full = wall_band(out.pictures.at(asked));
    EXPECT_GE(full, 48) << "the wall at 1:1";
    EXPECT_EQ(field_at_zoom(out, kDemoPicturesFrom, kDemoFrames, full), "");
    EXPECT_EQ(off_centre(out, kDemoPicturesFrom, kDemoFrames, wall_rows(out.pictures.at(asked)).top), "");
    EXPECT_EQ(wall_band(out.pictures.at(area3)), full / 2) << "the last zoomed picture: half size";
    EXPECT_EQ(wall_band(out.pictures.at(area3 + 1)), full) << "area 3 at 1:1";
}

// ---- the area change by terrain ----

// The playerless demo again, with the area change by terrain asked for while
// stage 3 area 2 plays: system_flags bit 9 (system_flags' second byte is 0 then),
// which no translated routine raises and no ROM table names.
constexpr uint64_t kTerrainPoke = 1300, kTerrainFrames = 1360;

whole_run::options terrain_options(int slices) {
    whole_run::options o = demo_options(slices);
    o.frames = kTerrainFrames;
    o.every = 340;
    o.script = play_script::poke(kTerrainPoke, var::system_flags + 1, 0x02);
    o.watch.push_back({var::nbg1_zoom, 2});
    o.pictures.clear();
    for (uint64_t f = kTerrainPoke; f <= kTerrainFrames; ++f) o.pictures.push_back(f);
    return o;
}

const whole_reach::listed kReachTerrain("playerless_demo_terrain", [] { return terrain_options(1); });

const whole_run::outcome& terrain_run() {
    return whole_run::run_once(IRONBELL_PROBE_EXE, "playerless_demo_terrain", terrain_options(1));
}

// A poke lands at the end of the frame after its own; the request is taken
// in the frame after that: the area goes on to 3 (not one with placed
// objects), and the playfield zooms out to half size with the layers in the
// centred mode (upper layers off); it zooms back in by 8 a frame, and once
// at 1:1 play goes on with the upper layers on again. (The scroll words the
// zoom back un-centres are written from the cameras again before the frame
// ends, so the run sees no trace of it.)
TEST(PlayerlessDemoTerrainRun, TheAreaChangesByTerrainAndThePlayfieldZoomsOutAndBack) {
    const auto& out = terrain_run();
    EXPECT_EQ(out.status, 0) << out.err;
    const uint64_t raised = kTerrainPoke + 1, taken = raised + 1;
    ASSERT_EQ(out.value_at(var::stage, raised), 0x0203u);
    EXPECT_EQ(out.value_at(var::ingame_state, raised), flow_state::play);
    EXPECT_EQ(out.value_at(var::system_flags, raised) >> system_flag::area_change_by_terrain & 1, 1u);
    EXPECT_EQ(out.value_at(var::system_flags, taken) >> system_flag::area_change_by_terrain & 1, 0u)
        << "taken";
    EXPECT_EQ(out.value_at(var::stage, taken), 0x0303u);
    EXPECT_EQ(out.value_at(var::ingame_state, taken), flow_state::terrain_zoom_in);
    EXPECT_EQ(out.value_at(var::game_flags, taken) >> game_flag::placed_objects & 1, 0u);
    EXPECT_EQ(out.value_at(var::nbg0_zoom, taken), 0x100u) << "half size";
    EXPECT_EQ(out.value_at(var::nbg1_zoom, taken), 0x100u);
    EXPECT_EQ(out.value_at(var::layer_control, taken) & kUpperLayersOff, kUpperLayersOff) << "centred mode";

    std::vector<uint64_t> zooms;
    for (const auto& c : out.changes)
        if (c.address == var::nbg0_zoom && c.frame > taken) zooms.push_back(c.value);
    ASSERT_EQ(zooms.size(), 32u);
    for (size_t i = 0; i < zooms.size(); ++i) EXPECT_EQ(zooms[i], 0x108u + 8 * i) << i;

    uint64_t back = 0;
    for (const auto& c : out.changes)
        if (c.address == var::ingame_state && c.frame > taken && c.value == flow_state::play)
            back = back ? back : c.frame;
    ASSERT_GT(back, taken);
    EXPECT_EQ(back, taken + 33) << "one frame after the zoom reached 1:1";
    EXPECT_EQ(out.value_at(var::nbg0_zoom, back), 0x200u);
    EXPECT_EQ(out.value_at(var::nbg1_zoom, back), 0x200u);
    EXPECT_EQ(out.value_at(var::layer_control, back) & kUpperLayersOff, 0u) << "the upper layers back on";
    EXPECT_TRUE(std::binary_search(out.entered.begin(), out.entered.end(), entry::sub_08865E));
}

// The same seen: the field at half size from the frame after the request is
// taken, growing back step by step to 1:1, then area 3's field at 1:1, with
// the text layer's lines over it; never a black screen.
//
// Where it stands: the centred mode scrolls NBG0 and NBG1 by the screen's
// centre (160, 112) more than the cameras and sets the centre words to it,
// so that the field zooms about the screen's centre, as the area change by
// zoom shows. Here two camera controllers run through the zoom: area 2's,
// still following (the poke asks for the change while it does), and area
// 3's, which the change by terrain sets up before it zooms back in; each
// applies the cameras every frame, which writes the plain scroll words over
// the centred ones. The centre words stay, so the field zooms about its 1:1
// top-left corner, drawn at the screen's centre: its wall band starts at
// the centre row and grows downwards; once the zoom is back at 1:1 the
// field stands 112 rows too low (and 160 columns too far right) for one
// picture, until leaving the centred mode clears the centre words.
TEST(PlayerlessDemoTerrainRun, ThePictureShowsTheFieldAtHalfSizeGrowBackTo1To1) {
    const auto& out = terrain_run();
    ASSERT_EQ(out.pictures.size(), kTerrainFrames - kTerrainPoke + 1);
    const uint64_t taken = kTerrainPoke + 2, back = taken + 33;
    const int full = wall_band(out.pictures.at(kTerrainPoke));
    EXPECT_GE(full, 48) << "the wall at 1:1";
    EXPECT_EQ(field_at_zoom(out, kTerrainPoke, kTerrainFrames, full), "");
    EXPECT_EQ(wall_band(out.pictures.at(taken + 1)), full / 2) << "half size";
    EXPECT_EQ(wall_band(out.pictures.at(kTerrainFrames)), full) << "back at 1:1";

    const int top = wall_rows(out.pictures.at(kTerrainPoke)).top;
    for (uint64_t f = taken + 1; f <= back; ++f) {
        const double want = kCentreRow + top * double(out.value_at(var::nbg0_zoom, f - 1)) / 0x200;
        EXPECT_NEAR(wall_rows(out.pictures.at(f)).top, want, 1.0) << "frame " << f;
    }
    EXPECT_EQ(wall_rows(out.pictures.at(back)).top, kCentreRow + top) << "1:1, still below the centre";
    EXPECT_EQ(wall_rows(out.pictures.at(back + 1)).top, top) << "the centred mode left";
}

constexpr const char* kDemoExpected = R"(
500 3249CA392406FFE5 F6F0E034E9BD504C CA0AE380765C7E77 6D81F6DC9241367F B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 5C51232E55068056 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 5ADB0834E9BF7DF1 1D2BAD43E0A0510B 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 0293DE5302046D18
1000 ADB6F3FF46106F45 0B61D451BBB04D77 FA0118673D813530 FD93F9B8FF9FAA42 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E395EB9CD2375722 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 7F8D073526960BF5 1D2BAD43E0A0510B 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 E5D21703F8F996EE
1500 E3627CD9DC1065E5 0A5BDDD54D16A91B 0BE343AE96E06748 76D29532AFB578FC B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 69E23150B4AF90F2 B93A0C83CE3B6325 B93A0C83CE3B6325 FDDD8011BAD0409B BD6B8FF8F3577646 1D2BAD43E0A0510B 9D3D0D0AB21F51BD B93A0C83CE3B6325 88D12F3BA2D5C9F9 B93A0C83CE3B6325 B93A0C83CE3B6325 53F295FD9D188486
)";
constexpr whole_run::scenery kDemoScenery{.cuts = 1, .layers = whole_run::kNbg0};

TEST(PlayerlessDemoRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    EXPECT_EQ(
        whole_run::slicing_mismatches(
            kDemoExpected, kDemoScenery, demo_run(),
            [&](int slices) { return whole_run::runner(IRONBELL_PROBE_EXE).run(demo_options(slices)); }),
        "");
}

constexpr const char* kExpected = R"(
300 AD0C71A590E3303D 68AD1C27971EE12B C17CB48DFA40F8B9 18E65446C2ADD658 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 F7D8F77A1F530890 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 F6E159AC47E6C70A 93465C964A3129A6 B2FC4EAB2E2E7A04 B93A0C83CE3B6325 CB595B25BDE3CEE9 B93A0C83CE3B6325 B93A0C83CE3B6325 1E33756C6A551E62
600 5E617C1E296B21D5 28D9C29D9CC79012 8E61C02A41F07502 FDD21D3E61551797 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 394FC55797E8E72F B93A0C83CE3B6325 B93A0C83CE3B6325 C3259F32E1111C5F 58FEAE1B41A0CA99 2E9E99DF09DA55CE 58EA8918C9431E88 B93A0C83CE3B6325 BFCD2F991344B81B B93A0C83CE3B6325 B93A0C83CE3B6325 110335D87B8EDA74
900 BDB0A99AE389D0ED 4EEBB654B11F6272 517A4D36498A2343 8A46700B6FD53340 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 F2EE89EA0A6EB255 B93A0C83CE3B6325 B93A0C83CE3B6325 C3259F32E1111C5F 48525F3E79DF3791 2E9E99DF09DA55CE 9DBB0DDE5FA1CCBD B93A0C83CE3B6325 BFCD2F991344B81B B93A0C83CE3B6325 B93A0C83CE3B6325 7D425FF3A49DEF98
)";
constexpr whole_run::scenery kScenery{.cuts = 1, .layers = whole_run::kNbg0};

TEST(PlayOverRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    EXPECT_EQ(
        whole_run::slicing_mismatches(
            kExpected, kScenery, play_over_run(),
            [&](int slices) { return whole_run::runner(IRONBELL_PROBE_EXE).run(play_over_options(slices)); }),
        "");
}

constexpr const char* kTerrainExpected = R"(
340 3B3F40107A7AB28D EEA77859DACC6C66 71F6B81756A60EC7 E82516C45B4E665D B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 4F0232C92FD763DD B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 9CFCB95490830184 1D2BAD43E0A0510B 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 81308560BC798576
680 428E655202765285 A0A95DDF94FB02B9 0A8B3094B94D7EE7 453363FE476533E7 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E395EB9CD2375722 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 2440E90C1C2E386F 1D2BAD43E0A0510B 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 F598D1AD3D68A01B
1020 ADB6F3FF46106F45 4148234118835701 B2A6808CA14E784B FD93F9B8FF9FAA42 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E395EB9CD2375722 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 41CF47E4E02AD34F 1D2BAD43E0A0510B 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 E5D21703F8F996EE
1360 F3C4E2307A936D05 4C74E83A2521AD66 8B2F05B602091B02 FB26D4250E843325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 A19C89385D2D6650 B93A0C83CE3B6325 B93A0C83CE3B6325 4C5D1930D8DB04E2 52C64DDDEA08FEEE 1D2BAD43E0A0510B 9D3D0D0AB21F51BD B93A0C83CE3B6325 88D12F3BA2D5C9F9 B93A0C83CE3B6325 B93A0C83CE3B6325 827FBC824AE64FE1
)";
constexpr whole_run::scenery kTerrainScenery{.cuts = 1, .layers = whole_run::kNbg0};

TEST(PlayerlessDemoTerrainRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    EXPECT_EQ(
        whole_run::slicing_mismatches(
            kTerrainExpected, kTerrainScenery, terrain_run(),
            [&](int slices) { return whole_run::runner(IRONBELL_PROBE_EXE).run(terrain_options(slices)); }),
        "");
}

}  // namespace
