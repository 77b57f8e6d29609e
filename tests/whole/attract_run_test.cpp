// The attract cycle on the synthetic ROM set: from boot through the title,
// the presentation scene, the demo and the score-ranking screen back to the
// title, with nothing pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/actors/vars.h"
#include "game/engine/object.h"
#include "game/engine/states.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "game/hardware.h"
#include "game/operator/vars.h"
#include "game/routines.h"
#include "tests/support/figure_depth.h"
#include "tests/support/picture_text.h"
#include "tests/support/synthetic/figures.h"
#include "tests/support/synthetic/ranking_layout.h"
#include "tests/support/whole_run.h"
#include "tests/whole/reach_runs.h"

namespace {

namespace ob = object_record;

// The demo's player plays slot 1 (the demo's row names it alone): its
// record's energy and world x; its state, the enemy it holds and its hold
// byte.
constexpr uint32_t kPlayer = var::player_records + player_record::size;
constexpr uint32_t kPlayerEnergy = kPlayer + ob::energy;
constexpr uint32_t kPlayerX = kPlayer + ob::world_x;
constexpr uint32_t kPlayerState = kPlayer + ob::state, kPlayerHeld = kPlayer + player_record::held_object,
                   kPlayerHolding = kPlayer + player_record::holding;
// Where the player's figure stands on the screen.
constexpr uint32_t kPlayerScreenX = kPlayer + ob::screen_x, kPlayerScreenY = kPlayer + ob::screen_y;
// Text-layer cells the synthetic set prints to (row r, column c at
// hw::text_layer + 128r + 2c): the first title text, the presentation text's two
// lines, and on the ranking page the first block's first entry: the row
// label, the first digit of the best score (50000, right-aligned in its
// eight-cell field) and its first initial.
namespace rl = synthetic::ranking_layout;
constexpr uint32_t kTitleCell = hw::text_layer + 128 * 8 + 2 * 12;
constexpr uint32_t kSceneLine1 = hw::text_layer + 128 * 5 + 2 * 8;
constexpr uint32_t kSceneLine2 = kSceneLine1 + 128;
constexpr int kRankRow = rl::kBlockRow[0] + 1;
constexpr uint32_t kRankCell = hw::text_layer + 128 * kRankRow + 2 * rl::kBlockColumn[0];
constexpr uint32_t kRankLabel = kRankCell + 2 * rl::kLabelColumn;
constexpr uint32_t kRankScoreFirst = kRankCell + 2 * (rl::kScoreColumn + 3);
constexpr uint32_t kRankInitial = kRankCell + 2 * rl::kInitialsColumn;
// Where the demo's input stream starts, and how many words it holds.
constexpr uint64_t kDemoStream = 0x13C000;
constexpr uint64_t kDemoStreamWords = 1400;
// The title's background scene time planted in the set.
constexpr uint64_t kTitleSceneTime = 480;
// The title objects: NBG0's zoom word, the blend level word and NBG0's
// off bit in the shadows; the cell of the logo's closing text (row 22,
// column 16); the object pools, of each object its routine and screen place.
constexpr uint32_t kBlend = var::mixer_shadow + mixer_reg::blend;
// The mixer word of the layer that the demo's stage event raises in front of
// the figures (priority in bits 3-0).
constexpr uint32_t kForegroundLayer = var::mixer_shadow + mixer_reg::nbg3_priority;
constexpr uint32_t kLayerOff = var::video_shadow + video_reg::layer_off;
constexpr uint32_t kClosingCell = hw::text_layer + 128 * 22 + 2 * 16;
// Of each object the checks follow its routine, its screen place (x, then y: one 32-bit watch),
// its flags and its energy.
// The first character's throw, planted with the moves.
constexpr uint64_t kThrowStrength = 16, kThrowCost = 4;

constexpr uint64_t kFrames = 2760;
// Frames whose pictures the run writes: the title, its background scene
// with the closing text and the game's prompt shown, the presentation scene
// with both its lines, the demo once its walk has brought the foreground's
// first pillar into sight, the demo after the player has thrown the
// skeleton and walked away from it, the score-ranking page with the prompt
// shown.
constexpr uint64_t kTitlePicture = 100;
constexpr uint64_t kTitleScenePicture = 560;
constexpr uint64_t kPresentationPicture = 900;
constexpr uint64_t kDemoForegroundPicture = 2100, kDemoThrownPicture = 2330;
constexpr uint64_t kRankingPicture = 2660;
// The presentation scene's first frames (it starts at frame 665), each
// pictured.
constexpr uint64_t kSceneStartFirst = 665, kSceneStartLast = 685;
// The title's background scene from the frame its falling piece has rolled
// off the screen (it lands at about frame 241, bounces and rolls away within
// 24 frames) to its end.
constexpr uint64_t kFallenGone = 280;
// The demo runs within these frames.
constexpr uint64_t kDemoFiguresFirst = 1150, kDemoFiguresLast = 2600;

uint16_t mode(uint8_t m, uint8_t sub) { return static_cast<uint16_t>(sub << 8 | m); }

whole_run::options attract_options(int slices) {
    whole_run::options o = whole_run::table_run_options("", kFrames, 300, slices, 240);
    o.watch = {{var::game_mode, 2},
               {var::ingame_state, 1},
               {var::game_flags, 4},
               {var::demo_index, 1},
               {var::presentation_index, 1},
               {var::demo_input_pointer, 4},
               {var::demo_inputs, 4},
               {kPlayerEnergy, 2},
               {kPlayerX, 2},
               {kTitleCell, 2},
               {kSceneLine1, 2},
               {kSceneLine2, 2},
               {kRankLabel, 2},
               {kRankScoreFirst, 2},
               {kRankInitial, 2},
               {var::nbg0_zoom, 2},
               {kBlend, 2},
               {kLayerOff, 2},
               {kClosingCell, 2},
               {kPlayerState, 1},
               {kPlayerHeld, 4},
               {kPlayerHolding, 1},
               {kForegroundLayer, 2},
               {kPlayerScreenX, 2},
               {kPlayerScreenY, 2}};
    o.watch_pool(whole_run::kPool256, {{ob::routine, 4}, {ob::screen_x, 4}});
    o.watch_pool(whole_run::kPool128, {{ob::routine, 4}, {ob::screen_x, 4}, {ob::flags, 2}, {ob::energy, 2}});
    o.pictures = {kTitlePicture,          kTitleScenePicture, kPresentationPicture,
                  kDemoForegroundPicture, kDemoThrownPicture, kRankingPicture};
    // The demo's figures, every tenth frame (attract_run takes them all).
    figure_depth::watch_figures(o);
    for (uint64_t f = kDemoFiguresFirst; f <= kDemoFiguresLast; f += 10) o.pictures.push_back(f);
    for (uint64_t f = kSceneStartFirst; f <= kSceneStartLast; ++f) o.pictures.push_back(f);
    // The title's background scene, one turn of its effect emitter's particles.
    for (uint64_t f = kTitleScenePicture - 16; f < kTitleScenePicture; ++f) o.pictures.push_back(f);
    // And through the scene, after the falling piece has landed and gone.
    for (uint64_t f = kFallenGone; f < kSceneStartFirst; f += 40) o.pictures.push_back(f);
    // Every picture from the grab to the throw's blow on the skeleton (2048,
    // 2069).
    for (uint64_t f = 2046; f <= 2079; ++f)
        if (f % 10) o.pictures.push_back(f);
    return o;
}

const whole_reach::listed kReach("attract", [] { return attract_options(1); });

// One run with one time slice, shared by the tests that read what it saw; it
// dumps its sound too.
const whole_run::outcome& attract_run() {
    whole_run::options o = attract_options(1);
    o.sound = true;
    // Every picture of the demo's figures, for the figure check (the reach
    // test and the other slicings need none of them).
    for (uint64_t f = kDemoFiguresFirst; f <= kDemoFiguresLast; ++f) o.pictures.push_back(f);
    std::sort(o.pictures.begin(), o.pictures.end());
    o.pictures.erase(std::unique(o.pictures.begin(), o.pictures.end()), o.pictures.end());
    return whole_run::run_once(IRONBELL_PROBE_EXE, "attract", o);
}

// The frame at which the mode word first took `value` at or after `from`.
uint64_t frame_of(const whole_run::outcome& out, uint16_t value, uint64_t from = 0) {
    if (const uint64_t f = out.first_frame(var::game_mode, value, from)) return f;
    ADD_FAILURE() << "mode word " << std::hex << value << " never seen from frame " << std::dec << from;
    return 0;
}

TEST(AttractRun, EndsCleanlyAtItsFrameLimit) {
    const auto& out = attract_run();
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.checkpoints.size(), kFrames / 300) << out.err;
}

