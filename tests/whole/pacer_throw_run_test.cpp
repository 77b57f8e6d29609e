// A one-player game on the synthetic ROM set in stage 1 area 1, where the
// player walks up from the start line towards the top of the playfield and
// waits there: the pacer, walking its segment on the far edge of the floor
// above towards the player, finds the player ahead of it in its throwing
// probe, winds up and throws an object that flies out at the player's depth
// and into the player, who loses the throw's strength. A second run stands
// the player behind the pacer, in the same band: the pacer paces until it
// walks back and faces the player, and throws only at it; once the player
// steps out of the band it paces again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/engine/object.h"
#include "game/engine/states.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "game/routines.h"
#include "game/engine/tables.h"
#include "tests/support/figure_depth.h"
#include "tests/support/picture_text.h"
#include "tests/support/play_script.h"
#include "tests/support/synthetic_rom.h"
#include "tests/support/whole_run.h"
#include "tests/whole/reach_runs.h"

namespace {

namespace ob = object_record;

constexpr uint32_t kPlayerX = var::player_records + ob::world_x, kPlayerY = var::player_records + ob::world_y,
                   kPlayerEnergy = var::player_records + ob::energy;
// The 128-byte objects and the 64-byte objects; of each, the fields the
// checks follow.
using whole_run::kPool128;
using whole_run::kPool64;

constexpr uint64_t kFrames = 900;
constexpr uint64_t kWalkUp = 700;  // 25 frames up at 8 units a frame: from 600 to 400
// sub_07A3DA thrown; the thrown object's routine
constexpr uint16_t kPacerY = 320, kPacerEnergy = 24;
constexpr uint8_t kThrowStates[] = {15, 16, 17, 18};
constexpr uint64_t kWindup = 16;  // frames of the throw's wind-up
constexpr int16_t kStep = 6, kOffsetX = 64, kOffsetY = 104;
constexpr uint16_t kStrength = 6;  // energy a thrown object takes

// Coins, start, the character taken, the stage's first button; then, in
// area 1, a walk up from the start line into the pacer's throwing probe,
// where the player stands.
std::string script() {
    return play_script::coin_and_start() + "500 press button1\n" + std::to_string(kWalkUp) +
           " press up1 25\n";
}

// The run with one time slice keeps a picture of every frame from the end
// of the walk up: the throw and its flight.
constexpr uint64_t kPicturesFrom = kWalkUp + 25;
whole_run::options throw_options(int slices) {
    whole_run::options o = whole_run::table_run_options(script(), kFrames, 300, slices, 240);
    o.watch = {{kPlayerX, 2},
               {kPlayerY, 2},
               {kPlayerEnergy, 2},
               {var::free_stack_64, 2},
               {var::player_records + ob::screen_x, 2},
               {var::player_records + ob::screen_y, 2}};
    o.watch_pool(kPool128,
                 {{ob::flags, 2}, {ob::state, 2}, {ob::world_x, 2}, {ob::world_y, 2}, {ob::energy, 2}});
    o.watch_pool(kPool64, {{ob::routine, 4},
                           {ob::owner, 2},
                           {ob::world_x, 2},
                           {ob::world_y, 2},
                           {ob::screen_x, 2},
                           {ob::screen_y, 2},
                           {ob::frame, 4}});
    if (slices == 1)
        for (uint64_t f = kPicturesFrom; f < kFrames; ++f) o.pictures.push_back(f);
    return o;
}

const whole_run::outcome& throw_run() {
    return whole_run::run_once(IRONBELL_PROBE_EXE, "pacer_throw", throw_options(1));
}
const whole_reach::listed kReach("pacer_throw", [] { return throw_options(1); });

// The pacer: the 128-byte object whose type byte turned to 0 with the
// pacer's energy on its segment's floor. 0 when none did.
uint32_t pacer(const whole_run::outcome& out) {
    for (const auto& c : out.pool_changes(kPool128, ob::state, 600)) {
        const uint32_t o = c.address - ob::state;
        if ((c.value >> 8) == 0 && out.value_at(o + ob::energy, c.frame) == kPacerEnergy &&
            out.value_at(o + ob::world_y, c.frame) == kPacerY)
            return o;
    }
    return 0;
}

// The first 64-byte object given the thrown object's routine, and when.
struct thrown {
    uint32_t object = 0;
    uint64_t frame = 0;
};
thrown first_thrown(const whole_run::outcome& out) {
    for (const auto& c : out.pool_changes(kPool64, ob::routine))
        if (c.value == entry::sub_07A3DA) return {c.address - ob::routine, c.frame};
    return {};
}

// The colours the pictures show for the solid pens of outline `o` (the
// stage's palette, by colour number), and in `solid` how many pixels of it
// are solid. Empty when its colours lie outside the stage's palette.
std::set<uint32_t> pen_colours(const synthetic::rom_builder& rom, const figure_depth::outline& o,
                               int& solid) {
    const uint32_t block = rom.program32(rom::stage_palettes);
    const uint32_t first = rom.program16(block) / 2, count = rom.program16(block + 2);
    std::set<uint32_t> colours;
    solid = 0;
    const uint32_t group = o.colour & 0xFFF0u;
    if (group < first || group + 16 > first + count) return colours;
    for (uint8_t pen : o.px)
        if (pen) {
            ++solid;
            colours.insert(picture_text::colour_of(rom.program16(block + 4 + 2 * (group + pen - first))));
        }
    return colours;
}

TEST(PacerThrowRun, EndsCleanlyAtItsFrameLimit) {
    const auto& out = throw_run();
    EXPECT_EQ(out.status, 0) << out.err;
}

// Only the player who has walked up comes into the probe: the pacer,
// walking the far edge above, throws once the player stands at 400 (the throw
// states 15 to 18 in turn: its wind-up, and the object leaving on the
// throw's frame 1).
TEST(PacerThrowRun, ThePacerThrowsOnceThePlayerHasWalkedUp) {
    const auto& out = throw_run();
    const uint32_t o = pacer(out);
    ASSERT_NE(o, 0u);
    const uint64_t up = out.first_frame(kPlayerY, 400);
    ASSERT_GT(up, kWalkUp);
    EXPECT_EQ(out.value_at(kPlayerY, kWalkUp), 600u);

    std::vector<uint64_t> at;
    for (uint8_t state : kThrowStates) {
        const uint64_t f = out.first_frame(o + ob::state, state, at.empty() ? 0 : at.back());
        ASSERT_NE(f, 0u) << "state " << int(state);
        at.push_back(f);
    }
    EXPECT_GT(at[0], up) << "no throw before the player stands in the probe";
    EXPECT_EQ(at[1], at[0] + 1);
    EXPECT_EQ(at[2], at[1] + kWindup - 1);  // counted down from the frame it starts
    EXPECT_GT(at[3], at[2]);
    // It stood still from the wind-up on.
    const uint64_t x = out.value_at(o + ob::world_x, at[0]);
    EXPECT_EQ(out.value_at(o + ob::world_x, at[3]), x);
    EXPECT_EQ(out.value_at(o + ob::world_y, at[3]), kPacerY);

    // The object leaves in the frame of state 18, its routine the thrown
    // object's, its owner the pacer, 16 pixels ahead of it (mirrored: to the
    // right, where it walked) at the player's depth.
    const thrown t = first_thrown(out);
    ASSERT_NE(t.object, 0u);
    EXPECT_EQ(t.frame, at[3]);
    EXPECT_EQ(out.value_at(t.object + ob::owner, t.frame), o & 0xFFFF);
    EXPECT_EQ(out.value_at(t.object + ob::world_x, t.frame), x + kOffsetX + kStep);
    EXPECT_EQ(out.value_at(t.object + ob::world_y, t.frame), uint16_t(kPacerY + kOffsetY));
}

// The object flies straight at 6 units a frame towards the player, and in
// the frame it reaches the player's body the player loses the throw's
// strength and the object goes back to its pool.
TEST(PacerThrowRun, TheThrownObjectFliesIntoThePlayerAndIsGone) {
    const auto& out = throw_run();
    const thrown t = first_thrown(out);
    ASSERT_NE(t.object, 0u);
    // Its flight: the x it takes frame after frame until it stops (the pool
    // hands the same object to later throws).
    std::vector<whole_run::change> xs;
    for (const auto& c : out.changes)
        if (c.address == t.object + ob::world_x && c.frame >= t.frame &&
            (xs.empty() || c.frame == xs.back().frame + 1))
            xs.push_back(c);
    ASSERT_GE(xs.size(), 3u);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_EQ(xs[i].value, xs[i - 1].value + kStep);
    const uint64_t hit = xs.back().frame;
    EXPECT_EQ(out.value_at(t.object + ob::world_y, hit), out.value_at(t.object + ob::world_y, t.frame))
        << "straight on";
    // The player's energy, unchanged while it flies, falls by the strength in
    // the frame it hits; the object moves no more and the pool has one free
    // object more than the frame before.
    EXPECT_EQ(out.value_at(kPlayerEnergy, hit - 1), out.value_at(kPlayerEnergy, t.frame - 1));
    EXPECT_EQ(out.value_at(kPlayerEnergy, hit), out.value_at(kPlayerEnergy, hit - 1) - kStrength);
    EXPECT_EQ(out.value_at(var::free_stack_64, hit), out.value_at(var::free_stack_64, hit - 1) + 1);
    EXPECT_LT(xs.back().value, out.value_at(kPlayerX, hit)) << "it met the player from the pacer's side";
    EXPECT_GT(hit, t.frame);
    EXPECT_LT(hit, kFrames);
}

// What hurts the player is there to see: in the picture of every frame of
// its flight (as listed two frames before), the thrown object's own
// pixels, the colours of its frame's pens, show where it stands, most of
// its picture; and in the picture of the frame it hits, most of them lie on
// the player's figure (24 x 40 pixels standing on its screen place).
TEST(PacerThrowRun, TheThrownObjectShowsInItsFlightAndOnThePlayerItHits) {
    const auto& out = throw_run();
    const auto& rom = synthetic::synthetic_set();
    const thrown t = first_thrown(out);
    ASSERT_NE(t.object, 0u);
    ASSERT_GT(t.frame, kPicturesFrom);
    uint64_t hit = 0;
    for (uint64_t g = t.frame; g < kFrames && !hit; ++g)
        if (out.value_at(kPlayerEnergy, g) < out.value_at(kPlayerEnergy, g - 1)) hit = g;
    ASSERT_NE(hit, 0u) << "the throw hit";
    ASSERT_LT(hit + 2, kFrames);
    ASSERT_EQ(out.pictures.size(), size_t(kFrames - kPicturesFrom));
    for (uint64_t g = t.frame; g <= hit; ++g) {
        SCOPED_TRACE("listed in frame " + std::to_string(g));
        figure_depth::outline o;
        ASSERT_TRUE(figure_depth::decode_frame(rom, uint32_t(out.value_at(t.object + ob::frame, g)), o));
        int solid = 0;
        const std::set<uint32_t> colours = pen_colours(rom, o, solid);
        ASSERT_GT(solid, 40);
        const int sx = int16_t(out.value_at(t.object + ob::screen_x, g));
        const int sy = int16_t(out.value_at(t.object + ob::screen_y, g));
        const int x0 = sx - o.width / 2 - 1, x1 = sx + o.width / 2 + 1;
        const int y0 = sy + o.bottom - o.height, y1 = sy + o.bottom + 1;
        const int px = int16_t(out.value_at(var::player_records + ob::screen_x, g));
        const int py = int16_t(out.value_at(var::player_records + ob::screen_y, g));
        const auto& p = out.pictures.at(g + 2);
        int where = 0, all = 0, on_player = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                if (!colours.count(p.at(x, y))) continue;
                ++all;
                where += x >= x0 && x <= x1 && y >= y0 && y <= y1;
                on_player += x >= px - 12 && x < px + 12 && y >= py - 40 && y < py;
            }
        EXPECT_GE(2 * where, solid) << where << " of its " << solid << " pixels where it stands at (" << sx
                                    << ", " << sy << ")";
        EXPECT_EQ(where, all) << "its colours elsewhere";
        if (g == hit) {
            EXPECT_GE(2 * on_player, all)
                << on_player << " of its " << all << " pixels on the player at (" << px << ", " << py << ")";
        }
    }
}

