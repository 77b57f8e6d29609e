// The imp's fireball from the player's right, on the synthetic ROM set in
// stage 1 area 1: the player joins, and scene after scene the imp, on its
// line on the floor's top edge, throws at it from its right, facing left.
// The player is hit standing (the hurt reaction and getting up), hit in the
// air (a jump into the fireball's flight: the fall and the landing), stands
// weak with its energy at 50 and is hit so, and last is beaten standing by
// a fireball that takes its last points. A second run plays the same scenes
// but jumps into the last fireball: beaten in the air. The figure rules
// (tests/support/figure_depth.h) read every frame of every scene.
//
// No input brings the imp to the player's right facing it, so the run
// places both as each scene starts, as the sides runs do: the player 160
// pixels across, 20 pixels below the imp's line (in its throwing band),
// facing right; the imp 46 pixels right of it, its state byte set to the
// start of a walk left (which turns it to face left). The imp finds the
// player ahead in its throwing probe at once, winds up and throws; the
// fireball flies about 11 frames before it strikes. Once the player stands
// again the run steps it down to the start line, out of the band, so that
// the imp's next throws fly past; a jump is forced with the player's state
// byte, and the energy of the weak and the beaten scenes is poked.
//
// The fireball's hit is tested on the floor's plane alone (across and in
// depth, not in height): it strikes a jumping player however high above it
// the player is. Met at the top of a jump, the fireball passes 35 pixels
// under the player's feet as the player reels (the figure rules' blows from
// afar), so the run jumps as the fireball comes: it strikes the rising
// player a few pixels under its feet.
//
// Every hit of the set turns the player to face left, wherever the blow
// comes from: a hurt player takes the facing of its reaction code, and the
// set plants no facing for any code (the fireball's hit gives no code of
// its own; the player keeps the one it had). Only a defeat turns the player
// to face its attacker: here right, towards the imp, and it lies on its
// back with its head away from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/engine/object.h"
#include "game/engine/states.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "game/routines.h"
#include "tests/support/figure_depth.h"
#include "tests/support/play_script.h"
#include "tests/support/whole_run.h"
#include "tests/whole/reach_runs.h"