// Title (3) → presentation (21) → demo (9) → ranking (12) → title, each
// mode through its sub-modes in steps of 3.
TEST(AttractRun, ModesFollowTheAttractCycle) {
    const auto& out = attract_run();
    const std::vector<uint64_t> expected = {mode(3, 0),  mode(3, 3),  mode(3, 6),   mode(3, 9),   mode(3, 12),
                                            mode(3, 15), mode(3, 18), mode(21, 0),  mode(21, 3),  mode(21, 6),
                                            mode(9, 0),  mode(9, 3),  mode(9, 6),   mode(12, 0),  mode(12, 3),
                                            mode(12, 6), mode(12, 9), mode(12, 12), mode(12, 15), mode(3, 0),
                                            mode(3, 3),  mode(3, 6)};
    auto seen = out.values_of(var::game_mode);
    ASSERT_GE(seen.size(), expected.size()) << out.err;
    seen.resize(expected.size());
    EXPECT_EQ(seen, expected);
}

// Each scene lasts its own time: the title 180 frames after its fade in, the
// background scene the planted time (the frame that loads it counts once),
// the presentation 480, the demo 1200, the ranking screen 60 + 57 + 240.
TEST(AttractRun, ScenesLastTheirTimes) {
    const auto& out = attract_run();
    struct span {
        const char* what;
        uint16_t from, to;
        uint64_t frames;
    };
    const span spans[] = {
        {"title", mode(3, 6), mode(3, 9), 180},
        {"background scene", mode(3, 15), mode(3, 18), kTitleSceneTime - 1},
        {"presentation", mode(21, 3), mode(21, 6), 480},
        {"demo", mode(9, 3), mode(9, 6), 1200},
        {"ranking pause", mode(12, 6), mode(12, 9), 60},
        {"ranking reveal", mode(12, 9), mode(12, 12), 57},
        {"ranking shown", mode(12, 12), mode(12, 15), 240},
    };
    for (const auto& s : spans) {
        const uint64_t from = frame_of(out, s.from);
        EXPECT_EQ(frame_of(out, s.to, from) - from, s.frames) << s.what;
    }
}

// The demo: its set-up state 25 goes to play (20) in the frame it starts,
// with the demo flag set, the demo number advanced and one input word read
// per frame from the stream until the ranking screen clears the flag; the
// player of slot 1 plays by those inputs. The presentation index advances
// with its scene.
TEST(AttractRun, DemoPlaysItsRecordedInputs) {
    const auto& out = attract_run();
    const uint64_t demo = frame_of(out, mode(9, 0));
    const uint64_t ranking = frame_of(out, mode(12, 0), demo);
    const uint64_t presentation = frame_of(out, mode(21, 0));

    EXPECT_EQ(out.value_at(var::presentation_index, presentation - 1), 0u);
    EXPECT_EQ(out.value_at(var::presentation_index, presentation + 1), 1u);
    EXPECT_EQ(out.value_at(var::demo_index, demo), 0u);
    EXPECT_EQ(out.value_at(var::demo_index, demo + 1), 1u);
    EXPECT_EQ(out.value_at(var::ingame_state, demo + 1), flow_state::play);
    EXPECT_TRUE(out.value_at(var::game_flags, demo + 1) & 0x100) << "demo flag";
    EXPECT_TRUE(out.value_at(var::game_flags, ranking - 1) & 0x100) << "demo flag";
    EXPECT_FALSE(out.value_at(var::game_flags, ranking + 1) & 0x100) << "demo flag";

    // The pointer is set in the demo's first frame (after that frame's inputs)
    // and moves one word in each following frame with the flag still set.
    std::vector<whole_run::change> steps;
    for (const auto& c : out.changes)
        if (c.address == var::demo_input_pointer && c.value != 0) steps.push_back(c);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().frame, demo + 1);
    EXPECT_EQ(steps.front().value, kDemoStream);
    for (size_t i = 1; i < steps.size(); ++i) {
        ASSERT_EQ(steps[i].frame, steps[i - 1].frame + 1) << "step " << i;
        ASSERT_EQ(steps[i].value, steps[i - 1].value + 4) << "step " << i;
    }
    EXPECT_EQ(steps.back().frame, ranking + 1);

    // Word n of the stream is the newest demo sample one frame after the
    // pointer was set plus n, the player's in its second byte: in the first
    // round it walks right from 56, to the punch (once the skeleton stands
    // beside it); in every 160 words it walks right to 80, presses button 1
    // at 80 and 90, then walks left once the blows are over; from 960 it
    // walks right, presses button 1 (42), jumps (62) and presses button 1 in
    // the jump (66), then twice more (the grab, the throw), and walks left
    // from 1120 to 1160.
    const struct {
        uint64_t n, sample;
    } samples[] = {{0, 0x0000},    {55, 0x0000},   {56, 0x0400},   {79, 0x0400},   {80, 0x1000},
                   {81, 0x0000},   {90, 0x1000},   {107, 0x0000},  {108, 0x0800},  {159, 0x0800},
                   {160, 0x0400},  {239, 0x0400},  {240, 0x1000},  {241, 0x0000},  {250, 0x1000},
                   {267, 0x0000},  {268, 0x0800},  {319, 0x0800},  {320, 0x0400},  {800, 0x0400},
                   {960, 0x0400},  {997, 0x0400},  {998, 0x0000},  {1002, 0x1000}, {1022, 0x2000},
                   {1026, 0x1000}, {1057, 0x1000}, {1067, 0x1000}, {1068, 0x0000}, {1120, 0x0800},
                   {1159, 0x0800}, {1160, 0x0000}, {1199, 0x0000}};
    for (const auto& s : samples)
        EXPECT_EQ(out.value_at(var::demo_inputs, demo + 2 + s.n), s.sample) << "stream word " << s.n;

    // The player plays: it starts with the demo's energy, 1,280, and follows
    // the recorded inputs (each reaches it a frame after it is sampled).
    EXPECT_EQ(out.value_at(kPlayerEnergy, demo + 1), 1280u);
    const auto x = [&](uint64_t n) { return static_cast<int16_t>(out.value_at(kPlayerX, demo + 3 + n)); };
    EXPECT_GT(x(79), x(55)) << "walking right";
    EXPECT_LT(x(159), x(107)) << "walking left";
    EXPECT_GT(x(239), x(160)) << "walking right";
    EXPECT_LE(steps.back().value, kDemoStream + 4 * kDemoStreamWords) << "the demo read past its stream";
}

