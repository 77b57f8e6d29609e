// Stage 1's two first enemies beaten from their right, on the synthetic ROM
// set in stage 1 area 1: the first character joins, and the player, on the
// enemy's right and facing left, punches the grey skeleton (the stalker),
// then the imp (the pacer), one blow beating each; two short runs beat the
// stalker so with a jump kick and with the air special. The other runs
// beat the stalker only from its left, where it stands on the player's
// right (the play run beats the imp from its right, standing still inside
// the player's front); here the blow that beats each comes from the
// enemy's right as it walks up to the player, facing it, and the enemy,
// knocked flat onto its back with its head away from the player, falls on
// the far side of it. The figure rules (tests/support/figure_depth.h) read
// every frame of every beating.
//
// No control script can put an enemy where a blow needs it, press button 2
// or take an enemy's energy, so the run stands in for them as the sides run
// does: before each beating it places the player and the enemy (pokes of
// their world places and of the player's facing) and pokes the enemy's
// energy down to 1, so that one blow beats it. From there the game plays on
// its own.
// - The stalker is placed 42 pixels left of the player on the start line.
//   It walks right, facing the player, towards its stand on the player's
//   right; the punch pressed at once meets it 28 pixels ahead.
// - A beaten stalker is gone for good (it falls off the screen's bottom and
//   its object is freed), so it cannot be placed again: the second beating
//   is the imp's. Blows pass through the imp while the stalker stands (the
//   imp's body has no height of its own; docs/synthetic-set.md, "Blows on
//   the imp"): once the stalker is gone the imp's body takes its place in
//   the list of bodies, with the stalker's height, and a punch meets it.
//   The player is placed on the imp's line (the floor's top edge) and the
//   imp 42 pixels left of it, put to walking right (its walk-right state),
//   facing the player as the stalker did.
// A jump kick that beats the imp is left out: the imp, unlike the stalker,
// is knocked flat in the blow's own frame, and the kick's spark, where the
// leg met its upright body, shows 9 pixels above the flat imp (the figure
// rules' Bursts fail it). So two short runs beat the stalker from its
// right in the air instead, one with a jump kick, one with the air special
// (the jump forced with the player's state byte, as the sides run does).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/actors/vars.h"
#include "game/engine/object.h"
#include "game/engine/states.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "tests/support/figure_depth.h"
#include "tests/support/picture_text.h"
#include "tests/support/play_script.h"
#include "tests/support/whole_run.h"
#include "tests/whole/reach_runs.h"