// Throws at the far edge of the floor, where the pacer does not throw: the
// player walks up to the floor's top edge, and the stalker comes to stand
// beside it, 37 pixels to its right. No input brings the stalker behind the
// player (it walks as fast as the player and keeps to its stand on the
// player's right), so the run places it there, 40 pixels left of the
// player, who faces right: it walks on through the player towards its
// stand, 2 pixels a frame, and button 1 grabs it as it comes into the grab's
// reach (its middle 10 to 34 pixels ahead of the player's, side by side),
// and button 1 again throws it. The grab's probe looks 3 frames after the
// press: a press 24 frames after the placing takes it 12 pixels ahead, just
// come out of the player; one 28 frames after, 20 pixels ahead, at the
// length of the player's arms. The burst shows on the skeleton wherever it
// is held, not in the air beside it. Pressed sooner, button 1 finds the
// skeleton inside the player's front (4 pixels ahead) or behind it (14
// pixels behind): no grab, a punch.
constexpr uint64_t kPlace = 800, kAfterGrab = 78;
constexpr int kPlacedAt = -40;  // pixels right of the player
constexpr uint32_t kStalker = kPool128.object(121), kStalkerX = kStalker + ob::world_x;
struct grab_run {
    const char* name;
    int at;      // the skeleton's middle, in pixels ahead of the player's, as the probe looks
    bool again;  // button 1 pressed again 16 frames later
    uint64_t grab() const { return kPlace + uint64_t((at - kPlacedAt) / 2 - 2); }
    uint64_t first_picture() const { return grab() + 36; }
    uint64_t last_picture() const { return grab() + 46; }
};
constexpr grab_run kNear{"pacer_throw_near", 12, true}, kFar{"pacer_throw_far", 20, true},
    kInside{"pacer_throw_inside", 4, false}, kBehind{"pacer_throw_behind", -14, true};