// The demo's grab: the frame the demo starts, the frame its player takes
// hold (0: never), and the enemy it holds.
struct demo_grab {
    uint64_t demo = 0, grab = 0;
    uint32_t enemy = 0;
};
demo_grab grab_of(const whole_run::outcome& out) {
    demo_grab g;
    g.demo = frame_of(out, mode(9, 0));
    g.grab = out.first_frame(kPlayerState, player_state::grab_hold, g.demo);
    if (g.grab) g.enemy = uint32_t(out.value_at(kPlayerHeld, g.grab));
    return g;
}

// Late in the demo the first character's jump attack kicks the skeleton
// and lands beside it; button 1 grabs it (32 pixels ahead, as it walks
// back to its stand) and, with button 1 once more, throws it: the
// throw waits for the grab animation's third step, strikes the held enemy
// with the throw's strength and marks it hit, lets go, and the player
// stands again once the animation has stopped and its pause has run.
TEST(AttractRun, TheDemoPlayerGrabsTheEnemyItReachesAndThrowsIt) {
    const auto& out = attract_run();
    const auto [demo, grab, enemy] = grab_of(out);
    ASSERT_GT(grab, 0u);
    ASSERT_GE(enemy, var::objects_128);
    ASSERT_LT(enemy, whole_run::kPool128.object(whole_run::kPool128.count));
    EXPECT_EQ(out.value_at(kPlayerHolding, grab), 255u);
    EXPECT_EQ(out.value_at(enemy + ob::flags, grab) & (1u << object_flag::held), 1u << object_flag::held)
        << "held";
    // The press at stream word 1067 reaches the player a frame after it is
    // sampled: the wind-up, paid for.
    const uint64_t wind_up = out.first_frame(kPlayerState, player_state::throw_swing, grab);
    ASSERT_GT(wind_up, 0u);
    EXPECT_EQ(wind_up, demo + 2 + 1067 + 1);
    EXPECT_EQ(out.value_at(kPlayerEnergy, wind_up - 1) - out.value_at(kPlayerEnergy, wind_up), kThrowCost);
    // The throw strikes at the grab animation's third step (4 frames each).
    const uint64_t thrown = out.first_frame(kPlayerState, player_state::throw_follow, wind_up);
    ASSERT_GT(thrown, 0u) << "the throw never struck";
    EXPECT_EQ(thrown - wind_up, 12u);
    EXPECT_EQ(out.value_at(kPlayerHolding, thrown), 0u);
    EXPECT_EQ(out.value_at(enemy + ob::energy, thrown - 1) - out.value_at(enemy + ob::energy, thrown),
              kThrowStrength);
    EXPECT_EQ(out.value_at(enemy + ob::flags, thrown) & (1u << object_flag::hit), 1u << object_flag::hit)
        << "hit";
    std::vector<uint64_t> states;
    for (const auto& c : out.changes)
        if (c.address == kPlayerState && c.frame >= thrown && states.size() < 4) states.push_back(c.value);
    EXPECT_EQ(states, (std::vector<uint64_t>{55, 56, 57, 0}));
}

// Before the grab, the demo's punches land on the skeleton it later grabs,
// standing beside the player in the punch's reach: two in each round and
// one more before the jump attack, each taking the skeleton's energy once,
// in a frame the player's punch is out (its attack states, 11 to 13).
TEST(AttractRun, TheDemosPunchesLandOnTheSkeletonBeforeTheGrab) {
    const auto& out = attract_run();
    const auto [demo, grab, enemy] = grab_of(out);
    ASSERT_GT(grab, 0u);
    const uint64_t jump_attack = out.first_frame(kPlayerState, player_state::jump_attack, demo);
    ASSERT_GT(jump_attack, demo);
    ASSERT_LT(jump_attack, grab);
    std::vector<uint64_t> landed;
    for (const auto& c : out.changes)
        if (c.address == enemy + ob::energy && c.frame > demo && c.frame < jump_attack &&
            int16_t(c.value) < int16_t(out.value_at(c.address, c.frame - 1))) {
            landed.push_back(c.frame);
            const uint64_t state = out.value_at(kPlayerState, c.frame);
            EXPECT_TRUE(state >= player_state::attack && state <= player_state::attack_recovery)
                << "state " << state << " in frame " << c.frame;
        }
    EXPECT_EQ(landed.size(), 13u) << "punches landed before the jump attack at frame " << jump_attack;
}

// The demo's throw: the player, facing right as it appeared, grabbed the
// enemy in front of it, on its right, and threw it that way. In the demo's
// pictures while the throw's burst lives, the burst lies over the enemy, not
// beside it (figure_depth::burst_over).
TEST(AttractRun, TheDemosThrowBurstsOnTheEnemyItHeld) {
    const auto& out = attract_run();
    const auto [demo, grab, enemy] = grab_of(out);
    ASSERT_GT(grab, 0u);
    const uint64_t thrown = out.first_frame(kPlayerState, player_state::throw_follow, grab);
    ASSERT_GT(thrown, grab);
    for (const uint64_t f : {grab, thrown})
        EXPECT_NE(out.value_at(kPlayer + ob::flags, f) & (1u << object_flag::mirror_x), 0u)
            << "facing right at frame " << f;
    EXPECT_GT(int16_t(out.value_at(enemy + ob::screen_x, grab) & 0xFFFF),
              int16_t(out.value_at(kPlayerScreenX, grab)))
        << "the enemy grabbed on the player's right, in front of it";
    const figure_depth::burst_seen seen = figure_depth::burst_over(out, enemy, thrown + 3, thrown + 16);
    EXPECT_GE(seen.pictures, 1) << "pictures while the burst lives, from frame " << thrown + 3;
    EXPECT_EQ(seen.faults, "");
}