namespace {

namespace ob = object_record;

constexpr uint32_t kPlayer = var::player_records;
constexpr uint32_t kFlags = kPlayer + ob::flags, kX = kPlayer + ob::world_x, kY = kPlayer + ob::world_y,
                   kScreenX = kPlayer + ob::screen_x, kScore = kPlayer + player_record::score;
// The stalker and the imp: the 128-byte objects the area's spawn list gives
// them.
constexpr uint32_t kStalker = whole_run::kPool128.object(121), kImp = whole_run::kPool128.object(120);

// The blows that beat: a punch (button 1 in the frame after the placing),
// a jump kick and the air special (the jump forced in the frame after the
// placing, button 1 as the jump rises, 5 frames later, or at its top, 17
// frames later).
enum class blow { punch, jump_kick, air_special };

// A beating: the enemy, its points, the blow, where the player is placed
// (pixels: across, and down the floor from the playfield camera's top) and
// how far left of it the enemy stands, and the enemy's state set with its
// place (0: left as it is).
struct beating {
    const char* name;
    uint32_t enemy;
    uint32_t points;
    blow by;
    uint64_t frame;
    int x, y, left;
    uint8_t state;
};

// The runs: the punches, held to the checkpoint table, and two short runs
// in which the stalker is beaten in the air. The stalker stands on the
// start line (150 pixels down), the imp on its line, the floor's top edge
// (80 pixels down), put to walking right (state 3). Each walks up to the
// punch, which meets it some 28 pixels ahead (the imp 35). A jump's drift
// carries the player left 2 pixels a frame as the stalker walks right as
// fast: placed 136 pixels off, the stalker meets the kick's leg 36 pixels
// ahead as the player comes down, and the player lands 30 pixels from it
// (placed 128 off, kicked 28 ahead, it lies with its feet under the front
// of the player landing 22 pixels off); placed 132 pixels off, it meets the
// air special's sweep 36 pixels ahead, and the player lands 30 pixels from
// it (placed 128 off, swept 32 ahead, its feet lie under the player's front
// as the player lands 26 pixels off; placed 136 off, swept 40 ahead at the
// end of the reach, it is not drawn in the blow's frame and the flash shows
// beside it, over its near edge: the figure rules' Shown fails it).
struct run {
    const char* name;
    std::vector<beating> beatings;
    uint64_t frames;
    bool table;
};
const run kPunches{
    "beaten_from_the_right",
    {{"the stalker, punched", kStalker, 5000, blow::punch, 700, 160, 150, 42, 0},
     {"the imp, punched", kImp, 300, blow::punch, 800, 200, 80, 42, ai_state::walk_right_start}},
    920,
    true};
const run kKick{"beaten_from_the_right_by_a_kick",
                {{"the stalker, kicked in a jump", kStalker, 5000, blow::jump_kick, 700, 200, 150, 136, 0}},
                820,
                false};
const run kAirSpecial{
    "beaten_from_the_right_by_an_air_special",
    {{"the stalker, swept by the air special", kStalker, 5000, blow::air_special, 700, 200, 150, 132, 0}},
    820,
    false};
const run* const kRuns[] = {&kPunches, &kKick, &kAirSpecial};

using play_script::poke16;
std::string poke8(uint64_t frame, uint32_t address, uint8_t value) {
    return play_script::poke(frame, address, value);
}

// The join, the first character taken, then the beatings: the player and
// the enemy placed, the player facing left (its flags' mirror bit clear),
// the enemy's energy poked to 1, and the blow.
std::string script(const run& r) {
    std::string s = "60 press coin1\n+30 press button1 2\n150 press button1\n";
    for (const beating& b : r.beatings) {
        const uint64_t f = b.frame;
        s += poke16(f, kX, uint16_t(4 * b.x)) + poke16(f, kY, uint16_t(4 * b.y)) + poke8(f, kFlags, 0x21) +
             poke16(f, b.enemy + ob::world_x, uint16_t(4 * (b.x - b.left))) +
             poke16(f, b.enemy + ob::world_y, uint16_t(4 * b.y)) + poke16(f, b.enemy + ob::energy, 1);
        if (b.state) s += poke8(f, b.enemy + ob::state, b.state);
        if (b.by == blow::punch)
            s += std::to_string(f + 1) + " press button1 2\n";
        else
            s += poke8(f + 1, kPlayer + ob::state, player_state::jump) +
                 std::to_string(f + (b.by == blow::jump_kick ? 6 : 18)) + " press button1\n";
    }
    return s;
}

// Every frame pictured from the first placing to the end.
whole_run::options options_of(const run& r, int slices = 1) {
    whole_run::options o = r.table ? whole_run::table_run_options(script(r), r.frames, 300, slices, 240)
                                   : whole_run::run_options(script(r), r.frames, 300, slices, 240);
    figure_depth::watch_figures(o);
    o.watch.push_back({kScore, 4});
    o.watch.push_back({var::live_enemy_count, 1});
    if (slices == 1)
        for (uint64_t f = r.beatings[0].frame; f < r.frames; ++f) o.pictures.push_back(f);
    return o;
}

const whole_reach::listed kPunchesReach(kPunches.name, [] { return options_of(kPunches); });
const whole_reach::listed kKickReach(kKick.name, [] { return options_of(kKick); });
const whole_reach::listed kAirSpecialReach(kAirSpecial.name, [] { return options_of(kAirSpecial); });

// The suite's runs, made at once as its first test starts: each run, and
// the table run's two other slicings.
const whole_run::outcome& run_of(const run& r) {
    static const bool made = [] {
        std::vector<std::pair<std::string, whole_run::options>> runs;
        for (const run* each : kRuns) runs.push_back({each->name, options_of(*each)});
        for (int slices : {7, 1000})
            runs.push_back(
                {std::string(kPunches.name) + "_" + std::to_string(slices), options_of(kPunches, slices)});
        whole_run::make_at_once(IRONBELL_PROBE_EXE, runs);
        return true;
    }();
    (void)made;
    return whole_run::run_once(IRONBELL_PROBE_EXE, r.name, options_of(r));
}

int middle(const whole_run::outcome& out, uint32_t object, uint64_t frame) {
    return int16_t(out.value_at(object + ob::world_x, frame)) / 4;
}

// The frame of the blow that beats `b`'s enemy: its energy falls to 0.
uint64_t blow_of(const whole_run::outcome& out, const beating& b) {
    for (const auto& c : out.changes_in(b.enemy + ob::energy, b.frame + 1))
        if (c.value == 0) return c.frame;
    return 0;
}

// The frame the beaten enemy's object is freed (its flags cleared).
uint64_t freed_after(const whole_run::outcome& out, const beating& b, uint64_t blow) {
    for (const auto& c : out.changes_in(b.enemy + ob::flags, blow + 1))
        if (c.value == 0) return c.frame;
    return 0;
}

// The figure rules judge every frame from each placing on, but the frames
// of the placing itself and the next three: a figure moved by a poke shows
// in the next pictures where neither frame's list has it. The run means
// blows to land and bursts to show.
figure_depth::figure_rules rules_for(const run& r) {
    figure_depth::figure_rules rules;
    rules.judged.clear();
    const auto& b = r.beatings;
    for (size_t i = 0; i < b.size(); ++i)
        rules.judged.push_back({b[i].frame + 4, i + 1 < b.size() ? b[i + 1].frame - 1 : r.frames - 3});
    rules.must_strike = true;
    return rules;
}

TEST(BeatenFromTheRightRun, EveryBeatingHoldsTheFigureRules) {
    for (const run* r : kRuns) {
        const auto& out = run_of(*r);
        ASSERT_EQ(out.status, 0) << r->name << ": " << out.err;
        figure_depth::figure_count count;
        EXPECT_EQ(figure_depth::figures_hold(out, rules_for(*r), &count), "") << r->name;
        EXPECT_EQ(count.blows, int(r->beatings.size())) << r->name << ": the blows that beat the enemies";
        EXPECT_EQ(count.blows_burst, count.blows) << r->name;
    }
}

// Each enemy is beaten by one blow from its right: in the frame of the
// blow the player faces left and the enemy's middle stands 12 to 44 pixels
// ahead of it, on the player's left, on its line (never behind the
// striker); the enemy's energy falls from 1 to 0, it turns to its defeat
// (state 23, which only the hit reaction of a defeating blow sets: for
// the stalker, the routine of the enemy framework's defeated state, 7,
// forced by the blow's defeated flag; the imp, a platform enemy outside the
// framework, reacts in its own routine and rises at once, state 24), and
// the player's score rises by the enemy's own points, no more.
TEST(BeatenFromTheRightRun, OneBlowFromTheRightBeatsEachEnemyAndScoresItsPoints) {
    for (const run* r : kRuns) {
        const auto& out = run_of(*r);
        uint32_t points = 0;
        for (const beating& b : r->beatings) {
            SCOPED_TRACE(b.name);
            points += b.points;
            const uint64_t blow = blow_of(out, b);
            ASSERT_GT(blow, b.frame);
            EXPECT_LT(blow, b.frame + 40);
            EXPECT_EQ(out.value_at(b.enemy + ob::energy, blow - 1), 1u);
            EXPECT_EQ((out.value_at(kFlags, blow) >> object_flag::mirror_x) & 1, 0u)
                << "the player faces left";
            const int ahead = middle(out, kPlayer, blow) - middle(out, b.enemy, blow);
            EXPECT_GE(ahead, 12) << "the enemy's middle " << ahead << " px left of the player's";
            EXPECT_LE(ahead, 44) << "the enemy's middle " << ahead << " px left of the player's";
            EXPECT_EQ(out.value_at(b.enemy + ob::world_y, blow - 1), out.value_at(kY, blow - 1))
                << "on the player's line";
            const uint64_t state = out.value_at(b.enemy + ob::state, blow);
            EXPECT_TRUE(state == ai_state::defeat || state == ai_state::defeat_rise) << "state " << state;
            EXPECT_EQ(out.value_at(kScore, blow) - out.value_at(kScore, blow - 1), b.points);
            EXPECT_EQ(out.changes_in(kScore, b.frame, blow - 1).size(), 0u) << "no other blow scored";
        }
        EXPECT_EQ(out.value_at(kScore, r->frames - 1), points) << r->name;
    }
}

// A beaten enemy falls where it was struck, on its own side: from the blow
// until its object is freed its middle stays where the blow found it, on
// the player's left, and the player's middle stays beyond the reach of the
// enemy knocked flat (40 pixels long, 20 either side of its middle),
// whatever the player does meanwhile; it pops up and falls off the
// screen's bottom (below row 256), and the count of live enemies falls by
// one as it goes. In the pictures of its fall, nothing of the grey
// skeleton shows right of the player's front (the player's middle less 8
// pixels): it is knocked flat away from the player, not into or through it;
// and knocked flat (its grey spanning 32 columns or more of the 40 round
// its place, in the 16 rows above its feet) it lies on its back, its skull
// away from the player: the 10 columns at its far end hold more of its grey
// than the 10 at the end towards the player, where its feet lie.
constexpr int kLyingHalf = 20;
TEST(BeatenFromTheRightRun, TheBeatenEnemyFallsAwayOnItsOwnSide) {
    for (const run* r : kRuns) {
        const auto& out = run_of(*r);
        for (const beating& b : r->beatings) {
            SCOPED_TRACE(b.name);
            const uint64_t blow = blow_of(out, b);
            ASSERT_GT(blow, 0u);
            const uint64_t freed = freed_after(out, b, blow);
            ASSERT_GT(freed, blow + 8) << "the fall takes a while";
            ASSERT_LT(freed, r->frames - 2);
            const int struck = middle(out, b.enemy, blow);
            for (uint64_t f = blow; f < freed; ++f) {
                EXPECT_EQ(middle(out, b.enemy, f), struck) << "frame " << f;
                EXPECT_GE(middle(out, kPlayer, f) - struck, kLyingHalf)
                    << "frame " << f << ": the player stays right of it";
            }
            EXPECT_GT(int16_t(out.value_at(b.enemy + ob::screen_y, freed - 1)), 224)
                << "off the screen's bottom";
            EXPECT_EQ(out.value_at(var::live_enemy_count, freed),
                      out.value_at(var::live_enemy_count, freed - 1) - 1);
            if (b.enemy != kStalker) continue;
            int shown = 0, flat = 0;
            for (uint64_t f = blow + 2; f <= freed + 1; ++f) {
                ASSERT_EQ(out.pictures.count(f), 1u) << "frame " << f;
                const auto& p = out.pictures.at(f);
                const int front = int16_t(out.value_at(kScreenX, f - 2)) - 8;
                shown += picture_text::grey_pixels(p, 0, figure_depth::kFloorTop, front, p.height) > 0;
                EXPECT_EQ(picture_text::grey_pixels(p, front, figure_depth::kFloorTop, p.width, p.height), 0)
                    << "picture " << f << ": the beaten skeleton shows right of x " << front;
                const int x = int16_t(out.value_at(b.enemy + ob::screen_x, f - 2)),
                          y = int16_t(out.value_at(b.enemy + ob::screen_y, f - 2));
                int columns = 0;
                for (int c = x - kLyingHalf; c < x + kLyingHalf; ++c)
                    columns += picture_text::grey_pixels(p, c, y - 16, c + 1, y + 1) > 0;
                if (columns < 32) continue;
                ++flat;
                const int far = picture_text::grey_pixels(p, x - kLyingHalf, y - 16, x - kLyingHalf + 10,
                                                          y + 1),
                          near = picture_text::grey_pixels(p, x + kLyingHalf - 10, y - 16, x + kLyingHalf,
                                                           y + 1);
                EXPECT_GT(far, near) << "picture " << f << ": the skull lies towards the player";
            }
            EXPECT_GE(shown, 20) << "the beaten skeleton shows on the player's left as it falls";
            EXPECT_GE(flat, 4) << "pictures of the skeleton knocked flat";
        }
    }
}

// Checkpoints of the run recorded once with one time slice; the runs with 7
// and 1,000 slices per stretch must match them.
constexpr const char* kExpected = R"(
300 F164DCECCE1872BD 7B6EEAB1B34DE0F9 F2CF57598D90818C 8D2CD4E346983F5B B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 F7D8F77A1F530890 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 D8911E98580A378A 93465C964A3129A6 B2FC4EAB2E2E7A04 B93A0C83CE3B6325 CB595B25BDE3CEE9 B93A0C83CE3B6325 B93A0C83CE3B6325 4273550353632FDF
600 4A01CBAE6D66365D 549F120CCB51C0BE BC950F6354AB190B DB038F19D7FAF875 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 027F4CF443E26279 B93A0C83CE3B6325 B93A0C83CE3B6325 586DCFA07B328F17 62180EFF5A3EAC5A CB45A01F306CB244 337261AE5413ADE2 B93A0C83CE3B6325 9520A2D90E48E29C B93A0C83CE3B6325 B93A0C83CE3B6325 CA89B2189E6A07FC
900 B1DD5FDD81FADE1D 37F7298AEC19AFFB 9F2412FA7A433A87 7D01F4D753385FD8 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 49FE89CA5E6B98A4 B93A0C83CE3B6325 B93A0C83CE3B6325 AEFD9764CB65074D 81F390DB9A241ABC 1F2AB1D507662831 1C46C0D2F77F71AB B93A0C83CE3B6325 9066DCB6208E0C1D B93A0C83CE3B6325 B93A0C83CE3B6325 1FD21BC6DD4CDA5C
)";

// What the run's pop-in check must find: the cut to the stage, and the
// floor's layer judged.
constexpr whole_run::scenery kScenery{.cuts = 1, .layers = whole_run::kNbg0};

TEST(BeatenFromTheRightRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    EXPECT_EQ(whole_run::slicing_mismatches(kExpected, kScenery, run_of(kPunches),
                                            [](int slices) {
                                                return whole_run::run_once(
                                                    IRONBELL_PROBE_EXE,
                                                    "beaten_from_the_right_" + std::to_string(slices),
                                                    options_of(kPunches, slices));
                                            }),
              "");
}

}  // namespace