whole_run::options grab_options(const grab_run& g) {
    constexpr uint32_t pr = var::player_records;
    // 40 pixels left of the player, who stands at 640.
    const uint16_t x = uint16_t(640 + 4 * kPlacedAt);
    whole_run::options o = whole_run::run_options(
        play_script::coin_and_start() + "500 press button1\n700 press up1 40\n" +
            play_script::poke(kPlace, kStalkerX, uint8_t(x)) +
            play_script::poke(kPlace, kStalkerX + 1, x >> 8) + play_script::at(g.grab(), "press button1 2") +
            (g.again ? play_script::at(g.grab() + 16, "press button1 2") : ""),
        g.grab() + kAfterGrab, 300, 1, 240);
    o.watch = {{pr + ob::state, 1},   {pr + ob::flags, 2},    {pr + player_record::held_object, 4},
               {pr + ob::world_x, 2}, {pr + ob::screen_x, 2}, {pr + ob::screen_y, 2}};
    o.watch_pool(kPool128, {{ob::world_x, 2}, {ob::screen_x, 2}, {ob::screen_y, 2}, {ob::energy, 2}});
    for (uint64_t f = g.first_picture(); f <= g.last_picture(); ++f) o.pictures.push_back(f);
    return o;
}
const whole_reach::listed kNearReach(kNear.name, [] { return grab_options(kNear); });
const whole_reach::listed kFarReach(kFar.name, [] { return grab_options(kFar); });
const whole_reach::listed kInsideReach(kInside.name, [] { return grab_options(kInside); });
const whole_reach::listed kBehindReach(kBehind.name, [] { return grab_options(kBehind); });