// Texts reach the text layer: the title's records while the title shows
// (cleared when the background scene is built, printed again on return);
// the presentation text's first line with its scene attribute 150 frames
// after the scene is built, the second line two frames later with
// attribute 0; the ranking page's row once the reveal has copied it.
TEST(AttractRun, TextsReachTheTextLayer) {
    const auto& out = attract_run();
    const uint64_t title = frame_of(out, mode(3, 0));
    const uint64_t scene = frame_of(out, mode(3, 9));
    const uint64_t presentation = frame_of(out, mode(21, 0));
    const uint64_t reveal = frame_of(out, mode(12, 9));
    const uint64_t back = frame_of(out, mode(3, 0), reveal);

    // A value written in a frame's pass shows at the next frame's end.
    EXPECT_EQ(out.value_at(kTitleCell, title + 1), 0x0200u | 'S');
    EXPECT_EQ(out.value_at(kTitleCell, scene + 1), 0u);
    EXPECT_EQ(out.value_at(kTitleCell, back + 1), 0x0200u | 'S');

    EXPECT_EQ(out.value_at(kSceneLine1, presentation + 150), 0u);
    EXPECT_EQ(out.value_at(kSceneLine1, presentation + 151), 0x0200u | 'S');
    EXPECT_EQ(out.value_at(kSceneLine2, presentation + 152), 0u);
    EXPECT_EQ(out.value_at(kSceneLine2, presentation + 153), 'R');

    // Row r is revealed at step s = 2r, frame 2r + 1 of sub-mode 9.
    for (uint32_t cell : {kRankLabel, kRankScoreFirst, kRankInitial})
        EXPECT_EQ(out.value_at(cell, reveal + 2 * kRankRow), 0u) << std::hex << cell;
    EXPECT_EQ(out.value_at(kRankLabel, reveal + 2 * kRankRow + 1), 0x0400u | '1');
    EXPECT_EQ(out.value_at(kRankScoreFirst, reveal + 2 * kRankRow + 1), '5');
    EXPECT_EQ(out.value_at(kRankInitial, reveal + 2 * kRankRow + 1), 0x0600u | 'A');
    EXPECT_EQ(out.value_at(kRankLabel, back), 0u) << "the title clears the text layer";
}

// The objects of every address whose routine field took `routine`.
std::vector<uint32_t> objects_with(const whole_run::outcome& out, uint32_t routine) {
    std::vector<uint32_t> v;
    for (const auto& c : out.changes)
        if (c.value == routine && c.address >= var::objects_256 &&
            c.address < whole_run::kPool128.object(whole_run::kPool128.count) &&
            c.address % 128 == ob::routine &&
            std::find(v.begin(), v.end(), c.address - ob::routine) == v.end())
            v.push_back(c.address - ob::routine);
    return v;
}
int16_t screen_x(uint64_t xy) { return static_cast<int16_t>(xy & 0xFFFF); }
int16_t screen_y(uint64_t xy) { return static_cast<int16_t>(xy >> 16); }

// The demo's walk takes the camera past X 1024, where the stage event raises
// a layer in front of the figures (priority 8, over the sprites' 4) until
// the ranking screen: the set's foreground, pillars with clear air between
// them. In its picture a pillar's shaft stands in front of the floor and
// the player's own red figure shows; and later, with the layer still
// raised, the enemy the player grabbed and threw still shows, grey, where it
// stands (the player has walked left, away from it).
TEST(AttractRun, TheDemosRaisedForegroundLeavesTheFiguresInSight) {
    const auto& out = attract_run();
    const uint64_t demo = frame_of(out, mode(9, 0));
    const uint64_t raised = out.first_frame(kForegroundLayer, 8, demo);
    ASSERT_GT(raised, demo) << "the walk raised the layer";
    ASSERT_LT(raised, kDemoForegroundPicture);
    ASSERT_EQ(out.value_at(kForegroundLayer, kDemoForegroundPicture) & 15, 8u);
    ASSERT_EQ(out.pictures.count(kDemoForegroundPicture), 1u);
    const auto& p = out.pictures.at(kDemoForegroundPicture);

    EXPECT_GE(picture_text::one_colour_columns(p, 80, 208), 6)
        << "a pillar stands in front of the floor, over its slabs and seams";

    const uint32_t red = picture_text::colour_of(synthetic::kPlayerPalette[synthetic::body_pen(0)]);
    EXPECT_GE(whole_run::figure_pixels(out, kDemoForegroundPicture, kPlayer, red), 100)
        << "the player's figure at (" << int16_t(out.value_at(kPlayerScreenX, kDemoForegroundPicture)) << ", "
        << int16_t(out.value_at(kPlayerScreenY, kDemoForegroundPicture)) << ") shows";

    const uint64_t grab = out.first_frame(kPlayerState, player_state::grab_hold, demo);
    ASSERT_GT(grab, 0u);
    const uint32_t enemy = uint32_t(out.value_at(kPlayerHeld, grab));
    ASSERT_EQ(out.value_at(kForegroundLayer, kDemoThrownPicture) & 15, 8u);
    ASSERT_EQ(out.pictures.count(kDemoThrownPicture), 1u);
    ASSERT_EQ(out.value_at(enemy + ob::flags, kDemoThrownPicture) & (1u << object_flag::alive), 1u);
    const auto& q = out.pictures.at(kDemoThrownPicture);
    const int x = screen_x(out.value_at(enemy + ob::screen_x, kDemoThrownPicture));
    // Its grey: no tile of the wall, the floor or the pillars is grey. It
    // stands where the player held and threw it, in sight, right of the
    // player.
    EXPECT_GT(x, int16_t(out.value_at(kPlayerScreenX, kDemoThrownPicture)) + 40)
        << "the enemy right of the player";
    EXPECT_LT(x, 320 - 12) << "the enemy in sight";
    EXPECT_GE(picture_text::grey_pixels(q, x - 24, 0, x + 24, q.height), 120)
        << "the enemy at screen x " << x << " shows";
}

// Wherever two figures overlap in the demo, the one whose feet stand lower
// on the screen is in front.
TEST(AttractRun, TheLowerOfTwoFiguresIsInFront) {
    const auto& out = attract_run();
    const uint64_t demo = frame_of(out, mode(9, 0));
    ASSERT_LE(demo, kDemoFiguresFirst);
    ASSERT_LT(kDemoFiguresFirst, demo + 20);
    ASSERT_GE(out.pictures.size(), 100u);
    EXPECT_EQ(figure_depth::lower_in_front(out, 80, true), "");
}

// Every figure of the demo shows, once, on the floor; every blow lands
// where the two figures meet and its burst shows on the figure struck
// (figure_depth::figures_hold).
TEST(AttractRun, FiguresShowOnceOnTheFloorAndBlowsLandWhereTheyMeet) {
    const auto& out = attract_run();
    ASSERT_GE(out.pictures.size(), 100u);
    figure_depth::figure_rules rules;
    rules.judged = {{frame_of(out, mode(9, 0)), frame_of(out, mode(12, 0))}};  // the demo
    // The demo's prompt blinks on the text layer over the figures walking
    // under it; the credit line stands below.
    const auto [from, to] = rules.judged[0];
    rules.text_over = {figure_depth::figure_rules::text_line(from, to, 14, 12, 11, "INSERT COIN"),
                       figure_depth::figure_rules::text_line(from, to, 26, 14, 8, "CREDIT 0")};
    rules.must_strike = true;
    EXPECT_EQ(figure_depth::figures_hold(out, rules), "");
}