namespace {

namespace ob = object_record;
namespace ps = player_state;

constexpr uint32_t kPlayer = var::player_records;
constexpr uint32_t kState = kPlayer + ob::state, kFlags = kPlayer + ob::flags, kX = kPlayer + ob::world_x,
                   kY = kPlayer + ob::world_y, kEnergy = kPlayer + ob::energy, kHeight = kPlayer + ob::height;
// The imp (the pacer): the 128-byte object before the first skeleton's.
constexpr uint32_t kImp = whole_run::kPool128.object(120);
constexpr uint32_t kImpX = kImp + ob::world_x, kImpFlags = kImp + ob::flags, kImpState = kImp + ob::state;
using whole_run::kPool64;

// Where the scenes are played, in pixels: the player 160 across and 100
// down (20 below the imp's line), the imp 46 right of it; the start line,
// out of the imp's band, 150 down.
constexpr int kPlayerX = 160, kBandY = 100, kImpAhead = 46, kStartY = 150;
constexpr uint8_t kWalkLeftStart = 5;  // the imp's state: a walk left begins
constexpr uint8_t kThrowRelease = 18;  // and the throw's release: the fireball leaves
constexpr int kStrength = 6;           // energy a fireball takes
constexpr int kWeakEnergy = 50, kLastEnergy = 5;
// Frames from a scene's placing: the forced jump (the player 12 pixels up
// and rising as the fireball strikes, 7 frames on), the step down out of the
// band (the player stands again by then), the weak scene's turn right.
constexpr uint64_t kJumpAt = 30, kAwayAt = 57, kTurnAt = 62, kSceneFrames = 100;

enum class scene_kind { ground, air, weak, beaten, beaten_in_the_air };
struct scene {
    scene_kind kind;
    uint64_t frame;
    const char* what;
};
constexpr uint64_t kFirstScene = 800;
std::vector<scene> scenes_of(bool air_defeat) {
    return {{scene_kind::ground, kFirstScene, "hit standing"},
            {scene_kind::air, kFirstScene + kSceneFrames, "hit in the air"},
            {scene_kind::weak, kFirstScene + 2 * kSceneFrames, "hit standing weak"},
            {air_defeat ? scene_kind::beaten_in_the_air : scene_kind::beaten, kFirstScene + 3 * kSceneFrames,
             air_defeat ? "beaten in the air" : "beaten standing"}};
}
bool last_scene(const scene& s) {
    return s.kind == scene_kind::beaten || s.kind == scene_kind::beaten_in_the_air;
}
bool jumps(const scene& s) { return s.kind == scene_kind::air || s.kind == scene_kind::beaten_in_the_air; }
// The runs end as the beaten player blinks, before the
// continue's countdown shows.
constexpr uint64_t kFrames = kFirstScene + 4 * kSceneFrames + 10;

using play_script::poke16;
std::string poke8(uint64_t frame, uint32_t address, uint8_t value) {
    return play_script::poke(frame, address, value);
}

std::string script_of(const std::vector<scene>& scenes) {
    std::string s = play_script::coin_and_start() + "500 press button1\n";
    for (const scene& c : scenes) {
        const uint64_t f = c.frame;
        if (c.kind == scene_kind::weak) s += poke16(f, kEnergy, kWeakEnergy);
        if (last_scene(c)) s += poke16(f, kEnergy, kLastEnergy);
        s += poke16(f, kX, uint16_t(4 * kPlayerX)) + poke16(f, kY, uint16_t(4 * kBandY)) +
             poke8(f, kFlags, 0x61) + poke16(f, kImpX, uint16_t(4 * (kPlayerX + kImpAhead))) +
             poke8(f, kImpState, kWalkLeftStart);
        if (jumps(c)) s += poke8(f + kJumpAt, kState, ps::jump);
        if (!last_scene(c)) s += poke16(f + kAwayAt, kY, uint16_t(4 * kStartY));
        // Hit, the player faces left: a step right turns it back, weak.
        if (c.kind == scene_kind::weak) s += play_script::at(f + kTurnAt, "press right1 2");
    }
    return s;
}

whole_run::options options_of(bool air_defeat, int slices) {
    const auto scenes = scenes_of(air_defeat);
    const std::string s = script_of(scenes);
    whole_run::options o = air_defeat ? whole_run::run_options(s, kFrames, 300, slices, 240)
                                      : whole_run::table_run_options(s, kFrames, 300, slices, 240);
    figure_depth::watch_figures(o);
    o.watch_pool(kPool64, {{ob::routine, 4}, {ob::world_x, 2}});
    if (slices == 1)
        for (uint64_t f = kFirstScene + 1; f < kFrames; ++f) o.pictures.push_back(f);
    return o;
}
constexpr const char* kName = "right_fireball";
constexpr const char* kAirName = "right_fireball_air";
const whole_reach::listed kReach(kName, [] { return options_of(false, 1); });
const whole_reach::listed kAirReach(kAirName, [] { return options_of(true, 1); });

// The suite's runs, made at once as its first test starts.
void make_runs() {
    static const bool made = [] {
        whole_run::make_at_once(IRONBELL_PROBE_EXE,
                                {{kName, options_of(false, 1)},
                                 {kAirName, options_of(true, 1)},
                                 {std::string(kName) + "_7", options_of(false, 7)},
                                 {std::string(kName) + "_1000", options_of(false, 1000)}});
        return true;
    }();
    (void)made;
}
const whole_run::outcome& run_of(bool air_defeat) {
    make_runs();
    return whole_run::run_once(IRONBELL_PROBE_EXE, air_defeat ? kAirName : kName, options_of(air_defeat, 1));
}

// The stretches judged: every scene from its fourth frame (the figures
// placed by pokes show in the next pictures where neither frame's list has
// them) to the step down out of the band, and from the fourth frame after
// it to the next scene; the last scene to the run's last pictured frame.
figure_depth::figure_rules rules_for(const std::vector<scene>& scenes) {
    figure_depth::figure_rules rules;
    rules.judged.clear();  // the default: every frame
    for (size_t i = 0; i < scenes.size(); ++i) {
        const uint64_t f = scenes[i].frame;
        if (last_scene(scenes[i])) {
            rules.judged.push_back({f + 4, kFrames - 3});
        } else {
            rules.judged.push_back({f + 4, f + kAwayAt - 1});
            rules.judged.push_back({f + kAwayAt + 4, scenes[i + 1].frame - 1});
        }
    }
    // The fireball's blows show no burst (the test below counts them).
    return rules;
}

bool faces_right(const whole_run::outcome& out, uint32_t o, uint64_t frame) {
    return out.value_at(o + ob::flags, frame) >> object_flag::mirror_x & 1;
}

// The frames from `from` to `to` in which a blow took the player's energy:
// it fell by more than the point it runs down by every 3 seconds.
std::vector<uint64_t> hits_in(const whole_run::outcome& out, uint64_t from, uint64_t to) {
    std::vector<uint64_t> v;
    for (const auto& c : out.changes_in(kEnergy, from, to))
        if (int16_t(c.value) < int16_t(out.value_at(kEnergy, c.frame - 1)) - 1) v.push_back(c.frame);
    return v;
}

TEST(RightFireballRun, EveryFrameOfEveryHitHoldsTheFigureRules) {
    for (bool air : {false, true}) {
        const auto& out = run_of(air);
        EXPECT_EQ(out.status, 0) << out.err;
        figure_depth::figure_count count;
        EXPECT_EQ(figure_depth::figures_hold(out, rules_for(scenes_of(air)), &count), "")
            << (air ? kAirName : kName);
        EXPECT_EQ(count.blows, 4) << "a fireball a scene";
        EXPECT_EQ(count.blows_thrown, count.blows) << "each struck by a thrown object, which shows no burst";
    }
}

// Each scene's fireball comes from the right: the imp stands right of the
// player, facing it, as it throws; the fireball sets out between the two and
// flies left, frame by frame, into the player, who loses the throw's
// strength (the last its last points) in the frame the fireball is gone,
// and no other.
TEST(RightFireballRun, EveryFireballComesFromThePlayersRight) {
    for (bool air : {false, true}) {
        const auto& out = run_of(air);
        for (const scene& s : scenes_of(air)) {
            const std::string what = std::string(air ? kAirName : kName) + ", " + s.what;
            const uint64_t end = last_scene(s) ? kFrames - 1 : s.frame + kAwayAt;
            const auto hits = hits_in(out, s.frame + 2, end);
            ASSERT_EQ(hits.size(), 1u) << what;
            const uint64_t hit = hits[0];
            const int16_t before = int16_t(out.value_at(kEnergy, hit - 1));
            // (the point it runs down by may go in the same frame)
            const int16_t after = int16_t(out.value_at(kEnergy, hit));
            if (last_scene(s)) {
                EXPECT_EQ(after, 0) << what << ": its last points";
            } else {
                EXPECT_GE(before - after, kStrength) << what;
                EXPECT_LE(before - after, kStrength + 1) << what;
            }
            // The throw: the imp's state turned to the throw's release (18),
            // and in that frame a 64-byte object running the thrown object's
            // routine set out (the pool hands the same object to later
            // throws, so its routine may not change).
            uint64_t thrown = 0;
            for (const auto& c : out.changes_in(kImpState, s.frame + 1, hit))
                if (c.value == kThrowRelease) thrown = c.frame;
            ASSERT_NE(thrown, 0u) << what << ": thrown in the scene";
            uint32_t b = 0;
            for (uint32_t o : out.objects_with(kPool64, ob::routine, entry::sub_07A3DA, hit - 1))
                if (!out.changes_in(o + ob::world_x, thrown, thrown).empty() &&
                    out.changes_in(o + ob::world_x, thrown - 1, thrown - 1).empty())
                    b = o;  // set out, not flying on
            ASSERT_NE(b, 0u) << what << ": the fireball";
            EXPECT_EQ(out.value_at(b + ob::owner, thrown), kImp & 0xFFFF) << what;
            std::vector<int> xs;  // its flight, in quarter pixels
            for (const auto& c : out.changes_in(b + ob::world_x, thrown, hit)) xs.push_back(int16_t(c.value));
            ASSERT_GE(xs.size(), 5u) << what << ": it flew";
            for (size_t i = 1; i < xs.size(); ++i) EXPECT_LT(xs[i], xs[i - 1]) << what << ": it flies left";
            const int player = int16_t(out.value_at(kX, hit)), imp = int16_t(out.value_at(kImpX, hit));
            EXPECT_GT(imp, player) << what << ": the imp stands right of the player";
            EXPECT_FALSE(faces_right(out, kImp, hit)) << what << ": the imp faces left, at the player";
            EXPECT_GT(xs.front(), player) << what << ": set out on the player's right";
            EXPECT_LT(xs.front(), imp) << what << ": ahead of the imp";
            EXPECT_GT(xs.back(), player) << what << ": it meets the player from its right";
            EXPECT_EQ(out.value_at(kHeight, hit) > 0, jumps(s)) << what << ": in the air, or standing";
        }
    }
}

// What each hit does to the player: standing, the hurt reaction and up
// again, where it stood; in the air, the fall and the landing, on the floor
// below; weak, standing weak again, and turned back to the imp by a step
// right; beaten, turned to face the imp on its right (the defeat faces the
// attacker), the fall and the blinking, where it stood.
TEST(RightFireballRun, EachHitPlaysItsReactionThrough) {
    struct step {
        scene_kind kind;
        std::vector<uint8_t> states;  // in order, from the hit
    };
    const step steps[] = {
        {scene_kind::ground, {ps::hurt, ps::hurt_knock, ps::hurt_recover, ps::standing}},
        {scene_kind::air,
         {ps::air_hurt, ps::air_hurt_knock, ps::air_hurt_fall, ps::air_hurt_recover, ps::standing}},
        {scene_kind::weak, {ps::hurt, ps::hurt_knock, ps::hurt_recover, ps::standing_weak}},
        {scene_kind::beaten, {ps::defeated, ps::defeated_knock, ps::defeated_blink}},
        {scene_kind::beaten_in_the_air,
         {ps::air_defeated, ps::air_defeated_knock, ps::air_defeated_fall, ps::air_defeated_blink}},
    };
    for (bool air : {false, true}) {
        const auto& out = run_of(air);
        for (const scene& s : scenes_of(air)) {
            const std::string what = std::string(air ? kAirName : kName) + ", " + s.what;
            const auto hits = hits_in(out, s.frame + 2, last_scene(s) ? kFrames - 1 : s.frame + kAwayAt);
            ASSERT_EQ(hits.size(), 1u) << what;
            const uint64_t hit = hits[0];
            const auto st = std::find_if(std::begin(steps), std::end(steps),
                                         [&](const step& x) { return x.kind == s.kind; });
            uint64_t at = hit;
            for (uint8_t state : st->states) {
                at = out.first_frame(kState, state, at);
                ASSERT_NE(at, 0u) << what << ": state " << int(state);
                ASSERT_LT(at, last_scene(s) ? kFrames : s.frame + kAwayAt)
                    << what << ": state " << int(state);
            }
            EXPECT_EQ(out.value_at(kX, at), out.value_at(kX, hit)) << what << ": not thrown back";
            EXPECT_EQ(out.value_at(kY, at), out.value_at(kY, hit)) << what;
            EXPECT_EQ(out.value_at(kHeight, at), 0u) << what << ": on the floor";
            if (last_scene(s)) {
                const uint8_t knock =
                    s.kind == scene_kind::beaten ? ps::defeated_knock : ps::air_defeated_knock;
                const uint64_t k = out.first_frame(kState, knock, hit);
                for (uint64_t f = k; f < kFrames - 1; ++f)
                    ASSERT_TRUE(faces_right(out, kPlayer, f)) << what << ": faces the imp, frame " << f;
                EXPECT_EQ(out.value_at(kEnergy, kFrames - 1), 0u) << what;
            }
            if (s.kind == scene_kind::weak) {
                const uint64_t turned = s.frame + kTurnAt + 3;
                EXPECT_TRUE(faces_right(out, kPlayer, turned)) << what << ": turned back to the imp";
                EXPECT_EQ(out.value_at(kState, turned), ps::standing_weak) << what;
                EXPECT_LE(int16_t(out.value_at(kEnergy, turned)), kWeakEnergy) << what;
            }
        }
    }
}

// Checkpoints of the run beaten standing, recorded once with one time slice;
// the runs with 7 and 1,000 slices per stretch must match them.
constexpr const char* kExpected = R"(
300 F25ED46D9CAA99A5 8D429008A6C86793 B71A77EB03BB7266 38B3C79C3C914323 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 5E56D2957DC623D3 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 ECF6BDA45496E1F0 A6C556F9AAA03E65 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 EC3F5A6F92D6CF3D
600 F05E041D4B9AE3ED EECCD9E76812ACE9 8390B3939786FC9A 563F25E1D0ADA4E7 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 102EEBB6CAC29D50 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 3BE3730411E8E2F3 D70BCB4923161F8E B2FC4EAB2E2E7A04 B93A0C83CE3B6325 CB595B25BDE3CEE9 B93A0C83CE3B6325 B93A0C83CE3B6325 9774424C6137718E
900 1B752F0EB88656CD 24052CA669D53914 2C12688FA6953CF2 C6C0EA98EEAD3C7E B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 20677EB27EED8FA1 B93A0C83CE3B6325 B93A0C83CE3B6325 C02734767EA191FB 3D4CC83F2FCC9FED A5AFABAF62A3EF03 63FD7062FD0B5B72 B93A0C83CE3B6325 9520A2D90E48E29C B93A0C83CE3B6325 B93A0C83CE3B6325 6D247F5F5281B3B1
1200 C3A0455E3C73AD4D 24D97A3E57AEAEE8 73E954625556EEEA 8A0DC9C3FBBE6235 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 5978DD7A923C1C2B B93A0C83CE3B6325 B93A0C83CE3B6325 912D0F13D7B2E533 A74C0C1D404D11FB 0CCF5162C67CCB59 FFF88AFF72FE3B83 B93A0C83CE3B6325 D70B7469553F9DD9 B93A0C83CE3B6325 B93A0C83CE3B6325 0E01BBC284E37C84
)";
constexpr whole_run::scenery kScenery{.cuts = 1, .layers = whole_run::kNbg0};

TEST(RightFireballRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    EXPECT_EQ(whole_run::slicing_mismatches(kExpected, kScenery, run_of(false),
                                            [&](int slices) {
                                                return whole_run::run_once(
                                                    IRONBELL_PROBE_EXE,
                                                    std::string(kName) + "_" + std::to_string(slices),
                                                    options_of(false, slices));
                                            }),
              "");
}

}  // namespace