// The skeleton's middle against the player's, in pixels, at the end of
// `frame`.
int stalker_offset(const whole_run::outcome& out, uint64_t frame) {
    constexpr uint32_t pr = var::player_records;
    return (int(int16_t(out.value_at(kStalkerX, frame))) -
            int(int16_t(out.value_at(pr + ob::world_x, frame)))) /
           4;
}

// The grab and the throw of a grab run; the held skeleton's middle against
// the player's, in pixels, as it was grabbed.
struct grabbed {
    uint32_t held = 0;
    uint64_t thrown = 0;
    int offset = 0;
};
grabbed grab_and_throw(const whole_run::outcome& out, const grab_run& g) {
    constexpr uint32_t pr = var::player_records;
    EXPECT_EQ(out.value_at(pr + ob::world_x, kPlace), 640u)
        << "the player stands at 640, where the placing counts from";
    const uint64_t grab = out.first_frame(pr + ob::state, player_state::grab_hold, g.grab());
    EXPECT_NE(grab, 0u) << "button 1 grabbed the skeleton";
    if (grab == 0) return {};
    const uint32_t held = uint32_t(out.value_at(pr + player_record::held_object, grab));
    EXPECT_EQ(held, kStalker);
    EXPECT_EQ(out.value_at(pr + ob::flags, grab) & (1u << object_flag::mirror_x), 1u << object_flag::mirror_x)
        << "facing right";
    const int offset = stalker_offset(out, grab);
    const uint64_t thrown = out.first_frame(pr + ob::state, player_state::throw_follow, grab);
    EXPECT_GT(thrown, grab);
    EXPECT_LT(thrown + 4, g.first_picture()) << "the burst shows from the frames after the throw";
    EXPECT_GT(thrown + 16, g.last_picture()) << "and lives 16 frames";
    return {held, thrown, offset};
}

// A grab run's throw, at either end of the skeleton's way into reach: the
// grab (the held skeleton's middle against the player's, in pixels, from
// `least` to `most`), and the throw's burst over the skeleton in the run's
// pictures (figure_depth::burst_over), in at least 10 of them.
struct grab_side {
    const grab_run* run;
    int least, most;
    const char* where;
};
const grab_side kGrabSides[] = {
    {&kNear, 10, 13, "just come out of the player, their figures side by side"},
    {&kFar, 18, 21, "at arm's length, the player's hand on its ribs"},
};