// The title's background scene plays every title object: the logo shows on
// NBG0 once its delay is over, its two pictures shrink to 1:1 by their
// steps, the blend runs down on NBG2 and up on NBG0, and its closing text
// is printed; the three flying pieces fly by their steps, the falling piece
// lands at y 200, the accelerating piece moves and goes, the sequence
// watcher stands at (160, 0) waiting, and the squash sprite appears 460
// frames after the scene was built, flattened 5 steps, and springs back to
// x 245.
TEST(AttractRun, TheTitleScenePlaysEveryTitleObject) {
    const auto& out = attract_run();
    const uint64_t built = frame_of(out, mode(3, 12));
    const uint64_t leaves = frame_of(out, mode(21, 0), built);

    // Zoom: 0x0FF0 while hidden, then 2432 ... 608 in steps of 96, then from
    // 4307 less 22², 21², ... down to 512.
    std::vector<uint64_t> zooms;
    for (const auto& c : out.changes)
        if (c.address == var::nbg0_zoom && c.frame >= built && c.frame < leaves) zooms.push_back(c.value);
    std::vector<uint64_t> expected = {0x0FF0};
    for (int z = 2432; z >= 608; z -= 96) expected.push_back(uint64_t(z));
    for (int z = 4307, k = 22; z > 512; --k) expected.push_back(uint64_t(z -= k * k));
    EXPECT_EQ(zooms, expected);
    EXPECT_EQ(expected.back(), 512u);
    // NBG0 is off while the logo waits, on from its first zoom step.
    EXPECT_EQ(out.value_at(kLayerOff, built) & 1, 1u);
    EXPECT_EQ(out.value_at(kLayerOff, leaves - 1) & 1, 0u);

    // Blend levels (bits 10-8): 7, then 6 down to 0, then 1 up to 7.
    std::vector<uint64_t> levels;
    for (const auto& c : out.changes)
        if (c.address == kBlend && c.frame >= built && c.frame < leaves &&
            (levels.empty() || levels.back() != (c.value >> 8 & 7)))
            levels.push_back(c.value >> 8 & 7);
    EXPECT_EQ(levels, (std::vector<uint64_t>{7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7}));
    const uint64_t closing = out.frames_of(kClosingCell).empty() ? 0 : out.frames_of(kClosingCell).back();
    EXPECT_EQ(out.value_at(kClosingCell, leaves - 1), 0x0300u | 'B') << "the logo's closing text";
    EXPECT_GT(closing, built);

    // Flying pieces: each moved by its step from its table place.
    const auto pieces = objects_with(out, entry::sub_0775F9);
    ASSERT_EQ(pieces.size(), 3u);
    std::vector<std::pair<int, int>> steps;
    for (uint32_t o : pieces) {
        // The first two places of consecutive frames while the object flies.
        const auto frames = out.frames_of(o + ob::screen_x);
        const auto places = out.values_of(o + ob::screen_x);
        for (size_t i = 1; i < frames.size(); ++i)
            if (frames[i] == frames[i - 1] + 1 &&
                out.value_at(o + ob::routine, frames[i - 1]) == entry::sub_0775F9 &&
                out.value_at(o + ob::routine, frames[i]) == entry::sub_0775F9) {
                steps.push_back({screen_x(places[i]) - screen_x(places[i - 1]),
                                 screen_y(places[i]) - screen_y(places[i - 1])});
                break;
            }
    }
    std::sort(steps.begin(), steps.end());
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {1, 0}}));

    // The falling piece lands at screen y 200 and stays there.
    const auto falling = objects_with(out, entry::sub_077558);
    ASSERT_EQ(falling.size(), 1u);
    EXPECT_EQ(screen_y(out.value_at(falling[0] + ob::screen_x, leaves - 1)), 200);
    EXPECT_EQ(screen_x(out.value_at(falling[0] + ob::screen_x, leaves - 1)), 312);

    // The accelerating piece (a 256-byte object) moves from its place.
    const auto accelerating = objects_with(out, entry::sub_0774AC);
    ASSERT_EQ(accelerating.size(), 1u);
    EXPECT_GE(accelerating[0], var::objects_256);
    EXPECT_LT(accelerating[0], var::objects_128);
    EXPECT_GE(out.values_of(accelerating[0] + ob::screen_x).size(), 5u);

    // The watcher waits for its sequence at (160, 0).
    const auto watcher = objects_with(out, entry::sub_07792B);
    ASSERT_EQ(watcher.size(), 1u);
    EXPECT_EQ(out.value_at(watcher[0] + ob::screen_x, leaves - 1), 160u);
    EXPECT_EQ(out.value_at(watcher[0] + ob::routine, leaves - 1), entry::sub_07792B) << "nothing was entered";

    // The squash sprite: 230 (245 less 1 + 2 + ... + 5), then 5, 4, 3, 2, 1
    // pixels right, at y 176.
    const auto squash = objects_with(out, entry::sub_077A34);
    ASSERT_EQ(squash.size(), 1u);
    std::vector<int> xs;
    uint64_t shown = 0;
    for (const auto& c : out.changes)
        if (c.address == squash[0] + ob::screen_x && c.frame > built && c.frame < leaves) {
            if (xs.empty()) shown = c.frame;
            xs.push_back(screen_x(c.value));
            EXPECT_EQ(screen_y(c.value), 176);
        }
    EXPECT_EQ(xs, (std::vector<int>{230, 235, 239, 242, 244, 245}));
    EXPECT_EQ(shown - built, 459u);
}

