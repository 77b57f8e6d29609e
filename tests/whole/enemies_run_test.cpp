// A one-player game on the synthetic ROM set meets the enemies of stage 1
// area 1: the stalker walks up beside the player and takes its punches until
// it is beaten, scoring, and falls away; the pacer walks its platform. The
// player then walks up to the floor's top edge and stands there, and the
// progress watcher sends its enemies: the third skeleton 45 seconds into
// play, which swings at the player (the run writes the player's energy back,
// so that it survives), and, 30 seconds later, a fourth, which waits its
// turn apart from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/actors/vars.h"
#include "game/engine/object.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "game/routines.h"
#include "tests/support/figure_depth.h"
#include "tests/support/play_script.h"
#include "tests/support/picture_text.h"
#include "tests/support/synthetic/figures.h"
#include "tests/support/synthetic_rom.h"
#include "tests/support/whole_run.h"
#include "tests/whole/reach_runs.h"

namespace {

namespace ob = object_record;

constexpr uint32_t kPlayerScore = var::player_records + player_record::score;
constexpr uint32_t kPlayerX = var::player_records + ob::world_x;
// The 128-byte objects; of each, the fields the checks follow.
using whole_run::kPool128;

constexpr uint64_t kFrames = 5580;
// Character select (in its own colours) is over: the stage and its figures.
constexpr uint64_t kPlayFrom = 840;
constexpr int kPunches = 42;
// Pictures around the stalker's defeat (the last punch lands at frame 1448):
// every other frame from its last hits until it has fallen away.
constexpr uint64_t kFirstDefeatPicture = 1430, kLastDefeatPicture = 1486;
// Once the stalker is beaten the player walks up to the floor's top edge
// (35 frames at 8 units a frame take it from the start line to the edge),
// and lets go of up there: held on, it would stride on the spot.
constexpr uint64_t kWalkUp = 1620;
// The watcher's enemies: from the third's first swing the player's energy is
// written back to 400 every 50 frames. The third comes at frame 3546, the
// fourth at 5346 (the count restarted as the third came, with one live
// enemy, the pacer: twice 900 frames); every picture while each walks in,
// and one once the fourth stands.
constexpr uint64_t kKeepAlive = 3500, kWatchersPicture = 5560;
constexpr uint64_t kArrivals[] = {3540, 5340};
constexpr uint64_t kArrivalPictures = 60;
// Every other picture while the third swings at the player: the two
// figures meet.
constexpr uint64_t kSwingsFirst = 3640, kSwingsLast = 3730;
constexpr uint32_t kPlayerEnergy = var::player_records + ob::energy;
constexpr uint32_t kPlayerScreenX = var::player_records + ob::screen_x,
                   kPlayerScreenY = var::player_records + ob::screen_y;
using figure_depth::kFloorBottom;
using figure_depth::kFloorTop;
// Every picture from a little before the third's first blow (frame 3628)
// to a little after its second (3694), and the energy a blow takes.
constexpr uint64_t kFirstBlowPicture = 3620, kLastBlowPicture = 3700;
constexpr uint64_t kBlowStrength = 100;

// Coins and start, the character taken, then a punch every 20 frames: the
// stalker comes to stand beside the player on the side the player faces.
// Then the walk up.
std::string script() {
    std::string s = play_script::coin_and_start();
    for (int i = 0; i < kPunches; ++i) s += std::to_string(760 + 20 * i) + " press button1\n";
    s += play_script::at(kWalkUp, "press up1 36");
    for (uint64_t f = kKeepAlive; f < kFrames; f += 50)
        s += play_script::poke(f, kPlayerEnergy, 0x90) + play_script::poke(f, kPlayerEnergy + 1, 0x01);
    return s;
}

whole_run::options enemies_options(int slices) {
    whole_run::options o = whole_run::table_run_options(script(), kFrames, 300, slices, 240);
    o.watch = {{var::live_enemy_count, 1},  {kPlayerScore, 4},  {kPlayerX, 2},
               {var::tally_records + 2, 2}, {kPlayerEnergy, 2}, {kPlayerScreenX, 2},
               {kPlayerScreenY, 2}};
    o.watch_pool(kPool128, {{ob::flags, 2},
                            {ob::state, 2},
                            {ob::world_x, 2},
                            {ob::energy, 2},
                            {ob::screen_x, 2},
                            {ob::screen_y, 2}});
    for (uint64_t f = kFirstDefeatPicture; f <= kLastDefeatPicture; f += 2) o.pictures.push_back(f);
    o.pictures.push_back(kWatchersPicture);
    for (const uint64_t from : kArrivals)
        for (uint64_t f = from; f < from + kArrivalPictures; ++f) o.pictures.push_back(f);
    for (uint64_t f = kFirstBlowPicture; f <= kLastBlowPicture; ++f) o.pictures.push_back(f);
    for (uint64_t f = kSwingsFirst; f <= kSwingsLast; f += 2) o.pictures.push_back(f);
    // The figures, every tenth frame as play starts and every frame from
    // then on, which the figure rules judge: the pacer walks past the player
    // and the stalker stands beside it.
    for (uint64_t f = 500; f < kPlayFrom; f += 10) o.pictures.push_back(f);
    for (uint64_t f = kPlayFrom; f <= kFrames; ++f) o.pictures.push_back(f);
    std::sort(o.pictures.begin(), o.pictures.end());
    o.pictures.erase(std::unique(o.pictures.begin(), o.pictures.end()), o.pictures.end());
    figure_depth::watch_figures(o);
    // The other slicings are held to the table alone, whose picture column
    // the probe makes at each checkpoint: they write no pictures.
    if (slices != 1) o.pictures.clear();
    return o;
}

const whole_reach::listed kReach("enemies", [] { return enemies_options(1); });

whole_run::options edge_options();
whole_run::options scene_options();

// The suite's runs, made at once as its first test starts: the run the
// tests read, its two other slicings, the top edge's and the walk-up's.
const whole_run::outcome& enemies_run() {
    static const bool made = [] {
        whole_run::make_at_once(IRONBELL_PROBE_EXE, {{"enemies", enemies_options(1)},
                                                     {"enemies_7", enemies_options(7)},
                                                     {"enemies_1000", enemies_options(1000)},
                                                     {"enemies_top_edge", edge_options()},
                                                     {"enemies_walk_up", scene_options()}});
        return true;
    }();
    (void)made;
    return whole_run::run_once(IRONBELL_PROBE_EXE, "enemies", enemies_options(1));
}

// The first 128-byte object whose type byte turned to `type` with `energy`:
// the enemy a spawn set up. 0 when none did.
struct found {
    uint32_t object = 0;
    uint64_t frame = 0;
};
found enemy(const whole_run::outcome& out, uint8_t type, uint16_t energy) {
    for (const auto& c : out.pool_changes(kPool128, ob::state)) {
        const uint32_t o = c.address - ob::state;
        if ((c.value >> 8) == type && out.value_at(o + ob::energy, c.frame) == energy) return {o, c.frame};
    }
    return {};
}

// The stalker and the changes of its energy from its set-up on: its start
// energy, then one for each punch that landed. Empty when no stalker came.
// (Its object is taken again later, by the watcher's third enemy: the
// stalker's story ends before kKeepAlive.)
std::vector<whole_run::change> stalker_energy(const whole_run::outcome& out, found& stalker) {
    stalker = enemy(out, 3, 260);
    if (!stalker.object) return {};
    return out.changes_in(stalker.object + ob::energy, stalker.frame, kKeepAlive);
}

TEST(EnemiesRun, EndsCleanlyAtItsFrameLimit) {
    const auto& out = enemies_run();
    EXPECT_EQ(out.status, 0) << out.err;
}

TEST(EnemiesRun, BothKindsEnterWhenThePlayerArrives) {
    const auto& out = enemies_run();
    const found stalker = enemy(out, 3, 260), pacer = enemy(out, 0, 24);
    ASSERT_NE(stalker.object, 0u);
    ASSERT_NE(pacer.object, 0u);
    // Both count as live enemies from their set-up, in the frame the area
    // starts.
    EXPECT_EQ(stalker.frame, pacer.frame);
    EXPECT_EQ(out.value_at(var::live_enemy_count, stalker.frame - 1), 0u);
    EXPECT_EQ(out.value_at(var::live_enemy_count, stalker.frame), 2u);

    // The pacer lives on and walks within its segment (64 to 1216).
    EXPECT_EQ(out.value_at(pacer.object + ob::flags, kFrames) & (1u << object_flag::alive), 1u);
    std::vector<uint64_t> xs;
    for (const auto& c : out.changes_in(pacer.object + ob::world_x, pacer.frame)) xs.push_back(c.value);
    ASSERT_GT(xs.size(), 10u) << "it walks";
    EXPECT_GE(*std::min_element(xs.begin(), xs.end()), 64u);
    EXPECT_LE(*std::max_element(xs.begin(), xs.end()), 1216u);
}

TEST(EnemiesRun, PunchesBeatTheStalkerForItsPoints) {
    const auto& out = enemies_run();
    found stalker;
    const auto hits_seen = stalker_energy(out, stalker);
    ASSERT_GE(hits_seen.size(), 3u);
    // It came to stand beside the player: its stand is 148 units (37
    // pixels) to the right, and coming from the right it stops once its next
    // 8-unit step would reach or pass that point: 149 to 156 units off, its
    // figure beside the player's, not inside it, in the punch's reach.
    const uint64_t first_hit = hits_seen[1].frame;
    const uint64_t gap =
        out.value_at(stalker.object + ob::world_x, first_hit) - out.value_at(kPlayerX, first_hit);
    EXPECT_GT(gap, 148u);
    EXPECT_LE(gap, 156u);

    // Its energy falls with every punch that lands, down to 0; each landed
    // punch but the last scores 10 points in the same frame, the last the
    // kind's 5000.
    std::vector<uint64_t> energy, hit_frames;
    for (const auto& c : hits_seen) {
        energy.push_back(c.value);
        hit_frames.push_back(c.frame);
    }
    EXPECT_EQ(energy.front(), 260u);
    EXPECT_EQ(energy.back(), 0u);
    EXPECT_TRUE(std::is_sorted(energy.rbegin(), energy.rend()) &&
                std::adjacent_find(energy.begin(), energy.end()) == energy.end())
        << "strictly falling";
    const size_t hits = energy.size() - 1;
    uint64_t expected_score = 0;
    for (size_t h = 1; h < energy.size(); ++h) {
        expected_score += h == hits ? 5000 : 10;
        EXPECT_EQ(out.value_at(kPlayerScore, hit_frames[h]), expected_score) << "hit " << h;
    }
    EXPECT_EQ(out.value_at(kPlayerScore, kKeepAlive), expected_score);
    EXPECT_EQ(out.value_at(var::tally_records + 2, kKeepAlive), 1u) << "one defeat in its category";

    // It pops up and falls off the screen: then its flags are cleared and it
    // no longer counts; the pacer is the one live enemy left.
    const uint64_t defeat = hit_frames.back();
    const auto flags = out.changes_in(stalker.object + ob::flags, defeat, kKeepAlive);
    ASSERT_FALSE(flags.empty());
    ASSERT_EQ(flags.back().value, 0u);
    const uint64_t removal = flags.back().frame;
    EXPECT_GT(removal, defeat + 8) << "the fall takes a while";
    EXPECT_LT(removal, defeat + 80);
    EXPECT_EQ(out.value_at(var::live_enemy_count, removal - 1), 2u);
    EXPECT_EQ(out.value_at(var::live_enemy_count, removal), 1u);
    EXPECT_EQ(out.value_at(var::live_enemy_count, kKeepAlive), 1u);
}

// The beaten stalker does not fall away as it stood: as it pops up and
// falls, the grey skeleton is knocked flat by turns, 40 pixels wide with its
// legs reaching well past the 12 pixels right of its place that its upright
// poses keep to while it takes the punches before.
TEST(EnemiesRun, TheBeatenStalkerIsKnockedFlat) {
    const auto& out = enemies_run();
    found stalker;
    const auto hits = stalker_energy(out, stalker);
    ASSERT_GE(hits.size(), 3u);
    const uint64_t defeat = hits.back().frame;
    ASSERT_GT(defeat, kFirstDefeatPicture + 4);
    ASSERT_LT(defeat + 16, kLastDefeatPicture);
    // How many columns from 12 to 23 pixels right of the stalker's place
    // hold grey pixels, in the picture of `frame`.
    auto grey_columns_right = [&](uint64_t frame) {
        const auto& p = out.pictures.at(frame);
        const int x = int16_t(out.value_at(stalker.object + ob::screen_x, frame - 2));
        const int y = int16_t(out.value_at(stalker.object + ob::screen_y, frame - 2));
        int n = 0;
        for (int c = x + 12; c < x + 24; ++c) n += picture_text::grey_pixels(p, c, y - 44, c + 1, y + 1) > 0;
        return n;
    };
    int before = 0, after = 0;
    for (const auto& [frame, p] : out.pictures) {
        if (frame < defeat) before = std::max(before, grey_columns_right(frame));
        if (frame > defeat && frame <= defeat + 16) after = std::max(after, grey_columns_right(frame));
    }
    EXPECT_LE(before, 2) << "upright while it takes the punches";
    EXPECT_GE(after, 6) << "knocked flat once beaten (frames " << defeat + 1 << " to " << defeat + 16 << ")";
}

// The watcher's two enemies (kind 58), in the order they came.
std::vector<found> watchers_enemies(const whole_run::outcome& out) {
    std::vector<found> stallers;
    for (const auto& c : out.pool_changes(kPool128, ob::state)) {
        const uint32_t o = c.address - ob::state;
        if ((c.value >> 8) == 58 &&
            std::none_of(stallers.begin(), stallers.end(), [&](const found& e) { return e.object == o; }))
            stallers.push_back({o, c.frame});
    }
    return stallers;
}

std::pair<int, int> screen_place(const whole_run::outcome& out, uint32_t o, uint64_t f) {
    return {int(int16_t(out.value_at(o + ob::screen_x, f))), int(int16_t(out.value_at(o + ob::screen_y, f)))};
}

// The watcher's two enemies, grey skeletons both, never stand on one
// another: the one that holds the target slot comes up beside the player to
// swing at it, the other, which finds the slot taken, waits its turn further
// off on the same side, level with the player. From the time the fourth has
// walked in (150 frames after it came), their figures (24 x 40 pixels
// standing on their screen places) share at most a quarter of their area in
// any frame, and in the picture each shows its bones where it stands.
TEST(EnemiesRun, TheWatchersTwoEnemiesStandApart) {
    const auto& out = enemies_run();
    const std::vector<found> stallers = watchers_enemies(out);
    ASSERT_EQ(stallers.size(), 2u) << "the third and the fourth skeleton came";
    const found third = stallers[0], fourth = stallers[1];
    EXPECT_GT(third.frame, kKeepAlive);
    EXPECT_LT(third.frame, kKeepAlive + 100) << "the player survived the third's swings";
    EXPECT_GT(fourth.frame, third.frame + 1700);
    ASSERT_LT(fourth.frame + 150, kWatchersPicture);
    EXPECT_GT(out.value_at(kPlayerEnergy, kFrames), 0u);
    auto place = [&](uint32_t o, uint64_t f) { return screen_place(out, o, f); };
    int worst = 0;
    uint64_t worst_frame = 0;
    for (uint64_t f = fourth.frame + 150; f <= kFrames; ++f) {
        const auto [x3, y3] = place(third.object, f);
        const auto [x4, y4] = place(fourth.object, f);
        const int shared = std::max(0, 24 - std::abs(x3 - x4)) * std::max(0, 40 - std::abs(y3 - y4));
        if (shared > worst) worst = shared, worst_frame = f;
    }
    EXPECT_LE(worst, 24 * 40 / 4) << "at frame " << worst_frame << ": the third at ("
                                  << place(third.object, worst_frame).first << ", "
                                  << place(third.object, worst_frame).second << "), the fourth at ("
                                  << place(fourth.object, worst_frame).first << ", "
                                  << place(fourth.object, worst_frame).second << ")";
    ASSERT_EQ(out.pictures.count(kWatchersPicture), 1u);
    for (const uint32_t o : {third.object, fourth.object}) {
        const auto [x, y] = place(o, kWatchersPicture);
        EXPECT_GE(picture_text::grey_pixels(out.pictures.at(kWatchersPicture), x - 12, y - 40, x + 12, y),
                  100)
            << "bones at (" << x << ", " << y << ")";
    }
}

// Enemies come in on the floor, across a screen edge, and wait on it. The
// player stands at the floor's top edge: each of the watcher's skeletons
// comes into sight cut by the screen's left edge and, from then to the end
// of the run, has its feet on the floor, between its top edge and the
// screen's bottom (as it walks in, as it swings, as it waits); the fourth,
// waiting its turn, stands level with the player, not up the wall behind.
TEST(EnemiesRun, TheWatchersEnemiesWalkInAcrossTheLeftEdgeOnTheFloor) {
    const auto& out = enemies_run();
    const std::vector<found> stallers = watchers_enemies(out);
    ASSERT_EQ(stallers.size(), 2u);
    ASSERT_EQ(out.value_at(kPlayerScreenY, stallers[0].frame), uint64_t(kFloorTop + 8))
        << "the player stands at the floor's top edge";
    for (const found& e : stallers)
        EXPECT_EQ(figure_depth::walks_in_on_the_floor(out, e.object, e.frame, kFrames + 1), "")
            << "the skeleton set up in frame " << e.frame;
    const found fourth = stallers[1];
    for (uint64_t f = fourth.frame + 150; f <= kFrames; ++f) {
        const int player_y = int(int16_t(out.value_at(kPlayerScreenY, f)));
        if (std::abs(screen_place(out, fourth.object, f).second - player_y) > 4) {
            ADD_FAILURE() << "the waiting fourth stands at y " << screen_place(out, fourth.object, f).second
                          << ", the player at " << player_y << " (frame " << f << ")";
            break;
        }
    }
}

// What a player sees as each skeleton walks in: in every picture, the grey
// of the skeletons left of the player (their bones, and the blinking
// copies the kind leaves behind it as it walks) lies on the floor: the
// lowest grey row, their feet, no higher than the floor's top edge, and
// their heads below the panel.
TEST(EnemiesRun, TheArrivingSkeletonsShowOnTheFloor) {
    const auto& out = enemies_run();
    const std::vector<found> stallers = watchers_enemies(out);
    ASSERT_EQ(stallers.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const uint64_t from = kArrivals[i];
        ASSERT_GT(stallers[i].frame, from);
        ASSERT_LT(stallers[i].frame + 30, from + kArrivalPictures) << "the pictures see it walk in";
        int pictures_with_bones = 0;
        std::string faults;
        for (uint64_t f = from; f < from + kArrivalPictures; ++f) {
            ASSERT_EQ(out.pictures.count(f), 1u) << f;
            const auto& p = out.pictures.at(f);
            // Left of the player's figure and of the bursts of the blows it
            // takes; below the panel's text.
            const int right = int(int16_t(out.value_at(kPlayerScreenX, f))) - 24;
            int top = kFloorBottom, bottom = -1;
            for (int y = 24; y < p.height; ++y)
                if (picture_text::grey_pixels(p, 0, y, right, y + 1) > 0) top = std::min(top, y), bottom = y;
            if (bottom < 0) continue;
            ++pictures_with_bones;
            if (bottom < kFloorTop || top < kFloorTop - 44)
                faults += ' ' + std::to_string(f) + " (rows " + std::to_string(top) + " to " +
                          std::to_string(bottom) + ")";
        }
        EXPECT_EQ(faults, "") << "skeleton " << i + 3 << " off the floor in the pictures of frames";
        EXPECT_GE(pictures_with_bones, 30) << "skeleton " << i + 3 << " shows as it walks in";
    }
}

// The third's blows land only where its figure meets the player's. In the
// picture of each blow that takes the player's energy (two frames on: a
// picture shows the objects as they stood two frames before), the bone it
// thrusts out reaches the player's figure: on some row a grey pixel lies
// beside a pixel of the player's colours (the player, standing lower, is
// drawn over the bone's end). The skeleton stands 52 pixels off.
TEST(EnemiesRun, TheThirdsBlowsLandWhereItsBoneMeetsThePlayer) {
    const auto& out = enemies_run();
    uint32_t third = 0;
    for (const auto& c : out.pool_changes(kPool128, ob::state, kKeepAlive))
        if ((c.value >> 8) == 58) {
            third = c.address - ob::state;
            break;
        }
    ASSERT_NE(third, 0u);
    std::vector<uint32_t> player_colours;
    for (uint16_t c : synthetic::kPlayerPalette) player_colours.push_back(picture_text::colour_of(c));
    player_colours.erase(player_colours.begin());  // pen 0 is see-through
    auto place = [&](uint32_t o, uint64_t f) {
        return std::pair{int(int16_t(out.value_at(o + ob::screen_x, f))),
                         int(int16_t(out.value_at(o + ob::screen_y, f)))};
    };
    int blows = 0;
    const auto energy = out.changes_in(kPlayerEnergy, kKeepAlive);
    for (size_t i = 1; i < energy.size(); ++i) {
        const uint64_t f = energy[i].frame;
        if (energy[i - 1].value - energy[i].value != kBlowStrength || !out.pictures.count(f + 2)) continue;
        ++blows;
        EXPECT_EQ(out.value_at(third + ob::state, f) & 0xFF, 4u) << "the third swings in frame " << f;
        const auto& p = out.pictures.at(f + 2);
        const auto [sx, sy] = place(third, f);
        const auto [px, py] = place(var::player_records, f);
        auto player = [&](int x, int y) {
            return x >= 0 && x < p.width &&
                   std::find(player_colours.begin(), player_colours.end(), p.at(x, y)) !=
                       player_colours.end();
        };
        bool met = false;
        for (int y = std::max(0, std::min(sy, py) - 44); y < std::min(p.height, std::max(sy, py) + 1) && !met;
             ++y)
            for (int x = std::min(sx, px) - 16; x < std::max(sx, px) + 16 && !met; ++x)
                met = picture_text::grey_pixels(p, x, y, x + 1, y + 1) &&
                      (player(x - 1, y) || player(x + 1, y));
        EXPECT_TRUE(met) << "blow in frame " << f << ": the skeleton at (" << sx << ", " << sy
                         << "), the player at (" << px << ", " << py << ")";
    }
    EXPECT_GE(blows, 2) << "blows pictured from frame " << kFirstBlowPicture << " to " << kLastBlowPicture;
}

// Wherever two figures overlap in the run, the one whose feet stand lower
// on the screen is in front; the third meets the player as it swings.
TEST(EnemiesRun, TheLowerOfTwoFiguresIsInFront) {
    const auto& out = enemies_run();
    ASSERT_GE(out.pictures.size(), 90u);
    EXPECT_EQ(figure_depth::lower_in_front(out, 90, true), "");
}

// Every figure of the run shows, once, on the floor; every blow lands
// where the two figures meet and its burst shows on the figure struck
// (figure_depth::figures_hold).
struct verdict_and_count {
    std::string verdict;
    figure_depth::figure_count count;
};
// The figure check's verdict on the run, made once per process.
const verdict_and_count& figures_verdict() {
    static const verdict_and_count v = [] {
        figure_depth::figure_rules rules;
        rules.judged = {{kPlayFrom, kFrames}};
        rules.must_strike = true;
        verdict_and_count r;
        r.verdict = figure_depth::figures_hold(enemies_run(), rules, &r.count);
        return r;
    }();
    return v;
}

TEST(EnemiesRun, FiguresShowOnceOnTheFloorAndBlowsLandWhereTheyMeet) {
    ASSERT_GE(enemies_run().pictures.size(), 90u);
    EXPECT_EQ(figures_verdict().verdict, "");
}

constexpr uint64_t kPlantFrom = kPlayFrom, kPlantTo = 1700, kLiftedPicture = 1200;
// The figure check itself, on this run with one fault planted at a time:
// in what the run watched (where the game placed its objects) or in its
// pictures (what the screen showed). Each fault must fail the check, under
// the heading of the rule that finds it.
using planter = void (*)(whole_run::outcome&);

// The player's figure box in a picture, as the run watched it two frames
// before: 32 pixels wide, 48 high, standing on its screen place.
struct box {
    int x0, y0, x1, y1;
};
box player_box(const whole_run::outcome& out, uint64_t frame) {
    const int x = int16_t(out.value_at(kPlayerScreenX, frame - 2)),
              y = int16_t(out.value_at(kPlayerScreenY, frame - 2));
    return {x - 16, y - 48, x + 16, y};
}
// A colour that no palette of the set holds.
constexpr uint32_t kForeign = 0x123456;
void paint(picture_text::picture& p, int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    const size_t i = 3 * (size_t(y) * size_t(p.width) + size_t(x));
    p.rgb[i] = uint8_t(c >> 16), p.rgb[i + 1] = uint8_t(c >> 8), p.rgb[i + 2] = uint8_t(c);
}
bool in_play(const whole_run::outcome& out, uint64_t frame) {
    return frame >= kPlayFrom + 2 && int16_t(out.value_at(kPlayerScreenX, frame - 2)) > 40 &&
           int16_t(out.value_at(kPlayerScreenX, frame - 2)) < 200;
}
// The frames in which a blow landed, from the first picture on: a figure's
// energy fell by more than the point time takes.
std::vector<uint64_t> blow_frames(const whole_run::outcome& out) {
    std::vector<uint64_t> v;
    const uint64_t from = out.pictures.empty() ? 0 : out.pictures.begin()->first;
    std::map<uint32_t, int> energy;
    for (const auto& c : out.changes) {
        const bool figure = c.address == kPlayerEnergy ||
                            (c.address >= kPool128.base && c.address < kPool128.object(kPool128.count) &&
                             (c.address - kPool128.base) % kPool128.size == ob::energy);
        if (!figure) continue;
        if (energy.count(c.address) && energy[c.address] - int16_t(c.value) > 1 && c.frame >= from)
            v.push_back(c.frame);
        energy[c.address] = int16_t(c.value);
    }
    std::sort(v.begin(), v.end());
    return v;
}
void by_frame(whole_run::outcome& out) {
    std::stable_sort(out.changes.begin(), out.changes.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
}
// Sets, from frame `from` to `to` (excluded), the field at `offset` of
// every hit spark's object (the 64-byte pool) to what `change` makes of it.
template <class Change>
void sparks_from_to(whole_run::outcome& out, uint64_t from, uint64_t to, uint32_t offset, Change change) {
    std::vector<whole_run::change> added;
    for (uint32_t i = 0; i < whole_run::kPool64.count; ++i) {
        const uint32_t a = whole_run::kPool64.object(i) + offset;
        const uint64_t before = out.value_at(a, from), after = out.value_at(a, to);
        for (auto& c : out.changes)
            if (c.address == a && c.frame >= from && c.frame < to) c.value = change(c.value);
        added.push_back({from, a, change(before)});
        added.push_back({to, a, after});
    }
    out.changes.insert(out.changes.end(), added.begin(), added.end());
    by_frame(out);
}

// The player's record mirrored vertically for `frames` frames from `from`.
void upside_down(whole_run::outcome& out, uint64_t from, uint64_t frames) {
    const uint64_t flags = out.value_at(var::player_records + ob::flags, from);
    out.changes.push_back({from, var::player_records + ob::flags, flags | 1u << object_flag::mirror_y});
    out.changes.push_back({from + frames, var::player_records + ob::flags, flags});
    by_frame(out);
}

struct planted {
    const char* fault;
    const char* heading;  // of the verdict's paragraph that must name it
    planter plant;
};
const planted kPlanted[] = {
    {"every tenth blow's spark shown 30 pixels right as it first shows", "bursts off the figure struck",
     [](whole_run::outcome& out) {
         const std::vector<uint64_t> blows = blow_frames(out);
         for (size_t i = 0; i < blows.size(); i += 10)
             sparks_from_to(out, blows[i], blows[i] + 2, ob::screen_x,
                            [](uint64_t x) { return uint16_t(x + 30); });
     }},
    {"a blow whose spark never shows (unlisted for 10 frames)", "blows that showed no burst",
     [](whole_run::outcome& out) {
         const std::vector<uint64_t> blows = blow_frames(out);
         ASSERT_GE(blows.size(), 3u);
         sparks_from_to(out, blows[2], blows[2] + 10, ob::flags,
                        [](uint64_t f) { return f & ~uint64_t(1u << object_flag::listed); });
     }},
    {"the player mirrored upside down for 10 frames", "stretches of a figure upside down",
     [](whole_run::outcome& out) { upside_down(out, kLiftedPicture + 100, 10); }},
    {"the player mirrored upside down for one frame", "stretches of a figure upside down",
     [](whole_run::outcome& out) { upside_down(out, kLiftedPicture + 150, 1); }},
    {"the player drawn a second time 60 pixels to its right, one picture in 101",
     "figures drawn more than once",
     [](whole_run::outcome& out) {
         int n = 0;
         for (auto& [frame, p] : out.pictures) {
             if (!in_play(out, frame) || n++ % 101) continue;
             const box b = player_box(out, frame);
             for (int y = b.y0; y < b.y1; ++y)
                 for (int x = b.x1 - 1; x >= b.x0; --x)
                     if (x >= 0 && y >= 0 && x < p.width && y < p.height) paint(p, x + 60, y, p.at(x, y));
         }
     }},
    {"the player's bottom 10 rows not drawn", "figures listed and not shown",
     [](whole_run::outcome& out) {
         for (auto& [frame, p] : out.pictures) {
             if (!in_play(out, frame)) continue;
             const box b = player_box(out, frame);
             for (int y = b.y1 - 10; y < b.y1; ++y)
                 for (int x = b.x0; x < b.x1; ++x) paint(p, x, y, kForeign);
         }
     }},
    {"the player lifted 30 pixels for 4 frames", "figures listed and not shown",
     [](whole_run::outcome& out) {
         for (uint64_t frame = kLiftedPicture; frame < kLiftedPicture + 4; ++frame) {
             auto& p = out.pictures.at(frame);
             const box b = player_box(out, frame);
             for (int y = b.y0; y < b.y1; ++y)
                 for (int x = b.x0; x < b.x1; ++x)
                     if (x >= 0 && y >= 30 && x < p.width && y < p.height) paint(p, x, y - 30, p.at(x, y));
             for (int y = b.y1 - 30; y < b.y1; ++y)
                 for (int x = b.x0; x < b.x1; ++x) paint(p, x, y, kForeign);
         }
     }},
};

// The run's watched fields and its pictures of the planted faults' stretch
// (kPlantFrom to kPlantTo): the punches on the stalker, its defeat and the
// walk up. A copy of every picture would cost more than the check.
whole_run::outcome plant_copy(const whole_run::outcome& run) {
    whole_run::outcome out;
    out.status = run.status;
    out.changes = run.changes;
    out.pictures.insert(run.pictures.lower_bound(kPlantFrom + 2), run.pictures.upper_bound(kPlantTo + 2));
    return out;
}

TEST(EnemiesRun, TheFigureCheckFindsEachPlantedFault) {
    const auto& run = enemies_run();
    ASSERT_GE(run.pictures.size(), 90u);
    ASSERT_EQ(figures_verdict().verdict, "");
    const figure_depth::figure_count& count = figures_verdict().count;
    EXPECT_EQ(count.bursts_judged, count.bursts) << "every burst judged";
    EXPECT_EQ(count.blows_burst, count.blows) << "every blow with its burst";
    EXPECT_GE(count.blows, 40);
    figure_depth::figure_rules rules;
    rules.judged = {{kPlantFrom, kPlantTo}};
    ASSERT_EQ(figure_depth::figures_hold(plant_copy(run), rules), "");
    for (const planted& f : kPlanted) {
        whole_run::outcome out = plant_copy(run);
        f.plant(out);
        const std::string verdict = figure_depth::figures_hold(out, rules);
        EXPECT_NE(verdict.find(f.heading), std::string::npos) << f.fault << ":\n" << verdict;
    }
    // One picture whose figures show in a colour of none of them: the depth
    // check's share of own colours falls in that picture alone.
    whole_run::outcome out = plant_copy(run);
    for (auto& [frame, p] : out.pictures)
        if (frame == kLiftedPicture + 100) {
            const box b = player_box(out, frame);
            for (int y = b.y0; y < b.y1; ++y)
                for (int x = b.x0; x < b.x1; ++x) paint(p, x, y, kForeign);
        }
    EXPECT_NE(figure_depth::lower_in_front(out, 90, true), "") << "one picture's figures repainted";
}

// The player walks up to the floor's top edge, letting go as it arrives
// (held on, it would stride on the spot), and stays there, kept alive,
// until the fourth enemy has come. Its pictures fall every 20th frame, and
// every frame through the walk up, while the third and the fourth come and
// while the fourth first stands waiting: the stretches the figure check
// judges.
constexpr uint64_t kEdgeFrames = 6100, kEdgeKeepAlive = 3000;
constexpr uint64_t kEdgeStretches[3][2] = {{400, 520}, {3010, 3110}, {5710, 5830}};
whole_run::options edge_options() {
    std::string s = "60 press coin1\n120 press button1\n180 press button1\n400 press up1 36\n";
    for (uint64_t f = kEdgeKeepAlive; f < kEdgeFrames; f += 40)
        s += play_script::poke(f, kPlayerEnergy + 1, 0x01);
    whole_run::options o = whole_run::run_options(s, kEdgeFrames, 600, 1, 240);
    for (uint64_t f = 400; f < kEdgeFrames; f += 20) o.pictures.push_back(f);
    for (const auto& [first, last] : kEdgeStretches)
        for (uint64_t f = first; f <= last; ++f) o.pictures.push_back(f);
    std::sort(o.pictures.begin(), o.pictures.end());
    o.pictures.erase(std::unique(o.pictures.begin(), o.pictures.end()), o.pictures.end());
    figure_depth::watch_figures(o);
    return o;
}

const whole_reach::listed kEdgeReach("enemies_top_edge", [] { return edge_options(); });

TEST(EnemiesRun, AtTheFloorsTopEdgeFiguresShowOnceOnTheFloorAndBlowsLandWhereTheyMeet) {
    const auto& out = whole_run::run_once(IRONBELL_PROBE_EXE, "enemies_top_edge", edge_options());
    ASSERT_EQ(out.status, 0) << out.err;
    ASSERT_GE(out.pictures.size(), 400u);
    EXPECT_EQ(out.value_at(var::player_records + ob::screen_y, 600), 80u)
        << "the player stands at the top edge";
    figure_depth::figure_rules rules;
    rules.judged.clear();
    // The frames the stretches' pictures show: the walk up and the arrivals.
    for (const auto& [first, last] : kEdgeStretches) rules.judged.push_back({first - 2, last - 2});
    rules.must_strike = true;
    EXPECT_EQ(figure_depth::figures_hold(out, rules), "");
}

// The watcher's fourth enemy, come while the third holds the slot, waits
// its turn standing, its standing animation swaying (the jaw opens and
// shuts), and it leaves afterimages of itself every 4 frames where it
// stands, each shown every other frame. Each afterimage of either pose lies
// over the figure, bone on bone: through every frame it stands still, alone,
// the figure shows as many grey pixels, within the jaw's few, and no gap
// between its ribs fills for a frame.
TEST(EnemiesRun, AtTheFloorsTopEdgeTheWaitingSkeletonReadsTheSameFrameAfterFrame) {
    const auto& out = whole_run::run_once(IRONBELL_PROBE_EXE, "enemies_top_edge", edge_options());
    ASSERT_EQ(out.status, 0) << out.err;
    std::vector<uint32_t> watchers;  // kind 58 as their set-up leaves them, in the order they come
    for (const auto& c : out.changes)
        if (c.value == entry::sub_06AEA4 && (c.address - ob::routine - kPool128.base) % kPool128.size == 0 &&
            std::find(watchers.begin(), watchers.end(), c.address - ob::routine) == watchers.end())
            watchers.push_back(c.address - ob::routine);
    ASSERT_GE(watchers.size(), 2u);
    const uint32_t fourth = watchers[1], third = watchers[0];
    auto place = [&](uint32_t o, uint64_t f) {
        return std::pair{int(int16_t(out.value_at(o + ob::screen_x, f))),
                         int(int16_t(out.value_at(o + ob::screen_y, f)))};
    };
    const auto [last_first, last_last] = kEdgeStretches[2];
    int still = 0, fewest = 1 << 30, most = 0;
    uint64_t fewest_at = 0, most_at = 0;
    for (uint64_t f = last_first; f <= last_last; ++f) {
        // The picture shows the objects as they stood two frames before; the
        // afterimages, made up to 12 frames before that.
        const auto at = place(fourth, f - 2);
        bool stood = out.pictures.count(f) == 1;
        for (uint64_t back = 3; back <= 16 && stood; ++back) stood = place(fourth, f - back) == at;
        for (uint32_t other : {third, uint32_t(var::player_records)})
            stood = stood && std::abs(place(other, f - 2).first - at.first) > 40;
        if (!stood) continue;
        ++still;
        const int grey = picture_text::grey_pixels(out.pictures.at(f), at.first - 12, at.second - 40,
                                                   at.first + 12, at.second);
        if (grey < fewest) fewest = grey, fewest_at = f;
        if (grey > most) most = grey, most_at = f;
    }
    ASSERT_GE(still, 30) << "pictures of the fourth standing still, alone, from frame " << last_first;
    EXPECT_LE(most - fewest, 10) << fewest << " grey pixels in frame " << fewest_at << ", " << most
                                 << " in frame " << most_at;
}

// The player walks up from the start line to stand 6 pixels below the
// pacer's path, at the far edge of the floor, and stays there while the
// pacer walks by behind it, twice: the imp's feet higher, the player's
// figure shows whole in front of it wherever the two meet.
constexpr uint64_t kSceneFrames = 940;
whole_run::options scene_options() {
    whole_run::options o =
        whole_run::run_options("60 press coin1\n+30 press button1 2\n+60 press button1\n400 press up1 32\n",
                               kSceneFrames, 300, 1, 120);
    for (uint64_t f = 500; f <= 530; ++f) o.pictures.push_back(f);
    for (uint64_t f = 900; f <= 935; ++f) o.pictures.push_back(f);
    figure_depth::watch_figures(o);
    o.watch_pool(kPool128, {{ob::state, 2}, {ob::energy, 2}});
    return o;
}

const whole_reach::listed kSceneReach("enemies_walk_up", [] { return scene_options(); });

TEST(EnemiesRun, ThePlayerShowsWholeInFrontOfTheImpWalkingBehind) {
    const auto& out = whole_run::run_once(IRONBELL_PROBE_EXE, "enemies_walk_up", scene_options());
    ASSERT_EQ(out.status, 0) << out.err;
    ASSERT_EQ(out.pictures.size(), 67u);
    const found pacer = enemy(out, 0, 24);
    ASSERT_NE(pacer.object, 0u);
    const auto& rom = synthetic::synthetic_set();
    int met = 0;
    for (const auto& [frame, p] : out.pictures) {
        const int imp_feet = int16_t(out.value_at(pacer.object + ob::screen_y, frame - 2)),
                  player_feet = int16_t(out.value_at(var::player_records + ob::screen_y, frame - 2));
        ASSERT_EQ(player_feet, imp_feet + 6) << "frame " << frame;
        const auto imp = figure_depth::showing(out, rom, pacer.object, frame);
        EXPECT_GE(imp.solid, 300) << "the imp stands on the ground in frame " << frame;
        met += imp.own < imp.solid;
        const auto player = figure_depth::showing(out, rom, var::player_records, frame);
        EXPECT_GE(player.solid, 400) << "frame " << frame;
        EXPECT_EQ(player.own, player.solid) << "every pixel of the player shows in frame " << frame;
    }
    EXPECT_GE(met, 20) << "pictures in which the player hides some of the imp";
    EXPECT_EQ(figure_depth::lower_in_front(out, 90, true), "");
}

// Checkpoints of the run recorded once with one time slice; the runs with 7
// and 1,000 slices per stretch must match them.
constexpr const char* kExpected = R"(
300 F25ED46D9CAA99A5 8D429008A6C86793 B71A77EB03BB7266 38B3C79C3C914323 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 5E56D2957DC623D3 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 ECF6BDA45496E1F0 A6C556F9AAA03E65 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 EC3F5A6F92D6CF3D
600 4EC4DB565FE59065 044CB52525F72BD2 B28B0B60FDF4DFB8 63AFC8D48A704865 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 A2FBE3488677CB58 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 98DF474753791CD6 FC878BE381A0CAA1 B2FC4EAB2E2E7A04 B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 16D8D2F9F9ECFAC2
900 05C0EC5FC5066725 223FB4B2EDF1BB8C ED4CC09DE2318D01 0F8CF55161605371 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8B6C3BA4953129CC B93A0C83CE3B6325 B93A0C83CE3B6325 7D972B336D53544B 5F2DB46BFF048620 612B4158BB5B85D9 169DDC113BA72770 B93A0C83CE3B6325 9520A2D90E48E29C B93A0C83CE3B6325 B93A0C83CE3B6325 D729CA660E866536
1200 700B60ECF56E70E5 F014EE683A93A232 29D010902646A6CC 0F8CF55161605371 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 53852E4A7A2C5DA7 B93A0C83CE3B6325 B93A0C83CE3B6325 3351BE50EBE998F3 A0268C44DAAB1F36 A03BCE1F2D6C68DB 657A13EC33170F2B B93A0C83CE3B6325 9520A2D90E48E29C B93A0C83CE3B6325 B93A0C83CE3B6325 8A3B43FE786384AC
1500 F84FFAAA77A9389D B3B9C4F564527EEE 78CDA12514014C88 B5D18F29CA14F2E2 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 DE2BBDF2A2CBD933 B93A0C83CE3B6325 B93A0C83CE3B6325 1565E616B498E55A A95027C582F02977 E9B639DD494BA1CD 306C8C0AEA775CD9 B93A0C83CE3B6325 492A05CD3955AF6C B93A0C83CE3B6325 B93A0C83CE3B6325 61A0497A8771460F
1800 AF227DB1D1F518BD 2D330E0EADBE56AB 1F26F77AF932BD02 B5D18F29CA14F2E2 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 5A48BA3A432C222C B93A0C83CE3B6325 B93A0C83CE3B6325 3049258396DC6049 96E5A1D9F0B33445 14FA06D603EB554B F75F17D32F62FA6B B93A0C83CE3B6325 70E442E5FA0DF535 B93A0C83CE3B6325 B93A0C83CE3B6325 CAD5C8A4003E61CD
2100 0851CE5A6FD39C15 2F59494B9DBEA065 26C7D8168CCF92EB B5D18F29CA14F2E2 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 BB2098A835D02AE2 B93A0C83CE3B6325 B93A0C83CE3B6325 3049258396DC6049 A15908AE49659B25 14FA06D603EB554B 2E71419807FA1CA0 B93A0C83CE3B6325 70E442E5FA0DF535 B93A0C83CE3B6325 B93A0C83CE3B6325 877B870EBE2F0A5A
2400 D93BCA6FEBEE574D 55650003BE32C3C6 2485E1ACCFDF3539 B5D18F29CA14F2E2 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 4AB2AD12CE61D5E7 B93A0C83CE3B6325 B93A0C83CE3B6325 3049258396DC6049 9BB8D737BADF1AB5 14FA06D603EB554B C72B30424105DF32 B93A0C83CE3B6325 70E442E5FA0DF535 B93A0C83CE3B6325 B93A0C83CE3B6325 877B870EBE2F0A5A
2700 2859601607659E6D 6108162085376EB4 8D57AFD9864ED56D B5D18F29CA14F2E2 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 D136E71C65F435AF B93A0C83CE3B6325 B93A0C83CE3B6325 3049258396DC6049 3C0EDEBCBF897969 14FA06D603EB554B 333E05E884F8D3D4 B93A0C83CE3B6325 70E442E5FA0DF535 B93A0C83CE3B6325 B93A0C83CE3B6325 EBE9D87C0A8629C6
3000 98AFC3AB1FDC6445 8ABE90724B5CF982 C0AD4896841BF178 B5D18F29CA14F2E2 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 DDA8DA33995E69B2 B93A0C83CE3B6325 B93A0C83CE3B6325 3049258396DC6049 D703B016630D8D5E 14FA06D603EB554B D6951E38D63D041A B93A0C83CE3B6325 70E442E5FA0DF535 B93A0C83CE3B6325 B93A0C83CE3B6325 99ABCEB1576B5650
3300 014CAD5256C8B17D 8FDC69C8EEC8AC4D C2FE2639200339A6 B5D18F29CA14F2E2 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 927A09B3AF883FD3 B93A0C83CE3B6325 B93A0C83CE3B6325 3049258396DC6049 35119A21498DFC66 14FA06D603EB554B F9F7C0DFD5FD6741 B93A0C83CE3B6325 70E442E5FA0DF535 B93A0C83CE3B6325 B93A0C83CE3B6325 A2DD46994A9E7DAD
3600 24BEE0EEE187AC1D FB5633D355D8181E ABFADA681C800654 975BC174154743FF B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 C8461C79C7166F90 B93A0C83CE3B6325 B93A0C83CE3B6325 8431A8A65239B412 4461E204CBBFDF38 14FA06D603EB554B 6C79585C87A2AFF4 B93A0C83CE3B6325 791A81ED85052819 B93A0C83CE3B6325 B93A0C83CE3B6325 1471791D4125CEF0
3900 3F860A05DE3F218D A433DB6826F73003 BEFBAA2E885D38DF 533D34EB579B5C9B B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 613A101B902FFDBF B93A0C83CE3B6325 B93A0C83CE3B6325 ED2F15F9E8EA1B1F A23E60E9F64329C0 C5983F53AC896EEA AE8D8B32A2C1DE48 B93A0C83CE3B6325 7877CBBCCBA4A029 B93A0C83CE3B6325 B93A0C83CE3B6325 EFD4293023BF9926
4200 C3F643A58BE60C35 40E61440075F74AC A82E21E14CE8EA2D 053664319D1CF710 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 F7E7340E28BE0B46 B93A0C83CE3B6325 B93A0C83CE3B6325 2C1EC1F0050AE64F C733E759E305E23D CB7D5981491B7CDF 04B14D357C9F65DA B93A0C83CE3B6325 7877CBBCCBA4A029 B93A0C83CE3B6325 B93A0C83CE3B6325 C0B20EE9D82DA09D
4500 D172372B0B2AE2FD 05A88DE9A3E8C5A4 F22ADE2046868ABB 5F601B11050D1008 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 6FE5780924847ED1 B93A0C83CE3B6325 B93A0C83CE3B6325 485A5479424D945D DC0A646F9901C885 FE237A9773BBCFFA 4C76BAC435A7670C B93A0C83CE3B6325 7877CBBCCBA4A029 B93A0C83CE3B6325 B93A0C83CE3B6325 478CD0FF9F6820C7
4800 55000B6046143A85 3A8E22CEC0FF2451 345D3DB469FA6B83 C996CF60997777E9 B93A0C83CE3B6325 B93A0C83CE3B6325 634ABFB7805F3DFE 270B6D7831D3333B B93A0C83CE3B6325 B93A0C83CE3B6325 8A098747EA537829 8119E69B2A260BE6 6A6FD329621272D0 05892E835961727A B93A0C83CE3B6325 7877CBBCCBA4A029 B93A0C83CE3B6325 B93A0C83CE3B6325 107B20BE4004C585
5100 D46E0F6900C65B2D A943103DABE5DAF1 B9F6F26205CDF47E 9630DB59CB3B42E1 B93A0C83CE3B6325 B93A0C83CE3B6325 3D033AEC357BB79B E1750B7A8F8C0E31 B93A0C83CE3B6325 B93A0C83CE3B6325 6FFE357D8D9A2C36 6B0BAE081C00BE54 A8789401191A0515 EACFC491DFBE5646 B93A0C83CE3B6325 7877CBBCCBA4A029 B93A0C83CE3B6325 B93A0C83CE3B6325 DC7AA5A756900452
5400 81E5B6DD9730035D ED0C807CD65AE83A 7C3678B5F5810A01 81970DBF43A389CC B93A0C83CE3B6325 B93A0C83CE3B6325 61FBF301B9D4C9EE 8E6C76DFF42E6211 B93A0C83CE3B6325 B93A0C83CE3B6325 F62D6D9C3194F520 60169FD504F37CA8 47D01C276247441D A29E6DB3081A7072 B93A0C83CE3B6325 0F9ADE036E38D0A9 B93A0C83CE3B6325 B93A0C83CE3B6325 832FDEC36D9930EB
)";
constexpr whole_run::scenery kScenery{.cuts = 1, .layers = whole_run::kNbg0};

TEST(EnemiesRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    EXPECT_EQ(whole_run::slicing_mismatches(kExpected, kScenery, enemies_run(),
                                            [&](int slices) {
                                                return whole_run::run_once(
                                                    IRONBELL_PROBE_EXE, "enemies_" + std::to_string(slices),
                                                    enemies_options(slices));
                                            }),
              "");
}

}  // namespace