TEST(PacerThrowRun, TheThrowsBurstShowsOnTheSkeletonWhereverItIsHeld) {
    for (const grab_side& s : kGrabSides) {
        const grab_run& g = *s.run;
        const auto& out = whole_run::run_once(IRONBELL_PROBE_EXE, g.name, grab_options(g));
        ASSERT_EQ(out.status, 0) << g.name << ": " << out.err;
        const grabbed t = grab_and_throw(out, g);
        ASSERT_NE(t.held, 0u) << g.name;
        EXPECT_GE(t.offset, s.least) << g.name << ": held " << s.where;
        EXPECT_LE(t.offset, s.most) << g.name << ": held " << s.where;
        ASSERT_EQ(out.pictures.size(), size_t(g.last_picture() - g.first_picture() + 1)) << g.name;
        const figure_depth::burst_seen seen = figure_depth::burst_over(out, t.held, 0, UINT64_MAX);
        EXPECT_GE(seen.pictures, 10) << g.name << ": pictures that show the burst";
        EXPECT_EQ(seen.faults, "") << g.name;
    }
}

// Pressed sooner, button 1 finds the skeleton too near for the grab: inside
// the player's front, its middle 4 pixels ahead, the press punches, and the
// punch lands as the skeleton, walking on, comes out in front of the player
// (10 pixels ahead or more); 14 pixels behind the player, the punch lands
// nothing (the skeleton is still behind as it strikes), and a second press
// grabs it on its way, in front of the player, side by side.
TEST(PacerThrowRun, ASkeletonInsideOrBehindThePlayerIsNotGrabbed) {
    constexpr uint32_t pr = var::player_records;
    for (const grab_run* g : {&kInside, &kBehind}) {
        const auto& out = whole_run::run_once(IRONBELL_PROBE_EXE, g->name, grab_options(*g));
        ASSERT_EQ(out.status, 0) << g->name << ": " << out.err;
        EXPECT_EQ(out.value_at(pr + ob::world_x, kPlace), 640u) << g->name;
        const uint64_t second = g->grab() + 16;
        const uint64_t strike = out.first_frame(pr + ob::state, player_state::attack, g->grab());
        ASSERT_GT(strike, 0u) << g->name << ": button 1 strikes";
        EXPECT_LT(strike, g->grab() + 4) << g->name;
        EXPECT_EQ(stalker_offset(out, strike), g->at) << g->name << ": where the probe found it";
        const uint64_t grab = out.first_frame(pr + ob::state, player_state::grab_hold, g->grab());
        std::vector<uint64_t> blows;
        for (const auto& c : out.changes_in(kStalker + ob::energy, g->grab(), second))
            if (c.value < out.value_at(kStalker + ob::energy, c.frame - 1)) blows.push_back(c.frame);
        if (!g->again) {
            EXPECT_EQ(grab, 0u) << g->name << ": no grab";
            ASSERT_EQ(blows.size(), 1u) << g->name << ": the punch lands";
            EXPECT_GE(stalker_offset(out, blows[0]), 10)
                << g->name << ": in front of the player, come out of it";
            continue;
        }
        EXPECT_EQ(blows.size(), 0u) << g->name << ": the punch lands nothing";
        ASSERT_GT(grab, second) << g->name << ": no grab before the second press";
        EXPECT_EQ(out.value_at(pr + player_record::held_object, grab), kStalker) << g->name;
        EXPECT_GE(stalker_offset(out, grab), 10) << g->name << ": grabbed in front, side by side";
        EXPECT_LE(stalker_offset(out, grab), 21) << g->name << ": within the player's arms";
    }
}

// A player behind the pacer, in the band it throws along: the player joins,
// walks up to the floor's top edge and steps back down 20 pixels (to world
// y 400, 80 units below the pacer's line), 37 pixels right of the pacer,
// which turned back just short of it at the top edge and walks away from
// it, facing left. The pacer throws only the way it faces, at a player
// ahead of it; from behind, the player sees it pace to and fro until it
// walks back and turns to face it. Later the player steps down out of the
// band, and the pacer paces again. Where the pacer walks is its random
// choice (each decision draws from the board's generator, which every
// enemy's draws step on: the stalker's pauses, when it had them, left it
// walking right past the player to leave it behind on its left), so the
// checks read which side of the pacer the player stands.
constexpr uint64_t kBehindRunFrames = 1400, kInPlace = 542, kStepOut = 1000;
constexpr uint16_t kBandY = 400;
// A player's body reaches 48 units either side of its y: the throw's probe
// finds it from 40 to 167 units below the pacer's line.
constexpr int kBandBottom = 168;
constexpr uint64_t kBehindPicturesFrom = kInPlace + 3, kBehindPicturesTo = 1200;
whole_run::options behind_options() {
    whole_run::options o = whole_run::run_options(
        "60 press coin1\n90 press button1 2\n140 press button1\n400 hold up1\n520 release up1\n"
        "530 press down1 10\n" +
            play_script::at(kStepOut, "hold down1") + play_script::at(kStepOut + 30, "release down1"),
        kBehindRunFrames, 300, 1, 240);
    o.watch = {{kPlayerX, 2}, {kPlayerY, 2}, {kPlayerEnergy, 2}, {var::player_records + ob::screen_x, 2}};
    o.watch_pool(kPool128, {{ob::flags, 2},
                            {ob::state, 2},
                            {ob::world_x, 2},
                            {ob::world_y, 2},
                            {ob::energy, 2},
                            {ob::screen_x, 2}});
    o.watch_pool(kPool64, {{ob::routine, 4}, {ob::world_x, 2}, {ob::frame, 4}});
    for (uint64_t f = kBehindPicturesFrom; f <= kBehindPicturesTo; f += 3) o.pictures.push_back(f);
    return o;
}
const whole_reach::listed kBehindPacerReach("pacer_behind", [] { return behind_options(); });
const whole_run::outcome& behind_run() {
    return whole_run::run_once(IRONBELL_PROBE_EXE, "pacer_behind", behind_options());
}