// The same texts in the picture itself, drawn with the set's font: the
// title's two lines, the presentation scene's, and the ranking page's first
// block's best entry (label, score, initials) and all four blocks' titles,
// the characters' names as play shows them. With no coin in, every screen
// of the cycle shows the credit count and, in its turn of the blink, the
// prompt to insert one; on the title's background scene the closing text
// names the button that joins, and no picture stands over it or over the
// prompt, nor is any cut by the top of the screen.
TEST(AttractRun, TextsShowInThePicture) {
    const auto& out = attract_run();
    whole_run::keep_pictures(out, "attract", IRONBELL_ARTEFACTS);
    ASSERT_EQ(out.value_at(var::game_mode, kTitlePicture) & 0xFF, 3u) << "the title shows";
    EXPECT_EQ(whole_run::shown_text(out, kTitlePicture, 8, 12, 15), "SYNTHETIC TITLE");
    EXPECT_EQ(whole_run::shown_text(out, kTitlePicture, 20, 10, 19), "NO GAME DATA INSIDE");
    EXPECT_EQ(whole_run::shown_text(out, kTitlePicture, 12, 8, 18), std::string(18, ' ')) << "nothing else";
    EXPECT_EQ(whole_run::shown_text(out, kTitlePicture, 26, 14, 8), "CREDIT 0");

    ASSERT_EQ(out.value_at(var::game_mode, kTitleScenePicture), mode(3, 15)) << "the title's scene shows";
    EXPECT_EQ(whole_run::shown_text(out, kTitleScenePicture, 22, 16, 8), "BUTTON 1");
    EXPECT_EQ(whole_run::shown_text(out, kTitleScenePicture, 14, 12, 12), "INSERT COIN ");
    EXPECT_EQ(whole_run::shown_text(out, kTitleScenePicture, 26, 14, 9), "CREDIT 0 ");
    for (uint64_t frame : {kTitlePicture, kTitleScenePicture}) {
        const auto& picture = out.pictures.at(frame);
        int lit = 0;
        for (int x = 0; x < picture.width; ++x) lit += picture.at(x, 0) != 0;
        EXPECT_EQ(lit, 0) << "pixels lit on the top row of frame " << frame;
    }

    ASSERT_EQ(out.value_at(var::game_mode, kPresentationPicture) & 0xFF, 21u) << "the presentation shows";
    EXPECT_EQ(whole_run::shown_text(out, kPresentationPicture, 5, 8, 29), "SCENE 1 OF 5: THE CHARACTERS ");
    EXPECT_EQ(whole_run::shown_text(out, kPresentationPicture, 6, 8, 26), "RED / BLUE / GREEN / GOLD ");
    EXPECT_EQ(whole_run::shown_text(out, kPresentationPicture, 26, 14, 8), "CREDIT 0");

    ASSERT_EQ(out.value_at(var::game_mode, kRankingPicture) & 0xFF, 12u) << "the ranking shows";
    const char* names[4] = {"RED", "BLUE", "GREEN", "GOLD"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(whole_run::shown_text(out, kRankingPicture, rl::kBlockRow[c],
                                        rl::kBlockColumn[c] + rl::kTitleColumn, 6),
                  (names[c] + std::string(6, ' ')).substr(0, 6));
    EXPECT_EQ(whole_run::shown_text(out, kRankingPicture, kRankRow, rl::kBlockColumn[0], 16),
              "1ST    50000 AAA");
    EXPECT_EQ(whole_run::shown_text(out, kRankingPicture, 14, 12, 12), "INSERT COIN ");
    EXPECT_EQ(whole_run::shown_text(out, kRankingPicture, 26, 14, 9), "CREDIT 0 ");
}

// The title's background scene as a player watches it: its effect emitter
// makes a particle a frame at the next of its 16 places, so that the
// particles chase each other along them. Through 16 frames (one turn) they
// stay in one place of the screen, in the band between the flying pieces'
// row and the game's prompt (y 72-111, away from the pieces that pass the
// screen's edges): a wheel that turns in its place, 160 to 224 pixels
// across, not a streak across the screen, nor a clump of pictures piled on
// each other (in every frame the emitter and the particles alive light at
// least three pictures' worth of pixels: they stand apart).
TEST(AttractRun, TheTitleScenesParticlesTurnInOnePlace) {
    const auto& out = attract_run();
    int left = 320, right = -1, looked = 0;
    for (uint64_t f = kTitleScenePicture - 16; f < kTitleScenePicture; ++f) {
        ASSERT_EQ(out.value_at(var::game_mode, f), mode(3, 15)) << "frame " << f << ": the title's scene";
        const auto it = out.pictures.find(f);
        ASSERT_NE(it, out.pictures.end()) << "no picture of frame " << f;
        const auto& p = it->second;
        int lit = 0;
        for (int y = 72; y < 112; ++y)
            for (int x = 24; x < 296; ++x)
                if (p.at(x, y) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    ++lit;
                }
        EXPECT_GE(lit, 3 * 16 * 16) << "frame " << f << ": the emitter and its particles, apart";
        ++looked;
    }
    EXPECT_EQ(looked, 16);
    EXPECT_GE(right - left + 1, 160) << "the particles span x " << left << "-" << right;
    EXPECT_LE(right - left + 1, 224) << "the particles span x " << left << "-" << right;
}

// The title's background scene: the falling piece comes down the right edge,
// lands at y 200, bounces and rolls off the screen. Nothing is left in the
// bottom-right corner (x 288-319, y 168-215, beside the credit line) for the
// rest of the scene: a picture stuck there reads as a fault.
TEST(AttractRun, TheTitleScenesFallingPieceRollsAwayAfterItLands) {
    const auto& out = attract_run();
    int looked = 0;
    for (uint64_t f = kFallenGone; f < kSceneStartFirst; f += 40) {
        ASSERT_EQ(out.value_at(var::game_mode, f), mode(3, 15)) << "frame " << f << ": the title's scene";
        const auto it = out.pictures.find(f);
        ASSERT_NE(it, out.pictures.end()) << "no picture of frame " << f;
        int lit = 0;
        for (int y = 168; y < 216; ++y)
            for (int x = 288; x < 320; ++x) lit += it->second.at(x, y) != 0;
        EXPECT_EQ(lit, 0) << "frame " << f << ": a picture in the bottom-right corner";
        ++looked;
    }
    EXPECT_GE(looked, 9);
}

// The presentation scene's drop-in sprite shows first as it falls: the game
// lists it once at its starting place as the scene starts, then hides it
// until the split sprite has gone, and that place lies out of sight. Through
// the scene's first frames (from the second after its start, when the
// pictures no longer show the title scene's objects) nothing lies in the
// sprite's column (its place at x 60, its picture x 53-68), where the landed
// sprite stands later in the scene.
TEST(AttractRun, TheDropInSpriteShowsFirstAsItFalls) {
    const auto& out = attract_run();
    const uint64_t scene = frame_of(out, mode(21, 0));
    auto lit_in_column = [&](uint64_t frame) {
        const auto it = out.pictures.find(frame);
        if (it == out.pictures.end()) {
            ADD_FAILURE() << "no picture of frame " << frame;
            return 0;
        }
        const auto& p = it->second;
        const uint32_t backdrop = p.at(0, 16);
        int lit = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 48; x < 72; ++x) lit += p.at(x, y) != backdrop;
        return lit;
    };
    int looked = 0;
    for (uint64_t f = scene + 2; f <= kSceneStartLast; ++f) {
        ASSERT_EQ(out.value_at(var::game_mode, f) & 0xFF, 21u) << "frame " << f;
        EXPECT_EQ(lit_in_column(f), 0) << "frame " << f << ": a picture in the drop-in sprite's column";
        ++looked;
    }
    EXPECT_GE(looked, 15);
    EXPECT_GE(lit_in_column(kPresentationPicture), 100) << "the sprite, landed";
}

