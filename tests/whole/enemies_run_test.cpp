// A one-player game on the synthetic ROM set meets the enemies of stage 1
// area 1: the stalker walks up beside the player and takes its punches until
// it is beaten, scoring, and falls away; the pacer walks its platform. The
// player then stands on, and the progress watcher sends its enemies: the
// third skeleton 45 seconds into play, which swings at the player (the run
// writes the player's energy back, so that it survives), and, 30 seconds
// later, a fourth, which waits its turn apart from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/actors/vars.h"
#include "game/engine/object.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "tests/support/figure_depth.h"
#include "tests/support/play_script.h"
#include "tests/support/picture_text.h"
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
constexpr int kPunches = 42;
// Pictures around the stalker's defeat (the last punch lands at frame 1448):
// every other frame from its last hits until it has fallen away.
constexpr uint64_t kFirstDefeatPicture = 1430, kLastDefeatPicture = 1486;
// The watcher's enemies: from the third's first swing the player's energy is
// written back to 400 every 50 frames. The fourth comes at frame 5346 (the
// count restarted as the third came, with one live enemy, the pacer: twice
// 900 frames); a picture once it stands.
constexpr uint64_t kKeepAlive = 3500, kWatchersPicture = 5560;
constexpr uint32_t kPlayerEnergy = var::player_records + ob::energy;

// Coins and start, the character taken, then a punch every 20 frames: the
// stalker comes to stand beside the player on the side the player faces.
std::string script() {
    std::string s = play_script::coin_and_start();
    for (int i = 0; i < kPunches; ++i) s += std::to_string(760 + 20 * i) + " press button1\n";
    for (uint64_t f = kKeepAlive; f < kFrames; f += 50)
        s += play_script::poke(f, kPlayerEnergy, 0x90) + play_script::poke(f, kPlayerEnergy + 1, 0x01);
    return s;
}

whole_run::options enemies_options(int slices) {
    whole_run::options o = whole_run::run_options(script(), kFrames, 300, slices, 240);
    o.watch = {{var::live_enemy_count, 1},
               {kPlayerScore, 4},
               {kPlayerX, 2},
               {var::tally_records + 2, 2},
               {kPlayerEnergy, 2}};
    o.watch_pool(kPool128, {{ob::flags, 2},
                            {ob::state, 2},
                            {ob::world_x, 2},
                            {ob::energy, 2},
                            {ob::screen_x, 2},
                            {ob::screen_y, 2}});
    for (uint64_t f = kFirstDefeatPicture; f <= kLastDefeatPicture; f += 2) o.pictures.push_back(f);
    o.pictures.push_back(kWatchersPicture);
    // The figures, every tenth frame of play besides: the pacer walks past
    // the player and the stalker stands beside it.
    for (uint64_t f = 500; f < kFirstDefeatPicture; f += 10) o.pictures.push_back(f);
    figure_depth::watch(o, figure_depth::figure_objects());
    return o;
}

const whole_reach::listed kReach("enemies", [] { return enemies_options(1); });