// -1, 0 or 1: where world x `to` lies from `from` (both signed 16-bit).
int side_of(uint64_t from, uint64_t to) {
    const int a = int16_t(from), b = int16_t(to);
    return b > a ? 1 : b < a ? -1 : 0;
}
bool faces_right(const whole_run::outcome& out, uint32_t o, uint64_t frame) {
    return out.value_at(o + ob::flags, frame) >> object_flag::mirror_x & 1;
}

// The frames in which the pacer started a throw (state 15) from `from` on.
std::vector<uint64_t> throws_from(const whole_run::outcome& out, uint32_t o, uint64_t from) {
    std::vector<uint64_t> at;
    for (const auto& c : out.changes_in(o + ob::state, from))
        if ((c.value & 0xFF) == kThrowStates[0]) at.push_back(c.frame);
    return at;
}

// Where the scene begins: the player stands in the band, behind the pacer.
void expect_behind_at_start(const whole_run::outcome& out, uint32_t o) {
    ASSERT_EQ(out.value_at(kPlayerY, kInPlace), kBandY);
    EXPECT_EQ(out.value_at(o + ob::world_y, kInPlace), kPacerY);
    const int side = side_of(out.value_at(o + ob::world_x, kInPlace), out.value_at(kPlayerX, kInPlace));
    ASSERT_NE(side, 0) << "the player stands beside the pacer, not level with it";
    EXPECT_EQ(faces_right(out, o, kInPlace) ? 1 : -1, -side) << "the pacer faces away from the player";
}

// The behind run's pacer and the frames in which it started its throws,
// the scene's start checked first.
struct behind_scene {
    uint32_t pacer = 0;
    std::vector<uint64_t> throws;
};
void read_behind_scene(const whole_run::outcome& out, behind_scene& scene) {
    ASSERT_EQ(out.status, 0) << out.err;
    scene.pacer = pacer(out);
    ASSERT_NE(scene.pacer, 0u);
    expect_behind_at_start(out, scene.pacer);
    scene.throws = throws_from(out, scene.pacer, kInPlace);
    ASSERT_FALSE(scene.throws.empty()) << "it throws once it faces the player";
}

// Every throw starts with the pacer facing the player, and every fireball
// sets out on the player's side of it and flies, frame by frame, the way
// the player stood as it set out: none flies away from the player. (One
// that misses, the player having stepped out of its line, flies on past.)
TEST(PacerThrowRun, BehindThePacerEveryFireballFliesAtThePlayer) {
    const auto& out = behind_run();
    behind_scene scene;
    ASSERT_NO_FATAL_FAILURE(read_behind_scene(out, scene));
    const uint32_t o = scene.pacer;
    const std::vector<uint64_t>& throws = scene.throws;
    for (uint64_t f : throws) {
        const int player_side = side_of(out.value_at(o + ob::world_x, f), out.value_at(kPlayerX, f));
        EXPECT_EQ(faces_right(out, o, f) ? 1 : -1, player_side) << "throw started in frame " << f;
    }
    std::map<uint32_t, int> aim;  // by fireball: the way the player stood as it set out
    int set_out = 0, steps = 0;
    for (const auto& c : out.pool_changes(kPool64, ob::world_x, kInPlace)) {
        const uint32_t t = c.address - ob::world_x;
        if (out.value_at(t + ob::routine, c.frame) != entry::sub_07A3DA) continue;
        const uint16_t x = uint16_t(c.value), before = uint16_t(out.value_at(c.address, c.frame - 1));
        const uint16_t player = uint16_t(out.value_at(kPlayerX, c.frame));
        if (std::abs(int16_t(x) - int16_t(before)) == kStep && aim.count(t)) {  // a step of its flight
            ++steps;
            EXPECT_EQ(side_of(before, x), aim[t]) << "frame " << c.frame << ": the fireball at " << x
                                                  << " flies away from the player at " << player;
        } else {  // set out by the pacer
            ++set_out;
            const uint16_t from = uint16_t(out.value_at(o + ob::world_x, c.frame));
            aim[t] = side_of(from, player);
            EXPECT_EQ(side_of(from, x), aim[t]) << "frame " << c.frame << ": set out at " << x
                                                << ", the pacer at " << from << ", the player at " << player;
        }
    }
    EXPECT_EQ(size_t(set_out), throws.size()) << "a fireball a throw";
    EXPECT_GT(steps, 0);
}