// The ranking page as a player reads it: each character's block (its name
// over its 1ST to 4TH entries) and the rows the game prints over the page
// (the prompt, the credit line) make groups of text rows that stand apart, no
// group holding rows of two of them but blocks side by side on the same rows;
// and the empty rows between one group and
// the next are as many everywhere, within one, so that the blocks stand
// evenly round the prompt and above the credit line.
TEST(AttractRun, TheRankingsBlocksStandEvenlyApart) {
    const auto& out = attract_run();
    ASSERT_EQ(out.value_at(var::game_mode, kRankingPicture) & 0xFF, 12u) << "the ranking shows";
    const auto it = out.pictures.find(kRankingPicture);
    ASSERT_NE(it, out.pictures.end());
    const auto& p = it->second;
    const int rows = p.height / 8, columns = p.width / 8;
    std::vector<std::string> line(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) line[size_t(r)] = picture_text::text_at(p, r, 0, columns);
    // What each row shows: a character's block (its index), the prompt, the
    // credit line, or nothing.
    constexpr int kNothing = -1, kPrompt = 4, kCredit = 5;
    std::vector<int> shows(static_cast<size_t>(rows), kNothing);
    const char* names[4] = {"RED", "BLUE", "GREEN", "GOLD"};
    const char* labels[4] = {"1ST", "2ND", "3RD", "4TH"};
    int titles[4] = {};
    for (int c = 0; c < 4; ++c) {
        int& title = titles[c];
        title = -1;
        for (int r = 0; r < rows && title < 0; ++r)
            if (line[size_t(r)].find(names[c]) != std::string::npos) title = r;
        ASSERT_GE(title, 0) << names[c] << " is not on the page";
        ASSERT_LE(title + 4, rows - 1) << names[c];
        shows[size_t(title)] = c;
        for (int i = 0; i < 4; ++i) {
            const std::string& entry = line[size_t(title + 1 + i)];
            EXPECT_NE(entry.find(labels[i]), std::string::npos)
                << names[c] << ": row " << title + 1 + i << " reads " << entry;
            if (shows[size_t(title + 1 + i)] == kNothing) shows[size_t(title + 1 + i)] = c;
        }
    }
    for (int r = 0; r < rows; ++r) {
        if (line[size_t(r)].find("INSERT COIN") != std::string::npos) shows[size_t(r)] = kPrompt;
        if (line[size_t(r)].find("CREDIT 0") != std::string::npos) shows[size_t(r)] = kCredit;
    }
    // Groups of text rows, each with the things it shows.
    struct group {
        int first, last;
        std::vector<int> things;
    };
    std::vector<group> groups;
    for (int r = 0; r < rows; ++r) {
        if (line[size_t(r)].find_first_not_of(' ') == std::string::npos) continue;
        EXPECT_NE(shows[size_t(r)], kNothing) << "row " << r << " reads " << line[size_t(r)];
        if (groups.empty() || groups.back().last != r - 1) groups.push_back({r, r, {}});
        groups.back().last = r;
        auto& things = groups.back().things;
        if (std::find(things.begin(), things.end(), shows[size_t(r)]) == things.end())
            things.push_back(shows[size_t(r)]);
    }
    ASSERT_GE(groups.size(), 3u);
    int fewest = rows, most = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        const auto& t = groups[g].things;
        const bool prompt_or_credit = std::find(t.begin(), t.end(), kPrompt) != t.end() ||
                                      std::find(t.begin(), t.end(), kCredit) != t.end();
        EXPECT_FALSE(prompt_or_credit && t.size() > 1) << "rows " << groups[g].first << "-" << groups[g].last
                                                       << ": a block touches the prompt or the credit line";
        for (int c : t)
            EXPECT_FALSE(c < 4 && t[0] < 4 && titles[c] != titles[t[0]])
                << "rows " << groups[g].first << "-" << groups[g].last << ": " << names[t[0]] << " touches "
                << names[c];
        if (g == 0) continue;
        const int gap = groups[g].first - groups[g - 1].last - 1;
        fewest = std::min(fewest, gap);
        most = std::max(most, gap);
    }
    EXPECT_LE(most - fewest, 1) << "the groups of rows stand between " << fewest << " and " << most
                                << " empty rows apart";
}

// The ranking's four framed pictures stand whole inside the screen, each
// beside its block's name: in the page's picture, four 16-pixel squares
// whose outermost ring is one colour (their frame) and whose inside is not,
// each at least 8 pixels in from every edge of the screen, with its bottom
// on a block's name row and nothing of it over the block's text.
TEST(AttractRun, TheRankingsPicturesStandWholeInsideTheScreen) {
    const auto& out = attract_run();
    ASSERT_EQ(out.value_at(var::game_mode, kRankingPicture) & 0xFF, 12u) << "the ranking shows";
    const auto it = out.pictures.find(kRankingPicture);
    ASSERT_NE(it, out.pictures.end());
    const auto& p = it->second;
    const uint32_t backdrop = p.at(0, 0);
    constexpr int kSize = rl::kPictureSize;
    std::vector<std::pair<int, int>> found;  // top-left corners
    for (int y = 0; y + kSize <= p.height; ++y)
        for (int x = 0; x + kSize <= p.width; ++x) {
            const uint32_t frame = p.at(x, y);
            if (frame == backdrop || p.at(x + 1, y + 1) == frame) continue;
            bool ring = true;
            for (int i = 0; i < kSize && ring; ++i)
                ring = p.at(x + i, y) == frame && p.at(x + i, y + kSize - 1) == frame &&
                       p.at(x, y + i) == frame && p.at(x + kSize - 1, y + i) == frame;
            if (ring) found.push_back({x, y});
        }
    ASSERT_EQ(found.size(), 4u) << "framed pictures shown whole";
    const char* names[4] = {"RED", "BLUE", "GREEN", "GOLD"};
    for (const auto& [x, y] : found) {
        EXPECT_GE(x, 8) << "picture at (" << x << ", " << y << ")";
        EXPECT_LE(x + kSize, p.width - 8) << "picture at (" << x << ", " << y << ")";
        EXPECT_GE(y, 8) << "picture at (" << x << ", " << y << ")";
        EXPECT_LE(y + kSize, p.height - 8) << "picture at (" << x << ", " << y << ")";
        int beside = -1;
        for (int c = 0; c < 4; ++c)
            if (y + kSize == 8 * (rl::kBlockRow[c] + 1) && x >= 8 * rl::kBlockColumn[c] &&
                x + kSize <= 8 * (rl::kBlockColumn[c] + 17))
                beside = c;
        ASSERT_GE(beside, 0) << "picture at (" << x << ", " << y << ") stands beside no block's name";
        const std::string name_row =
            picture_text::text_at(p, rl::kBlockRow[beside], rl::kBlockColumn[beside], 17);
        EXPECT_EQ(name_row.find_first_not_of(' ', rl::kTitleColumn + std::strlen(names[beside])),
                  std::string::npos)
            << names[beside] << "'s name row reads \"" << name_row << "\"";
    }
}

// The attract cycle's sound (the set's FM note and PCM squares) runs on across
// the host's 800-frame output blocks: a block's first frame follows the last
// one of the block before as closely as frames inside a block follow each
// other, and no block ends in a hold its mix does not have.
TEST(AttractRun, SoundRunsOnAcrossOutputBlocks) {
    const auto& out = attract_run();
    ASSERT_EQ(out.sound.size(), kFrames * 1600) << out.err;
    ASSERT_EQ(out.mixes.size(), kFrames) << out.err;
    const whole_run::sound_seams seams = whole_run::seams_of(out);
    EXPECT_GT(seams.inside, 10.0) << "the run should have sound to hear";
    EXPECT_LE(seams.across, 1.5 * seams.inside)
        << "mean step across seams " << seams.across << ", inside blocks " << seams.inside;
    std::string held;
    for (size_t i = 0; i < seams.held_ends.size() && i < 10; ++i)
        held += " " + std::to_string(seams.held_ends[i]);
    EXPECT_TRUE(seams.held_ends.empty())
        << seams.held_ends.size() << " blocks end in a hold, in frames" << held;
}