const whole_run::outcome& enemies_run() {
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
    // It came to stand beside the player: 100 units to the right, stopping
    // short of a step that would reach its point.
    const uint64_t first_hit = hits_seen[1].frame;
    const uint64_t gap =
        out.value_at(stalker.object + ob::world_x, first_hit) - out.value_at(kPlayerX, first_hit);
    EXPECT_GE(gap, 100u);
    EXPECT_LT(gap, 108u);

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
        const int x = int16_t(out.value_at(stalker.object + ob::screen_x, frame));
        const int y = int16_t(out.value_at(stalker.object + ob::screen_y, frame));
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

// The watcher's two enemies, grey skeletons both, never stand on one
// another: the one that holds the target slot comes up beside the player to
// swing at it, the other, which finds the slot taken, waits its turn behind
// the player. From the time the fourth has walked in (150 frames after it
// came), their figures (24 x 40 pixels standing on their screen places)
// share at most a quarter of their area in any frame, and in the picture
// each shows its bones where it stands.
TEST(EnemiesRun, TheWatchersTwoEnemiesStandApart) {
    const auto& out = enemies_run();
    std::vector<found> stallers;
    for (const auto& c : out.pool_changes(kPool128, ob::state)) {
        const uint32_t o = c.address - ob::state;
        if ((c.value >> 8) == 58 &&
            std::none_of(stallers.begin(), stallers.end(), [&](const found& e) { return e.object == o; }))
            stallers.push_back({o, c.frame});
    }
    ASSERT_EQ(stallers.size(), 2u) << "the third and the fourth skeleton came";
    const found third = stallers[0], fourth = stallers[1];
    EXPECT_GT(third.frame, kKeepAlive);
    EXPECT_LT(third.frame, kKeepAlive + 100) << "the player survived the third's swings";
    EXPECT_GT(fourth.frame, third.frame + 1700);
    ASSERT_LT(fourth.frame + 150, kWatchersPicture);
    EXPECT_GT(out.value_at(kPlayerEnergy, kFrames), 0u);
    auto place = [&](uint32_t o, uint64_t f) {
        return std::pair{int(int16_t(out.value_at(o + ob::screen_x, f))),
                         int(int16_t(out.value_at(o + ob::screen_y, f)))};
    };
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

// Wherever two figures overlap in the run, the one whose feet stand lower
// on the screen is in front.
TEST(EnemiesRun, TheLowerOfTwoFiguresIsInFront) {
    const auto& out = enemies_run();
    ASSERT_GE(out.pictures.size(), 90u);
    const auto r = figure_depth::check(out, synthetic::synthetic_set(), figure_depth::figure_objects());
    EXPECT_GE(r.own, r.solid * 9 / 10) << "the figures stand where the check looks: " << r.describe();
    EXPECT_TRUE(r.faults.empty()) << r.describe();
}

// The player walks down from the start line onto the pacer's path and
// stands there while the pacer walks by, twice: the scene in which a person
// saw the violet imp, its feet 6 pixels lower than the player's, drawn
// behind the player.
constexpr uint64_t kSceneFrames = 940;
whole_run::options scene_options() {
    whole_run::options o =
        whole_run::run_options("60 press coin1\n+30 press button1 2\n+60 press button1\n400 press down1 12\n",
                               kSceneFrames, 300, 1, 120);
    for (uint64_t f = 500; f <= 530; ++f) o.pictures.push_back(f);
    for (uint64_t f = 900; f <= 935; ++f) o.pictures.push_back(f);
    figure_depth::watch(o, figure_depth::figure_objects());
    o.watch_pool(kPool128, {{ob::state, 2}, {ob::energy, 2}});
    return o;
}

const whole_reach::listed kSceneReach("enemies_walk_down", [] { return scene_options(); });

TEST(EnemiesRun, TheImpShowsWholeWhereThePlayerWalksDown) {
    const auto& out = whole_run::run_once(IRONBELL_PROBE_EXE, "enemies_walk_down", scene_options());
    ASSERT_EQ(out.status, 0) << out.err;
    ASSERT_EQ(out.pictures.size(), 67u);
    const found pacer = enemy(out, 0, 24);
    ASSERT_NE(pacer.object, 0u);
    const auto& rom = synthetic::synthetic_set();
    for (const auto& [frame, p] : out.pictures) {
        const auto imp = figure_depth::showing(out, rom, pacer.object, frame);
        EXPECT_GE(imp.solid, 300) << "the imp stands on the ground in frame " << frame;
        EXPECT_EQ(imp.own, imp.solid) << "every pixel of the imp shows in frame " << frame;
        const auto player = figure_depth::showing(out, rom, var::player_records, frame);
        EXPECT_GE(player.solid, 400) << "frame " << frame;
    }
    const auto r = figure_depth::check(out, rom, figure_depth::figure_objects());
    EXPECT_GE(r.own, r.solid * 9 / 10) << r.describe();
    EXPECT_TRUE(r.faults.empty()) << r.describe();
}

// Checkpoints of the run recorded once with one time slice; the runs with 7
// and 1,000 slices per stretch must match them.
constexpr const char* kExpected = R"(
300 5A3052D5C360D605 AA6A4FA93BD13CD0 B71A77EB03BB7266 CCCDD37F5F3BABF7 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E5AA70BF8590E371 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 2B554E77BF8490AF A6C556F9AAA03E65 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 C9B6F39E813BD183
600 C152FE95EA92E1C5 71E31F2DBB36A26E B28B0B60FDF4DFB8 90C6FC7C6E7EFB7F B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 EF0B6164E518802D B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 160DE93ACE352719 FC878BE381A0CAA1 B2FC4EAB2E2E7A04 B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 16D8D2F9F9ECFAC2
900 A02C9485B5A0C1A5 B175E26BE9EF7459 257F0DDAAA70A13A 8B31A15FDCB04ADB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 95ED36ECFE07F448 B93A0C83CE3B6325 B93A0C83CE3B6325 4A735A153F7C65DB 54C9779FF459A420 1492BE3869FCFED3 592F5AA7A924A8BB B93A0C83CE3B6325 296E47CD9696C661 B93A0C83CE3B6325 B93A0C83CE3B6325 28470C69678623A5
1200 8DDD5DA518B27C65 4270F3408CBF0240 98AC2E94AB44DAA4 8B31A15FDCB04ADB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B787ACB7421AA19A B93A0C83CE3B6325 B93A0C83CE3B6325 29762E13921B3CC3 2C3D8EFB20C00E06 B6CA498EF7C57EF4 8377F405BB19C168 B93A0C83CE3B6325 296E47CD9696C661 B93A0C83CE3B6325 B93A0C83CE3B6325 1C8919148EB1FCE4
1500 51BE65ECA2CE31F5 C46E3D44B7CC276A 32B0FD3DC2CEBB23 FCECA4020D537684 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E19F26CCAE2024C1 B93A0C83CE3B6325 B93A0C83CE3B6325 CD49D5446C3E9276 80341F2D0F925147 F93176F629E02303 D4B788FC2784724A B93A0C83CE3B6325 40CE07FBB120AC42 B93A0C83CE3B6325 B93A0C83CE3B6325 B24F84C0D8570648
)";

TEST(EnemiesRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    whole_run::runner r(IRONBELL_PROBE_EXE);
    EXPECT_EQ(whole_run::slicing_mismatches(kExpected, enemies_run(),
                                            [&](int slices) { return r.run(enemies_options(slices)); }),
              "");
}

}  // namespace