// The pacer paces while the player stands behind it: it walks (its x
// changes) and turns before its first throw; and once the player has left
// the band it throws no more and paces on.
TEST(PacerThrowRun, ThePacerPacesWhileThePlayerIsBehindItOrOutOfItsBand) {
    const auto& out = behind_run();
    behind_scene scene;
    ASSERT_NO_FATAL_FAILURE(read_behind_scene(out, scene));
    const uint32_t o = scene.pacer;
    const std::vector<uint64_t>& throws = scene.throws;
    std::set<uint64_t> xs;
    for (const auto& c : out.changes_in(o + ob::world_x, kInPlace, throws.front())) xs.insert(c.value);
    EXPECT_GE(xs.size(), 10u) << "walked before its first throw, from frame " << kInPlace << " to "
                              << throws.front();
    const int side =
        side_of(out.value_at(o + ob::world_x, throws.front()), out.value_at(kPlayerX, throws.front()));
    EXPECT_EQ(faces_right(out, o, throws.front()) ? 1 : -1, side)
        << "turned to face the player before throwing";

    uint64_t out_of_band = 0;
    for (const auto& c : out.changes_in(kPlayerY, kStepOut))
        if (int(c.value) - int(kPacerY) >= kBandBottom) {
            out_of_band = c.frame;
            break;
        }
    ASSERT_NE(out_of_band, 0u) << "the player stepped out of the band";
    ASSERT_LT(out_of_band + 300, kBehindRunFrames);
    EXPECT_LE(throws.back(), out_of_band + 1) << "no throw once the player has left the band";
    xs.clear();
    for (const auto& c : out.changes_in(o + ob::world_x, out_of_band)) xs.insert(c.value);
    EXPECT_GE(xs.size(), 20u) << "paces again after frame " << out_of_band;
}

// What the player sees: in every picture from the moment it stands behind
// the pacer, the fireballs' pixels (the colours of their pens) show only on
// the player's side of the pacer's middle (both as the run watched them two
// frames before the picture).
TEST(PacerThrowRun, BehindThePacerFireballsShowOnlyOnThePlayersSide) {
    const auto& out = behind_run();
    ASSERT_EQ(out.status, 0) << out.err;
    const uint32_t o = pacer(out);
    ASSERT_NE(o, 0u);
    const auto& rom = synthetic::synthetic_set();
    std::set<uint32_t> colours;
    for (const auto& c : out.pool_changes(kPool64, ob::frame))
        if (out.value_at(c.address - ob::frame + ob::routine, c.frame) == entry::sub_07A3DA) {
            figure_depth::outline f;
            ASSERT_TRUE(figure_depth::decode_frame(rom, uint32_t(c.value), f));
            int solid = 0;
            for (uint32_t colour : pen_colours(rom, f, solid)) colours.insert(colour);
        }
    ASSERT_FALSE(colours.empty()) << "the fireball's colours";
    ASSERT_EQ(out.pictures.size(), size_t((kBehindPicturesTo - kBehindPicturesFrom) / 3 + 1));
    int shown = 0;
    for (const auto& [frame, p] : out.pictures) {
        const int imp = int16_t(out.value_at(o + ob::screen_x, frame - 2));
        const int player = int16_t(out.value_at(var::player_records + ob::screen_x, frame - 2));
        const int side = player < imp ? -1 : 1;
        int here = 0, beyond = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (colours.count(p.at(x, y))) ++((x - imp) * side > 0 ? here : beyond);
        shown += here > 0;
        EXPECT_EQ(beyond, 0) << "frame " << frame << ": " << beyond
                             << " fireball pixels beyond the pacer at x " << imp
                             << ", away from the player at x " << player;
    }
    EXPECT_GE(shown, 5) << "pictures that show a fireball";
}