// The checkpoints are the same with the sound board's time cut into 1, 7 and
// 1,000 slices per stretch, and match the recorded table.
constexpr const char* kExpected = R"(
300 E3802C9980A0C3C5 CEE3BA9AED96E783 D0E2A630648CC3A4 3F2BC5AE822B194B B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 D60EBD929F4C9CA4 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 223853DE5CDCB976 FC7B8D42BBB8E6B3 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 36E90D1C81CCFDAE
600 3DB28FAA8DFA8E0D 45C9343D06883579 7C7BD72804F94F6C 6D81F6DC9241367F B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 61431A8DDC0A5B0C B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E13B789D2D78FD4A FC7B8D42BBB8E6B3 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 C0528C9321868EB0
900 E24172D9A4FE43CD C244CBEB4D88702C F9129699485CBBE8 FD93F9B8FF9FAA42 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E395EB9CD2375722 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 2924852F3870FF62 FC7B8D42BBB8E6B3 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 E676560738253676
1200 822BFCE41C49E0CD FE40BCE20ED93473 13FE7C29E815C27A 8BEF10B3D9FCC280 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 688179D0E1A3AB7D B93A0C83CE3B6325 B93A0C83CE3B6325 1E44D0106E78938A 9E244285ABD1D16D FC7B8D42BBB8E6B3 FE7E95550919C4DA B93A0C83CE3B6325 4070929C53F87B43 B93A0C83CE3B6325 B93A0C83CE3B6325 198768A76C3D9F56
1500 D94A06677042DF3D 359EBBE69B2BFAAA 36B7714D726B8E51 0DFCA520620E166A B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 52E78D136C6F9217 B93A0C83CE3B6325 B93A0C83CE3B6325 4C8F796283387784 2E12F0903BCA5119 FC7B8D42BBB8E6B3 EBEAAF4515B4AFDF B93A0C83CE3B6325 853B22D32EA0CA82 B93A0C83CE3B6325 B93A0C83CE3B6325 0BA8BA2ABEF3E3B1
1800 6515ED12231D9C55 3276BBD9C5A12F1B 8B97121B5B5B8DFE FFF326C90DBE3441 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 7C7A34D4CD1E0EF0 B93A0C83CE3B6325 B93A0C83CE3B6325 58E2F3CD4C1CFD9C DE90E7E6DC85539B FC7B8D42BBB8E6B3 429CD488700D968C B93A0C83CE3B6325 A8749FD21A163183 B93A0C83CE3B6325 B93A0C83CE3B6325 9DC1D20D52871B58
2100 C758811FCD7370D5 873F4532257C6CED 78D841670FD3A683 8A9CB8389D76A893 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 2A9067D1881D8CBF B93A0C83CE3B6325 B93A0C83CE3B6325 4C325BF7ECF9EB47 5177818FDC50B3F7 FC7B8D42BBB8E6B3 3A6AB5D63CC75E31 B93A0C83CE3B6325 DE81FADDB1148839 B93A0C83CE3B6325 B93A0C83CE3B6325 94D775C95D65A923
2400 BDB0A99AE389D0ED 04E75D9173A68F11 CEBF9447F156C494 DC5B901AE23646B5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B3F894F4464DA560 B93A0C83CE3B6325 B93A0C83CE3B6325 75212865BB5962D3 6A31FBC510E7C148 FC7B8D42BBB8E6B3 4E9B22300D8895A8 B93A0C83CE3B6325 21739386DDA6F8CA B93A0C83CE3B6325 B93A0C83CE3B6325 1C53DF0D97A6D343
2700 0EDC9DB2427C73A5 50809571B65574D8 829C1B7D6AC020BC DC5B901AE23646B5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B3F894F4464DA560 B93A0C83CE3B6325 B93A0C83CE3B6325 75212865BB5962D3 48C7D380F4EC10D1 FC7B8D42BBB8E6B3 4E9B22300D8895A8 B93A0C83CE3B6325 21739386DDA6F8CA B93A0C83CE3B6325 B93A0C83CE3B6325 A6B6336FB7897B03
)";
constexpr whole_run::scenery kScenery{.cuts = 1, .layers = whole_run::kNbg0 | whole_run::kNbg3};

TEST(AttractRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    EXPECT_EQ(
        whole_run::slicing_mismatches(
            kExpected, kScenery, attract_run(),
            [&](int slices) { return whole_run::runner(IRONBELL_PROBE_EXE).run(attract_options(slices)); }),
        "");
}

// A coin put in on any screen of the attract cycle makes a credit, and the
// credit sends the cycle back to the start of the title at once, from the
// title itself too: for each screen, a short run with one coin put in there.
// The title then shows its two lines over CREDIT 1.
struct coin_screen {
    const char* name;
    uint64_t coin;                // the frame the coin goes in
    uint8_t mode, first_submode;  // the screen's mode, its first sub-mode
};
constexpr coin_screen kCoinScreens[] = {{"Title", 100, 3, 0},
                                        {"TitleBackgroundScene", 400, 3, 9},
                                        {"Presentation", 900, 21, 0},
                                        {"Demo", 1800, 9, 0},
                                        {"Ranking", 2500, 12, 0}};

class CoinOnAttractScreen : public ::testing::TestWithParam<coin_screen> {};

TEST_P(CoinOnAttractScreen, SendsTheCycleBackToTheTitle) {
    const coin_screen& s = GetParam();
    constexpr uint32_t kCredits = var::credit_records + credit_record::credits;
    const uint64_t frames = s.coin + 40;
    whole_run::options o =
        whole_run::run_options(std::to_string(s.coin) + " press coin1\n", frames, frames, 1, 120);
    o.watch = {{var::game_mode, 2}, {kCredits, 1}};
    o.pictures = {s.coin + 30};
    whole_run::runner r(IRONBELL_PROBE_EXE);
    const auto out = r.run(o);
    ASSERT_EQ(out.status, 0) << out.err;
    const uint64_t before = out.value_at(var::game_mode, s.coin);
    EXPECT_EQ(before & 0xFF, s.mode) << "the screen the coin goes in on";
    EXPECT_GE(before >> 8, s.first_submode) << "the screen the coin goes in on";
    const uint64_t credited = out.first_frame(kCredits, 1);
    ASSERT_GT(credited, s.coin) << "no credit";
    EXPECT_LT(credited, s.coin + 10);
    EXPECT_EQ(out.value_at(var::game_mode, credited), mode(3, 0)) << "the title starts over with the credit";
    EXPECT_EQ(out.value_at(var::game_mode, frames) & 0xFF, 3u) << "the title goes on";
    EXPECT_EQ(whole_run::shown_text(out, s.coin + 30, 8, 12, 15), "SYNTHETIC TITLE");
    EXPECT_EQ(whole_run::shown_text(out, s.coin + 30, 26, 14, 8), "CREDIT 1");
}

INSTANTIATE_TEST_SUITE_P(Screens, CoinOnAttractScreen, ::testing::ValuesIn(kCoinScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