// Punches at the pacer while the first skeleton stands. The player, on the
// pacer's line and facing left, punches three times, 16 frames apart, as
// the pacer (placed 20 pixels to its left) walks up to it and through it.
// The game enters the pacer's body in the list of bodies without a height
// of its own, and a punch tests the height too: here the pacer's place in
// the list has held no body with a height, so the fist goes through it and
// takes nothing. (The play run beats it once the skeleton is down, when
// the pacer takes the place the skeleton's body kept its height in.)
constexpr uint64_t kImpPlaced = 800, kImpPunchFrames = 870;
constexpr uint32_t kImp = kPool128.object(120);
constexpr int kFistFrom = 12, kFistTo = 32,
              kImpHalf = 16;  // pixels ahead of the player; either side of the pacer
whole_run::options imp_punch_options() {
    constexpr uint32_t pr = var::player_records;
    const uint16_t x = uint16_t(4 * (156 - 20));  // the player stands at 156 pixels after its turn left
    std::string s = play_script::coin_and_start() +
                    "500 press button1\n700 press up1 40\n780 press left1 2\n" +
                    play_script::poke(kImpPlaced, kImp + ob::world_x, uint8_t(x)) +
                    play_script::poke(kImpPlaced, kImp + ob::world_x + 1, x >> 8);
    for (uint64_t f = kImpPlaced + 1; f < kImpPlaced + 48; f += 16)
        s += play_script::at(f, "press button1 2");
    whole_run::options o = whole_run::run_options(s, kImpPunchFrames, 300, 1, 240);
    o.watch = {{pr + ob::state, 1}, {pr + ob::flags, 2}, {pr + ob::world_x, 2}};
    o.watch_pool(kPool128, {{ob::world_x, 2}, {ob::energy, 2}});
    return o;
}

TEST(PacerThrowRun, PunchesPassThroughThePacerWhileTheSkeletonStands) {
    const auto& out = whole_run::run_once(IRONBELL_PROBE_EXE, "pacer_punched", imp_punch_options());
    constexpr uint32_t kState = var::player_records + ob::state;
    std::vector<uint64_t> blows;  // the frames the punches' blow is tested in (state 13)
    for (const auto& c : out.changes_in(kState, kImpPlaced))
        if ((c.value & 0xFF) == 13) blows.push_back(c.frame);
    ASSERT_EQ(blows.size(), 3u) << out.err;
    ASSERT_FALSE(faces_right(out, var::player_records, blows[0])) << "the player faces the pacer on its left";
    const int player = int16_t(out.value_at(kPlayerX, blows[0])) / 4,
              imp = int16_t(out.value_at(kImp + ob::world_x, blows[0])) / 4;
    EXPECT_TRUE(imp + kImpHalf > player - kFistTo && imp - kImpHalf < player - kFistFrom)
        << "the first fist reaches the pacer: the player at " << player << " px, the pacer at " << imp
        << " px";
    EXPECT_EQ(out.value_at(kImp + ob::energy, kImpPlaced), kPacerEnergy);
    EXPECT_TRUE(out.changes_in(kImp + ob::energy, kImpPlaced).empty()) << "a punch took the pacer's energy";
    EXPECT_NE(out.value_at(kStalker + ob::energy, kImpPunchFrames - 1), 0u) << "the skeleton still stands";
}

// Checkpoints of the run recorded once with one time slice; the runs with 7
// and 1,000 slices per stretch must match them.
constexpr const char* kExpected = R"(
300 F25ED46D9CAA99A5 8D429008A6C86793 B71A77EB03BB7266 38B3C79C3C914323 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 5E56D2957DC623D3 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 ECF6BDA45496E1F0 A6C556F9AAA03E65 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 EC3F5A6F92D6CF3D
600 F05E041D4B9AE3ED EECCD9E76812ACE9 8390B3939786FC9A 563F25E1D0ADA4E7 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 102EEBB6CAC29D50 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 3BE3730411E8E2F3 D70BCB4923161F8E B2FC4EAB2E2E7A04 B93A0C83CE3B6325 CB595B25BDE3CEE9 B93A0C83CE3B6325 B93A0C83CE3B6325 9774424C6137718E
900 D18D763D6D691AA5 6267FFC5FDE418FA E599A69419BBCDC9 77B694C4BF2DE696 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E00F1457B27282FF B93A0C83CE3B6325 B93A0C83CE3B6325 918F77484DBDAC1F 3D4CC83F2FCC9FED AB1AB793C118E4E5 F6B22DE060C31823 B93A0C83CE3B6325 D70B7469553F9DD9 B93A0C83CE3B6325 B93A0C83CE3B6325 9D6BC8164B52CB7B
)";
constexpr whole_run::scenery kScenery{.cuts = 1, .layers = whole_run::kNbg0};

TEST(PacerThrowRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    EXPECT_EQ(
        whole_run::slicing_mismatches(
            kExpected, kScenery, throw_run(),
            [&](int slices) { return whole_run::runner(IRONBELL_PROBE_EXE).run(throw_options(slices)); }),
        "");
}

}  // namespace
