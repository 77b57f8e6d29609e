// The player's moves on the synthetic ROM set, played by the attract cycle's
// second demo (stage 1 area 1, the second character): a jump, a jump attack
// while rising and the arc special from the top of a jump, both kicks
// landing on the first skeleton (the stalker), a grab of the stalker as it
// walks back to its stand in front of the player from a second jump
// attack's kick, and a throw; then held by an enemy twice, struggling free
// of the first hold and let go above the screen by the second, from where
// the player drops back in (the re-entry).
//
// No control script can press button 2, and no run reaches the second demo
// but this one (the attract run ends during the first): its recorded inputs
// are the moves' own. No translated enemy routine starts a hold of the
// player, so the run stands in for the holding enemy with pokes of what
// such an enemy writes into the player's record when its hold starts: the
// x offset from it, the height, the energy taken every 8 frames, its own
// address as the last attacker, then the hold byte. The first holder is the
// stalker; the second is player 3's idle record, whose place (0, 0) lies
// above the playfield and whose type byte is set to 5, a holder that takes
// the second held animation and effect.
//
// Late in that demo a coin cuts it short: the title starts again at once,
// and the title, its background scene and the presentation scene that
// follow, and character select once button 1 joins from there, each show
// their own field, as on the first pass, not the demo's wall and floor.
// Then, in area 1, the player walks up to the top of the band where figures
// walk, and still stands on the floor.
//
// Short runs of play, one for each character and air attack, force a jump
// with the character's state byte (no script can press button 2) and
// press button 1 in it: each kick lands only where it meets the skeleton,
// and once. A ninth turns the second character away from the skeleton
// first: its arc swings it back towards the skeleton, which walks on ahead
// of it to keep its stand, behind the player, where no kick lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/engine/object.h"
#include "game/engine/states.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "tests/support/figure_depth.h"
#include "tests/support/synthetic/figures.h"
#include "tests/support/whole_run.h"
#include "tests/whole/reach_runs.h"

namespace {

namespace ob = object_record;

constexpr uint32_t kCameraX = var::playfield_camera + camera_record::x;
// Slot 0's player record, the fields the moves change.
constexpr uint32_t kFlags = var::player_records + ob::flags, kState = var::player_records + ob::state,
                   kX = var::player_records + ob::world_x, kY = var::player_records + ob::world_y,
                   kHeight = var::player_records + ob::height,
                   kHoldTime = var::player_records + player_record::hold_time,
                   kEnergy = var::player_records + ob::energy,
                   kCharacter = var::player_records + player_record::character,
                   kHitPending = var::player_records + player_record::hit_pending,
                   kHeldObject = var::player_records + player_record::held_object,
                   kHolding = var::player_records + player_record::holding,
                   kScreenX = var::player_records + ob::screen_x,
                   kScreenY = var::player_records + ob::screen_y;
// The stalker, the enemy within the player's reach (its 128-byte object).
constexpr uint32_t kStalker = whole_run::kPool128.object(121);
constexpr uint32_t kStalkerFlags = kStalker + ob::flags, kStalkerX = kStalker + ob::world_x,
                   kStalkerY = kStalker + ob::world_y, kStalkerAttacker = kStalker + ob::last_attacker,
                   kStalkerEnergy = kStalker + ob::energy;
// Player 3's idle record, the second holder: no demo plays its slot, so its
// place stays (0, 0) (player 2's keeps where the first demo left it).
constexpr uint32_t kSecondHolder = var::player_records + 2 * player_record::size;

constexpr uint64_t kFrames = 6320;
// Where the two demos' recorded inputs start.
constexpr uint64_t kFirstStream = 0x13C000, kSecondStream = 0x13E000;
// The two holds start with these pokes (stream frames 420 and 492).
// The second demo starts at this frame of the attract cycle (it moves with
// the lengths of the attract scenes before it; TheSecondDemoPlaysItsOwnInputs
// checks it).
constexpr uint64_t kSecondDemoStart = 3855;
constexpr uint64_t kFirstHold = kSecondDemoStart + 422, kSecondHold = kSecondDemoStart + 494;
// Pictures of the second demo's player: standing before the first jump, and
// near its top.
constexpr uint64_t kStandingPicture = kSecondDemoStart + 15, kJumpPicture = kSecondDemoStart + 39;
// The coin late in the second demo, which restarts the title four frames
// later (kCoinTitle): from there the attract screens follow in their order,
// each at the same distance from the title's start as on the first pass
// (which starts in frame 1). Pictures: the title and its background scene
// on both passes, the presentation scene after the coin, and character
// select after button 1 has joined from it.
constexpr uint64_t kCoin = kSecondDemoStart + 1045, kCoinTitle = kCoin + 5;
constexpr uint64_t kTitlePictures[2] = {96, kCoinTitle - 1 + 96};
constexpr uint64_t kScenePictures[2] = {396, kCoinTitle - 1 + 396};
constexpr uint64_t kPresentationPicture = kCoinTitle + 785;
constexpr uint64_t kJoin = kCoinTitle + 795, kSelectPicture = kJoin + 50, kChoose = kJoin + 120;
// In area 1 (its play starts some 290 frames after the join), 40 frames of
// walking up from the start line (600 units down, 8 units a frame), which
// the band's top edge, 320 units below the playfield camera's (at y 0),
// stops after 35; the picture a moment later.
constexpr uint64_t kWalkUp = kJoin + 550, kTopPicture = kWalkUp + 50;
constexpr uint64_t kBandTop = 320;
// Pictures of the player with the stalker in front of it, two pixels lower
// on the screen: after the re-entry the player walks left past the thrown
// stalker, which stands for good where it was held; a few pixels behind
// it, and right behind it.
constexpr uint64_t kAlongsidePicture = kSecondDemoStart + 826, kInFrontPicture = kSecondDemoStart + 829;
// Pictures of the grab and the throw: the stalker held in front of the
// player (the button pressed at stream frame 359 takes hold of it a few
// frames later), and the frame after the throw lets it go (the button at
// 369; the throw comes when the player's grab animation reaches its fourth
// step).
// Before them, the stalker walking ahead of the player as it walks right.
constexpr uint64_t kWalkingUpPicture = kSecondDemoStart + 290, kHeldPicture = kSecondDemoStart + 371,
                   kThrowPicture = kSecondDemoStart + 390;
// Planted with the moves: the throw's strength and the energy costs of the
// second character.
constexpr uint64_t kThrowStrength = 16, kThrowCost = 4, kJumpAttackCost = 2, kArcCost = 6;
// Every picture of the second demo's jump attack (its button at stream
// frame 84) and of its arc (the button at 162) while the player is in the
// air, up to the frames before their landings.
constexpr uint64_t kAirAttackPictures[2][2] = {{kSecondDemoStart + 84, kSecondDemoStart + 116},
                                               {kSecondDemoStart + 162, kSecondDemoStart + 211}};

// The second demo's punch that lands on the stalker (button 1 at stream
// frame 304, the stalker at its stand, out of the grab's reach) lands at
// stream frame 312. The frames searched for blows end before the jump
// attack that follows it. (The second demo's own blows: the story the first
// demo tells is not this run's.)
constexpr uint64_t kPunchBlows[2] = {kSecondDemoStart + 300, kSecondDemoStart + 325},
                   kPunchLands = kSecondDemoStart + 312;

std::string poke16(uint64_t frame, uint32_t address, uint16_t value) {
    char line[96];
    std::snprintf(line, sizeof line, "%llu poke %06X %02X\n%llu poke %06X %02X\n",
                  static_cast<unsigned long long>(frame), address, value & 0xFF,
                  static_cast<unsigned long long>(frame), address + 1, value >> 8);
    return line;
}
std::string poke8(uint64_t frame, uint32_t address, uint8_t value) {
    char line[64];
    std::snprintf(line, sizeof line, "%llu poke %06X %02X\n", static_cast<unsigned long long>(frame), address,
                  value);
    return line;
}

// A hold as the holding enemy starts it: offset, height and damage, the
// holder's address as the last attacker, then the hold byte.
std::string hold(uint64_t frame, uint16_t holder, uint16_t offset, uint16_t height, uint16_t damage) {
    return poke16(frame, var::player_records + player_record::hold_offset_x, offset) +
           poke16(frame, var::player_records + player_record::hold_height, height) +
           poke16(frame, var::player_records + player_record::hold_damage, damage) +
           poke16(frame, var::player_records + ob::last_attacker, holder) + poke8(frame, kHitPending, 1);
}

std::string script() {
    return hold(kFirstHold, kStalker & 0xFFFF, 64, 64, 16) + poke8(kSecondHold, kSecondHolder + 3, 5) +
           hold(kSecondHold, kSecondHolder & 0xFFFF, 0, 128, 2) + std::to_string(kCoin) + " press coin1\n" +
           std::to_string(kJoin) + " press button1\n" + std::to_string(kChoose) + " press button1\n" +
           std::to_string(kWalkUp) + " press up1 40\n";
}

whole_run::options moves_options(int slices) {
    whole_run::options o = whole_run::table_run_options(script(), kFrames, 400, slices, 480);
    o.watch = {{var::game_mode, 2},
               {var::demo_input_pointer, 4},
               {kCameraX, 2},
               {kFlags, 2},
               {kState, 1},
               {kX, 2},
               {kY, 2},
               {kHeight, 2},
               {kHoldTime, 2},
               {kEnergy, 2},
               {kCharacter, 1},
               {kHitPending, 1},
               {kHeldObject, 4},
               {kHolding, 1},
               {kStalkerFlags, 2},
               {kStalkerX, 2},
               {kStalkerY, 2},
               {kStalkerAttacker, 2},
               {kStalkerEnergy, 2},
               {kScreenX, 2},
               {kScreenY, 2},
               {kStalker + ob::screen_x, 2},
               {kStalker + ob::screen_y, 2}};
    o.pictures = {kStandingPicture,  kJumpPicture,      kAlongsidePicture,    kInFrontPicture,
                  kTitlePictures[0], kTitlePictures[1], kScenePictures[0],    kScenePictures[1],
                  kSelectPicture,    kTopPicture,       kPresentationPicture, kHeldPicture,
                  kThrowPicture,     kWalkingUpPicture};
    // The second demo's figures and those of the play after it: every frame
    // the figure rules judge (the second demo to the coin, the play once
    // character select is over), every tenth in between.
    figure_depth::watch_figures(o);
    for (uint64_t f = kSecondDemoStart; f < kFrames; f += 10) o.pictures.push_back(f);
    for (uint64_t f = kSecondDemoStart; f <= kCoin + 2; ++f) o.pictures.push_back(f);
    for (uint64_t f = kChoose + 80; f <= kFrames; ++f) o.pictures.push_back(f);
    for (const auto& span : kAirAttackPictures)
        for (uint64_t f = span[0]; f <= span[1]; ++f) o.pictures.push_back(f);
    o.watch.push_back({kStalker + ob::state, 1});
    std::sort(o.pictures.begin(), o.pictures.end());
    o.pictures.erase(std::unique(o.pictures.begin(), o.pictures.end()), o.pictures.end());
    // The other slicings are held to the table alone, whose picture column
    // the probe makes at each checkpoint: they write no pictures.
    if (slices != 1) o.pictures.clear();
    return o;
}

const whole_reach::listed kReach("moves", [] { return moves_options(1); });

// The second demo as the attract cycle shows it, nothing pressed and
// nothing written in: every frame of it pictured, and the figures' fields
// watched.
constexpr uint64_t kShownDemoEnd = kSecondDemoStart + 1200;
whole_run::options shown_demo_options() {
    whole_run::options o = whole_run::run_options("", kShownDemoEnd + 4, 400, 1, 480);
    figure_depth::watch_figures(o);
    o.watch.push_back({var::game_mode, 2});
    for (uint64_t f = kSecondDemoStart; f <= kShownDemoEnd + 2; ++f) o.pictures.push_back(f);
    return o;
}

void make_moves_runs();

const whole_run::outcome& moves_run() {
    make_moves_runs();
    return whole_run::run_once(IRONBELL_PROBE_EXE, "moves", moves_options(1));
}

uint16_t mode(uint8_t m, uint8_t sub) { return static_cast<uint16_t>(sub << 8 | m); }

// The frame a watched address first took `value` after `from`; 0 if never.
uint64_t first(const whole_run::outcome& out, uint32_t address, uint64_t value, uint64_t from = 0) {
    return out.first_frame(address, value, from + 1);
}

// The controller states from `from` to `to`, each run of one state once.
std::vector<uint64_t> states(const whole_run::outcome& out, uint64_t from, uint64_t to) {
    std::vector<uint64_t> v;
    for (const auto& c : out.changes)
        if (c.address == kState && c.frame >= from && c.frame <= to && (v.empty() || v.back() != c.value))
            v.push_back(c.value);
    return v;
}

// An air attack from its first state (32 or 35) until the player leaves
// the air attacks' states (32-37), or until `last` (the run's last frame):
// the frames in which it strikes.
std::pair<uint64_t, uint64_t> air_attack_span(const whole_run::outcome& out, uint64_t attack, uint64_t last) {
    uint64_t end = attack;
    while (end < last && out.value_at(kState, end + 1) >= 32 && out.value_at(kState, end + 1) <= 37) ++end;
    return {attack, end};
}

// What a person sees of the blows an air attack lands: for each enemy (a
// 128-byte object) whose energy falls while the attack strikes, the frames
// it falls in; and the pictures that show the blow's flash, the hit
// spark's 48-pixel white disc (500 or more warm white pixels: the small
// burst that follows shows fewer than 300), from the attack's first frame
// to two frames after its last (each picture shows the record two frames
// before).
struct air_landings {
    std::map<uint32_t, std::set<uint64_t>> blows;
    std::vector<uint64_t> flashes;
    std::string describe() const {
        std::ostringstream s;
        for (const auto& [object, frames] : blows) {
            s << "object " << std::hex << object << std::dec << " struck in frames";
            for (uint64_t f : frames) s << " " << f;
            s << "; ";
        }
        s << "the flash in pictures";
        for (uint64_t f : flashes) s << " " << f;
        return s.str();
    }
};
air_landings landings_of(const whole_run::outcome& out, std::pair<uint64_t, uint64_t> span,
                         uint64_t last_picture = UINT64_MAX) {
    air_landings l;
    for (const auto& c : out.pool_changes(whole_run::kPool128, ob::energy, span.first, span.second))
        if (int16_t(c.value) < int16_t(out.value_at(c.address, c.frame - 1)))
            l.blows[c.address - ob::energy].insert(c.frame);
    for (uint64_t f = span.first; f <= std::min(span.second + 2, last_picture); ++f) {
        const auto p = out.pictures.find(f);
        if (p == out.pictures.end()) continue;
        if (figure_depth::burst_pixels(p->second, 0, 0, p->second.width, p->second.height) >= 500)
            l.flashes.push_back(f);
    }
    return l;
}

// The second demo: the frame it starts (mode 9, sub-mode 0, the second
// time) and the frame the ranking screen follows it.
uint64_t second_demo(const whole_run::outcome& out) {
    return first(out, var::game_mode, mode(9, 0), first(out, var::game_mode, mode(9, 0)));
}

TEST(MovesRun, EndsCleanlyAtItsFrameLimit) {
    const auto& out = moves_run();
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.checkpoints.size(), kFrames / 400) << out.err;
}

// The first demo reads the first stream with the first character; the
// second its own stream with the second character, one word a frame.
TEST(MovesRun, TheSecondDemoPlaysItsOwnInputs) {
    const auto& out = moves_run();
    const uint64_t demo1 = first(out, var::game_mode, mode(9, 0));
    const uint64_t demo2 = second_demo(out);
    ASSERT_GT(demo1, 0u);
    ASSERT_GT(demo2, demo1);
    EXPECT_EQ(demo2, kSecondDemoStart) << "the holds' pokes are timed from this frame";
    auto in_stream = [](uint64_t pointer, uint64_t stream) {
        return pointer >= stream && pointer < stream + 4 * 1400;
    };
    EXPECT_TRUE(in_stream(out.value_at(var::demo_input_pointer, demo1 + 50), kFirstStream));
    EXPECT_TRUE(in_stream(out.value_at(var::demo_input_pointer, demo2 + 50), kSecondStream));
    EXPECT_EQ(out.value_at(var::demo_input_pointer, demo2 + 150) -
                  out.value_at(var::demo_input_pointer, demo2 + 50),
              400u);
    EXPECT_EQ(out.value_at(kCharacter, demo1 + 10), 0u);
    EXPECT_EQ(out.value_at(kCharacter, demo2 + 10), 1u);
}

// Button 2 jumps: take-off, rising, the top, falling, the landing pause,
// then standing. The height rises by 26, 24, ... 2 to 182 and falls back
// the same way to the ground, with no steering on a still pad.
TEST(MovesRun, AJumpRisesAndFallsOnItsArc) {
    const auto& out = moves_run();
    const uint64_t demo2 = second_demo(out);
    const uint64_t take_off = first(out, kState, 4, demo2);
    ASSERT_GT(take_off, 0u);
    const uint64_t landed = first(out, kState, 0, take_off);
    EXPECT_EQ(states(out, take_off, landed), (std::vector<uint64_t>{4, 5, 6, 7, 8, 9, 10, 0}));
    std::vector<uint64_t> heights;
    for (const auto& c : out.changes)
        if (c.address == kHeight && c.frame > take_off && c.frame <= landed) heights.push_back(c.value);
    std::vector<uint64_t> arc;
    uint64_t h = 0;
    for (int rise = 26; rise >= 2; rise -= 2) arc.push_back(h += rise);
    for (int i = int(arc.size()) - 2; i >= 0; --i) arc.push_back(arc[size_t(i)]);
    arc.push_back(0);
    EXPECT_EQ(heights, arc);
    EXPECT_EQ(out.value_at(kX, landed), out.value_at(kX, take_off));
    // The landing pause: 6 frames.
    EXPECT_EQ(landed - first(out, kState, 10, take_off), 6u);
}

// The player's figure as a person sees it: the second character's own
// colour fills its body where the figure stands (24 x 40 pixels standing on
// its screen position), and at the top of the jump the figure stands
// higher: its colour is there, and gone from where its feet were.
TEST(MovesRun, TheFigureShowsWhereItStandsAndRisesInAJump) {
    const auto& out = moves_run();
    ASSERT_EQ(out.pictures.count(kStandingPicture), 1u);
    ASSERT_EQ(out.pictures.count(kJumpPicture), 1u);
    ASSERT_EQ(out.value_at(kCharacter, kStandingPicture), 1u);
    ASSERT_EQ(out.value_at(kHeight, kStandingPicture), 0u) << "on the ground";
    ASSERT_LT(out.value_at(kState, kStandingPicture), 4u) << "before the take-off";
    ASSERT_GE(out.value_at(kHeight, kJumpPicture), 150u) << "near the top of the jump";
    const uint32_t blue = picture_text::colour_of(synthetic::kPlayerPalette[synthetic::body_pen(1)]);
    const int x = int(out.value_at(kScreenX, kStandingPicture));
    const int ground = int(out.value_at(kScreenY, kStandingPicture));
    const int top = int(out.value_at(kScreenY, kJumpPicture));
    ASSERT_EQ(int(out.value_at(kScreenX, kJumpPicture)), x) << "a jump straight up";
    EXPECT_GE(ground - top, 40) << "the jump lifts the figure";

    const auto& standing = out.pictures.at(kStandingPicture);
    const auto& jumping = out.pictures.at(kJumpPicture);
    EXPECT_GE(picture_text::pixels_of(standing, blue, x - 12, ground - 40, x + 12, ground), 100)
        << "the figure at (" << x << ", " << ground << ")";
    EXPECT_EQ(picture_text::pixels_of(standing, blue, 0, 0, standing.width, ground - 40), 0)
        << "nothing of it above its head";
    EXPECT_GE(picture_text::pixels_of(jumping, blue, x - 12, top - 40, x + 12, top), 100)
        << "the figure at the top of its jump, (" << x << ", " << top << ")";
    EXPECT_EQ(picture_text::pixels_of(jumping, blue, 0, top, jumping.width, jumping.height), 0)
        << "nothing of it below its raised feet";
}

// The stalker, a skeleton of thin grey bones, leaves the player's figure in
// sight where it stands in front of it: more than half of the blue figure's
// 160 body pixels show through it, whether the player walks past it a few
// pixels off or right behind it.
TEST(MovesRun, ThePlayerStaysInSightBehindTheStalker) {
    const auto& out = moves_run();
    const uint32_t blue = picture_text::colour_of(synthetic::kPlayerPalette[synthetic::body_pen(1)]);
    for (const uint64_t frame : {kAlongsidePicture, kInFrontPicture}) {
        ASSERT_EQ(out.pictures.count(frame), 1u);
        const int x = int16_t(out.value_at(kScreenX, frame)), y = int16_t(out.value_at(kScreenY, frame));
        const int sx = int16_t(out.value_at(kStalker + ob::screen_x, frame));
        const int sy = int16_t(out.value_at(kStalker + ob::screen_y, frame));
        ASSERT_EQ(out.value_at(kHeight, frame), 0u) << "on the ground, at frame " << frame;
        ASSERT_LE(std::abs(sx - x), 8) << "the stalker stands in front of the player at frame " << frame;
        ASSERT_GT(sy, y) << "lower on the screen, so drawn over it, at frame " << frame;
        EXPECT_GT(whole_run::figure_pixels(out, frame, var::player_records, blue), 80)
            << "the figure at (" << x << ", " << y << "), the stalker at (" << sx << ", " << sy << "), frame "
            << frame;
    }
}

// Button 1 while rising turns the jump into the jump attack (its own
// states, drifting forward, paying its energy); button 1 at the top of a
// jump is the second character's air special, the arc: it swings the
// player along a circle (x changes every frame, the height follows the
// cosine), pays its cost and lands with the long landing pause.
TEST(MovesRun, JumpAttackAndTheArcFromTheAir) {
    const auto& out = moves_run();
    const uint64_t demo2 = second_demo(out);
    const uint64_t attack = first(out, kState, 32, demo2);
    ASSERT_GT(attack, 0u);
    EXPECT_TRUE(out.value_at(kState, attack - 1) == 5 || out.value_at(kState, attack - 1) == 6);  // rising
    const auto around_attack = states(out, attack, first(out, kState, 2, attack));
    EXPECT_EQ(around_attack, (std::vector<uint64_t>{32, 33, 34, 0, 2}));
    // Each cost is paid as the new state first runs, in the next frame.
    EXPECT_EQ(out.value_at(kEnergy, attack) - out.value_at(kEnergy, attack + 1), kJumpAttackCost);
    EXPECT_GT(out.value_at(kX, first(out, kState, 34, attack)), out.value_at(kX, attack));  // drifted forward

    const uint64_t arc = first(out, kState, 35, attack);
    ASSERT_GT(arc, 0u);
    EXPECT_EQ(out.value_at(kState, arc - 1), 7u);  // from the top of a jump
    EXPECT_EQ(out.value_at(kEnergy, arc) - out.value_at(kEnergy, arc + 1), kArcCost);
    const uint64_t arc_end = first(out, kState, 8, arc);
    ASSERT_GT(arc_end, arc);
    size_t x_changes = 0;
    for (const auto& c : out.changes)
        if (c.address == kX && c.frame > arc && c.frame < arc_end) ++x_changes;
    EXPECT_GE(x_changes, arc_end - arc - 12);
    // Facing increasing x (towards the stalker), the swing carries the player
    // back, left, past 80 pixels.
    EXPECT_GT(out.value_at(kX, arc) - out.value_at(kX, arc_end), 320u);
    // The long landing pause after an air special: 16 frames.
    const uint64_t pause = first(out, kState, 10, arc);
    EXPECT_EQ(first(out, kState, 0, pause) - pause, 16u);
}

// How many pixels of character `c`'s body and legs the picture `p` holds
// below the floor the figure jumped from, in its column: from its ground
// line (its screen y less its height, a quarter pixel a unit) down 24 rows.
// An air attack swings and falls above that floor, never into it. `seen` is
// the frame whose record the picture shows.
int below_the_floor(const whole_run::outcome& out, const picture_text::picture& p, uint64_t seen, int c) {
    const int x = int16_t(out.value_at(kScreenX, seen)), y = int16_t(out.value_at(kScreenY, seen));
    const int height = int16_t(out.value_at(kHeight, seen));
    const int ground = y + (height >= 0 ? height / 4 : -((3 - height) / 4));
    int n = 0;
    for (int pen : {synthetic::body_pen(c), synthetic::dark_pen(c)})
        n += picture_text::pixels_of(p, picture_text::colour_of(synthetic::kPlayerPalette[pen]), x - 12,
                                     ground, x + 12, ground + 24);
    return n;
}

// The jump attack and the arc as a person sees them: through every frame
// of both in the air, the blue figure shows where its object is
// (each picture shows the record as it was two frames before), except while
// the record's blink hides it; once each has struck out (after the tucked
// picture its animation starts with, 4 frames), the figure holds its air
// pose, not a blow struck upright nor the feet drawn up: the kicking leg
// out ahead, 4 rows thick, 9 to 13 pixels above the figure's ground line,
// dark blue in 3 rows' worth of the 13 columns before its shoe (from 14 to
// 26 pixels ahead of its middle, on the side it faces; not where the flash
// of a blow covers them), and the back leg straight down to that ground
// line (dark blue in its box's bottom 3 rows), the pose it stands on the
// floor in once landed; and no pixel of it sinks below the floor it jumped
// from.
TEST(MovesRun, TheAirAttacksShowTheFigureInTheirPoses) {
    const auto& out = moves_run();
    const uint32_t blue = picture_text::colour_of(synthetic::kPlayerPalette[synthetic::body_pen(1)]);
    const uint32_t legs = picture_text::colour_of(synthetic::kPlayerPalette[synthetic::dark_pen(1)]);
    constexpr uint64_t kTucked = 4;  // frames of the tucked picture before the kick
    for (const auto& span : kAirAttackPictures) {
        int shown = 0, posed = 0;
        uint64_t struck_out = 0;
        for (uint64_t frame = span[0]; frame <= span[1]; ++frame) {
            const uint64_t seen = frame - 2;
            const uint64_t state = out.value_at(kState, seen);
            if (state < 32 || state > 37) continue;
            if ((state == 33 || state == 36) && struck_out == 0) struck_out = seen + kTucked;
            if (out.value_at(kFlags, seen) & 0x2) continue;  // blinked out
            ASSERT_EQ(out.pictures.count(frame), 1u);
            const auto& p = out.pictures.at(frame);
            const int x = int16_t(out.value_at(kScreenX, seen)), y = int16_t(out.value_at(kScreenY, seen));
            EXPECT_GE(picture_text::pixels_of(p, blue, x - 12, y - 40, x + 12, y), 60)
                << "state " << state << " at (" << x << ", " << y << "), frame " << frame;
            ++shown;
            EXPECT_EQ(below_the_floor(out, p, seen, 1), 0) << "state " << state << ", frame " << frame;
            if ((state == 33 || state == 36) && seen >= struck_out) {
                const bool right = out.value_at(kFlags, seen) & 0x40;
                const int x0 = right ? x + 14 : x - 26;
                if (figure_depth::burst_pixels(p, x0 - 1, y - 15, x0 + 14, y - 7) > 0) continue;
                EXPECT_GE(picture_text::pixels_of(p, legs, x0, y - 14, x0 + 13, y - 8), 13 * 3)
                    << "the kicking leg, state " << state << " at (" << x << ", " << y << "), frame "
                    << frame;
                EXPECT_GE(picture_text::pixels_of(p, legs, x - 12, y - 3, x + 12, y), 2)
                    << "the back leg, state " << state << " at (" << x << ", " << y << "), frame " << frame;
                ++posed;
            }
        }
        EXPECT_GE(shown, 10) << "pictures from frame " << span[0];
        EXPECT_GE(posed, 5) << "pictures from frame " << span[0];
    }
}

// Each of the second demo's air attacks lands once on the stalker, as a
// person sees it: the jump attack's kick comes down on it as it stands
// beside the player, the arc's as the swing starts back; each takes its
// energy once and flashes once, though the kick meets the skeleton's body
// for several frames (the air attacks test their box every frame in the
// air). (The pictures run to the frames before the landings: each blow's
// flash shows two frames after it, within them.)
TEST(MovesRun, EachAirAttackLandsOnceWhereItMeetsAnEnemy) {
    const auto& out = moves_run();
    const uint64_t demo2 = second_demo(out);
    const uint64_t jump = first(out, kState, 32, demo2);
    ASSERT_GT(jump, 0u);
    const uint64_t arc = first(out, kState, 35, jump);
    ASSERT_GT(arc, 0u);
    const std::pair<uint64_t, uint64_t> attacks[2] = {{jump, kAirAttackPictures[0][1]},
                                                      {arc, kAirAttackPictures[1][1]}};
    for (const auto& [attack, last_picture] : attacks) {
        const auto span = air_attack_span(out, attack, kFrames);
        for (uint64_t f = span.first; f <= std::min(span.second + 2, last_picture); ++f)
            ASSERT_EQ(out.pictures.count(f), 1u) << "frame " << f;
        const air_landings l = landings_of(out, span, last_picture);
        EXPECT_EQ(l.blows.size(), 1u) << "the attack from frame " << attack << ": " << l.describe();
        EXPECT_EQ(l.blows.count(kStalker), 1u) << "the attack from frame " << attack << ": " << l.describe();
        for (const auto& [object, frames] : l.blows) {
            EXPECT_EQ(frames.size(), 1u) << "the attack from frame " << attack << ": " << l.describe();
            for (uint64_t f : frames) EXPECT_LE(f + 2, last_picture) << "its flash within the pictures";
        }
        EXPECT_EQ(l.flashes.size(), 1u) << "the attack from frame " << attack << ": " << l.describe();
    }
}

// The second demo's punch that lands on the stalker, as in play: in the
// frame a blow lands the stalker's hit state, which only reacts, leaves it
// undrawn, and the spark's flash stands over its place (the flash's warm
// white or the skeleton's grey in 200 pixels or more of its 24 x 40 box).
TEST(MovesRun, APunchThatLandsFlashesOnTheStalker) {
    const auto& out = moves_run();
    // The frames the stalker's state turns to the hit state (the figure
    // check watches the state too, so a change may be listed twice).
    std::set<uint64_t> struck;
    for (const auto& c : out.changes)
        if (c.address == kStalker + ob::state && c.value == ai_state::stun && c.frame >= kPunchBlows[0] &&
            c.frame + 2 <= kPunchBlows[1])
            struck.insert(c.frame);
    EXPECT_EQ(struck, (std::set<uint64_t>{kPunchLands})) << "the second demo's punch";
    for (const uint64_t frame : struck) {
        const auto& p = out.pictures.at(frame + 2);  // the record as it was two frames before
        const int x = int16_t(out.value_at(kStalker + ob::screen_x, frame));
        const int y = int16_t(out.value_at(kStalker + ob::screen_y, frame));
        const int seen = picture_text::grey_pixels(p, x - 12, y - 40, x + 12, y) +
                         figure_depth::burst_pixels(p, x - 12, y - 40, x + 12, y);
        EXPECT_GE(seen, 200) << "struck at frame " << frame << ", at (" << x << ", " << y << ")";
    }
}

// Button 1 with the stalker in front of the player, its middle 10 to 34
// pixels ahead, grabs it (the stalker marked as held, the player as its
// last attacker); button 1 again throws it: the throw's hit takes its
// strength from the stalker's energy and marks it hit, the player pays the
// throw and lets go, and stands again.
TEST(MovesRun, AGrabOfTheStalkerAndAThrow) {
    const auto& out = moves_run();
    const uint64_t demo2 = second_demo(out);
    const uint64_t grab = first(out, kState, 53, demo2);
    ASSERT_GT(grab, 0u);
    EXPECT_EQ(out.value_at(kHeldObject, grab), kStalker);
    EXPECT_EQ(out.value_at(kHolding, grab), 255u);
    EXPECT_EQ(out.value_at(kStalkerFlags, grab) & 0x10, 0x10u);
    EXPECT_EQ(out.value_at(kStalkerAttacker, grab), var::player_records & 0xFFFF);
    const uint64_t wind_up = first(out, kState, 54, grab);
    ASSERT_GT(wind_up, 0u);
    EXPECT_EQ(out.value_at(kEnergy, wind_up - 1) - out.value_at(kEnergy, wind_up), kThrowCost);
    const uint64_t thrown = first(out, kState, 55, wind_up);
    ASSERT_GT(thrown, 0u);
    EXPECT_EQ(out.value_at(kHolding, thrown), 0u);
    EXPECT_EQ(out.value_at(kStalkerEnergy, thrown - 1) - out.value_at(kStalkerEnergy, thrown),
              kThrowStrength);
    EXPECT_EQ(out.value_at(kStalkerFlags, thrown) & 0x100, 0x100u);
    EXPECT_EQ(states(out, thrown, first(out, kState, 2, thrown)), (std::vector<uint64_t>{55, 56, 57, 0, 2}));
}

// The grab and the throw as a player sees them. Walking, the skeleton's
// arms hang by its sides; held, it struggles with its arms thrown up beside
// its skull (grey bones across more columns of its top quarter).
// The throw strikes it where it stands: a white burst shows on its body
// from the frame after the throw, across at least 6 of the 8 columns round
// its middle, and not while it was only held.
TEST(MovesRun, TheHeldStalkerStrugglesAndTheThrowBurstsOnIt) {
    const auto& out = moves_run();
    const uint64_t grab = first(out, kState, 53, second_demo(out));
    const uint64_t thrown = first(out, kState, 55, grab);
    ASSERT_GT(grab, 0u);
    ASSERT_GT(thrown, grab);
    ASSERT_GT(kHeldPicture, grab) << "the held picture comes after the grab at " << grab;
    ASSERT_LT(kHeldPicture, thrown) << "and before the throw at " << thrown;
    ASSERT_GT(kThrowPicture, thrown + 1) << "the throw picture comes after the throw at " << thrown;
    ASSERT_LT(kThrowPicture, thrown + 16) << "while its burst lives";
    const uint64_t standing = kWalkingUpPicture;
    ASSERT_LT(standing + 10, grab) << "before the blow and the grab";
    ASSERT_EQ(out.pictures.count(kHeldPicture), 1u);
    ASSERT_EQ(out.pictures.count(kThrowPicture), 1u);
    ASSERT_EQ(out.pictures.count(standing), 1u);
    auto place = [&](uint64_t frame) {
        return std::pair{int(int16_t(out.value_at(kStalker + ob::screen_x, frame))),
                         int(int16_t(out.value_at(kStalker + ob::screen_y, frame)))};
    };
    // The columns of grey bones in the skeleton's top quarter: its skull's
    // 8 (fewer where the player's head hides it), and, held, the arms thrown
    // up beside it.
    auto top_columns = [&](uint64_t frame) {
        const auto [x, y] = place(frame);
        int n = 0;
        for (int c = x - 16; c < x + 16; ++c)
            n += picture_text::grey_pixels(out.pictures.at(frame), c, y - 40, c + 1, y - 30) > 0;
        return n;
    };
    // The burst's white on the skeleton's body, and over it
    // (figure_depth::burst_over).
    auto burst = [&](uint64_t frame) {
        const auto [x, y] = place(frame);
        return figure_depth::burst_pixels(out.pictures.at(frame), x - 16, y - 40, x + 16, y);
    };
    EXPECT_LE(top_columns(standing), 8) << "walking, frame " << standing;
    EXPECT_GE(top_columns(kHeldPicture), top_columns(standing) + 4)
        << "held, frame " << kHeldPicture << ", against walking, frame " << standing;
    EXPECT_EQ(burst(kHeldPicture), 0) << "held, frame " << kHeldPicture;
    EXPECT_GE(burst(kThrowPicture), 30) << "thrown, frame " << kThrowPicture;
    const figure_depth::burst_seen seen =
        figure_depth::burst_over(out, kStalker, kThrowPicture, kThrowPicture);
    EXPECT_EQ(seen.pictures, 1) << "thrown, frame " << kThrowPicture;
    EXPECT_EQ(seen.faults, "");
}

// Held by the stalker: the player hangs beside it (64 units off, negated
// when the stalker is mirrored; 4 up the ground line), loses the hold's damage once and a unit every 16
// frames, and struggling (a direction pressed anew every other frame) breaks the hold long before its 240
// frames; the controller then clears the hold byte, places the player free, and the release knocks it down
// and up again.
TEST(MovesRun, HeldByTheStalkerTheStruggleBreaksFree) {
    const auto& out = moves_run();
    const uint64_t held = first(out, kState, 41, kFirstHold);
    ASSERT_GT(held, 0u);
    EXPECT_LE(held, kFirstHold + 2);
    const uint64_t hanging = first(out, kState, 42, held);
    EXPECT_EQ(out.value_at(kY, hanging), out.value_at(kStalkerY, hanging) - 4);
    const bool mirrored = out.value_at(kStalkerFlags, hanging) & 0x40;
    EXPECT_EQ(int16_t(out.value_at(kX, hanging) - out.value_at(kStalkerX, hanging)), mirrored ? -64 : 64);
    EXPECT_EQ(out.value_at(kHeight, hanging), 64u);
    const uint64_t struggle = first(out, kState, 43, hanging);
    EXPECT_EQ(struggle - hanging, 8u);
    EXPECT_EQ(out.value_at(kEnergy, hanging) - out.value_at(kEnergy, struggle), 16u);
    // Free placement (44) runs within the frame the hold ends and hands on
    // to the release (45) at once.
    const uint64_t free = first(out, kState, 45, struggle);
    ASSERT_GT(free, 0u);
    EXPECT_LT(free - held, 80u);
    EXPECT_EQ(out.value_at(kHitPending, free), 0u);
    EXPECT_EQ(states(out, free, first(out, kState, 2, free)), (std::vector<uint64_t>{45, 25, 26, 27, 0, 2}));
    EXPECT_EQ(out.value_at(kHeight, first(out, kState, 0, free)), 0u);
}

// Held by the second holder nobody struggles against: the hold runs its
// 240 frames from the first hold tick; the player is let go at the
// holder's place, above the playfield, and re-enters: it leaps off the top
// of the screen, comes down from 896 units up at the camera's x + 640 and
// the area's start line, lands, and stands, touchable.
TEST(MovesRun, LetGoAboveTheScreenThePlayerReEnters) {
    const auto& out = moves_run();
    const uint64_t held = first(out, kState, 41, kSecondHold);
    ASSERT_GT(held, 0u);
    const uint64_t ticking = first(out, kState, 43, held);
    const uint64_t free = first(out, kState, 45, ticking);
    ASSERT_GT(free, 0u);
    EXPECT_EQ(free - ticking, 240u);
    EXPECT_EQ(out.value_at(kY, free), 0u);
    const uint64_t reentry = first(out, kState, 47, free);
    ASSERT_GT(reentry, 0u);
    const uint64_t standing = first(out, kState, 2, reentry);
    EXPECT_EQ(states(out, reentry, standing), (std::vector<uint64_t>{47, 48, 49, 50, 51, 0, 2}));
    const uint64_t drop = first(out, kState, 50, reentry);
    EXPECT_EQ(out.value_at(kX, drop), out.value_at(kCameraX, drop) + 640);
    EXPECT_EQ(out.value_at(kY, drop), 600u);
    EXPECT_GE(out.value_at(kHeight, drop), 800u);
    EXPECT_EQ(out.value_at(kHeight, first(out, kState, 51, drop)), 0u);
    EXPECT_EQ(out.value_at(kFlags, standing) & 0x04, 0u);  // touchable
}

// The colours of a stretch of rows [y0, y1) of a picture that cover at
// least `least` of its pixels: in the demo's picture, the wall's (rows 28
// to 59, below the panel, above the skirting) and the floor's (the bottom
// rows, under the credit line).
std::set<uint32_t> colours_of(const picture_text::picture& p, int y0, int y1, int least) {
    std::map<uint32_t, int> n;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < p.width; ++x) ++n[p.at(x, y)];
    std::set<uint32_t> out;
    for (auto [c, k] : n)
        if (k >= least) out.insert(c);
    return out;
}
std::set<uint32_t> wall_colours(const whole_run::outcome& out) {
    return colours_of(out.pictures.at(kStandingPicture), 28, 60, 100);
}
std::set<uint32_t> floor_colours(const whole_run::outcome& out) {
    return colours_of(out.pictures.at(kStandingPicture), 216, 224, 50);
}
// How many pixels of the box [x0, x1) x [y0, y1) of `p` have one of `colours`.
int pixels_in(const picture_text::picture& p, const std::set<uint32_t>& colours, int x0, int y0, int x1,
              int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < y1 && y < p.height; ++y)
        for (int x = std::max(x0, 0); x < x1 && x < p.width; ++x) n += colours.count(p.at(x, y)) != 0;
    return n;
}

// A coin during the demo restarts the title at once, with the demo's stage
// still in video RAM. The title and its background scene show what they
// show on the first pass, after start-up, pixel for pixel (the title
// objects, the background scene's framed pictures), but for the credit line
// and the join prompt: no wall, no floor, no pillar in front of them. The
// presentation scene that follows shows none of the wall's or the floor's
// colours either, nor does character select when button 1 joins from it.
TEST(MovesRun, AfterACoinCutsTheDemoShortEachScreenShowsItsOwnField) {
    const auto& out = moves_run();
    ASSERT_EQ(out.value_at(var::game_mode, kCoin) & 0xFF, 9u) << "the demo plays when the coin goes in";
    const uint64_t first_title = first(out, var::game_mode, mode(3, 0), 0);
    const uint64_t title = first(out, var::game_mode, mode(3, 0), kCoin);
    ASSERT_EQ(title, kCoinTitle) << "the coin restarts the title";
    ASSERT_EQ(first_title, 1u);
    const uint64_t scene = first(out, var::game_mode, mode(3, 15), title);
    ASSERT_EQ(scene - title, first(out, var::game_mode, mode(3, 15), 0) - first_title)
        << "the background scene follows the title as on the first pass";
    ASSERT_EQ(out.value_at(var::game_mode, kScenePictures[1]), mode(3, 15));
    ASSERT_EQ(out.value_at(var::game_mode, kPresentationPicture) & 0xFF, 21u);
    ASSERT_EQ(out.value_at(var::game_mode, kSelectPicture) & 0xFF, 15u) << "joined";

    // The rows the credit line and the prompt take (text rows 14-15, 26-27).
    auto text_row = [](int y) { return (y >= 112 && y < 128) || y >= 208; };
    for (const auto& pair : {kTitlePictures, kScenePictures}) {
        const auto& before = out.pictures.at(pair[0]);
        const auto& after = out.pictures.at(pair[1]);
        int lit = 0, differ = 0;
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x) {
                if (text_row(y)) continue;
                lit += before.at(x, y) != 0;
                differ += before.at(x, y) != after.at(x, y);
            }
        EXPECT_GE(lit, 500) << "frame " << pair[0] << " shows the screen's own pictures and texts";
        EXPECT_EQ(differ, 0) << "pixels of frame " << pair[1] << " that frame " << pair[0]
                             << " shows otherwise";
    }

    const auto wall = wall_colours(out), floor = floor_colours(out);
    ASSERT_GE(wall.size(), 2u) << "the wall's planks and seams";
    ASSERT_GE(floor.size(), 2u) << "the floor's slabs and seams";
    for (uint64_t f : {kTitlePictures[1], kScenePictures[1], kPresentationPicture, kSelectPicture}) {
        const auto& p = out.pictures.at(f);
        EXPECT_EQ(pixels_in(p, wall, 0, 0, p.width, p.height), 0) << "the wall in frame " << f;
        EXPECT_EQ(pixels_in(p, floor, 0, 0, p.width, p.height), 0) << "the floor in frame " << f;
    }
}

// Walking up, the player stops where the band the figures walk in ends, 80
// pixels below the top of the screen, and its figure still stands on the
// floor: the floor's colours beside its feet, on the rows of its lowest
// pixels.
TEST(MovesRun, AtTheTopOfItsBandTheFigureStandsOnTheFloor) {
    const auto& out = moves_run();
    ASSERT_EQ(out.value_at(var::game_mode, kTopPicture), 15u) << "playing";
    const uint64_t top = first(out, kY, kBandTop, kWalkUp);
    ASSERT_GT(top, kWalkUp) << "the walk reached the band's top edge";
    ASSERT_LT(top, kTopPicture);
    for (const auto& c : out.changes)
        if (c.address == kY && c.frame > top && c.frame <= kTopPicture)
            ADD_FAILURE() << "y " << c.value << " in frame " << c.frame << ": the walk went on";
    ASSERT_EQ(out.value_at(kY, kTopPicture), kBandTop);
    ASSERT_EQ(out.value_at(kHeight, kTopPicture), 0u) << "on the ground";
    const int x = int16_t(out.value_at(kScreenX, kTopPicture));
    const int feet = int16_t(out.value_at(kScreenY, kTopPicture));
    EXPECT_EQ(feet, 80);
    const uint32_t red = picture_text::colour_of(synthetic::kPlayerPalette[synthetic::body_pen(0)]);
    ASSERT_GE(whole_run::figure_pixels(out, kTopPicture, var::player_records, red), 100)
        << "the figure at (" << x << ", " << feet << ")";
    // Its left side (the stalker stands at its right), 12 pixels wide, on
    // the four rows of its feet.
    const auto& p = out.pictures.at(kTopPicture);
    EXPECT_EQ(pixels_in(p, floor_colours(out), x - 24, feet - 4, x - 12, feet), 12 * 4)
        << "floor beside the feet at (" << x << ", " << feet << ")";
}

// Every character's colour and its dark shade differ clearly from each of
// the wall's colours (by a quarter of the full range in one channel at
// least), so that a figure stands out against the wall: the wall is of none
// of their hues, and darker than all of them. The blue figure of the second
// demo stands in the picture the wall's colours are read from.
TEST(MovesRun, EveryCharactersColoursStandOutAgainstTheWall) {
    const auto& out = moves_run();
    const uint32_t blue = picture_text::colour_of(synthetic::kPlayerPalette[synthetic::body_pen(1)]);
    ASSERT_GE(whole_run::figure_pixels(out, kStandingPicture, var::player_records, blue), 100);
    const auto wall = wall_colours(out);
    ASSERT_GE(wall.size(), 2u);
    auto difference = [](uint32_t a, uint32_t b) {
        int d = 0;
        for (int shift : {16, 8, 0})
            d = std::max(d, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
        return d;
    };
    for (uint32_t c = 0; c < 4; ++c)
        for (uint8_t pen : {synthetic::body_pen(c), synthetic::dark_pen(c)}) {
            const uint32_t colour = picture_text::colour_of(synthetic::kPlayerPalette[pen]);
            for (uint32_t w : wall)
                EXPECT_GE(difference(colour, w), 64) << "character " << c << " pen " << int(pen) << " "
                                                     << std::hex << colour << " against the wall's " << w;
        }
}

// Wherever two figures overlap in the second demo and in the play after it,
// the one whose feet stand lower on the screen is in front.
TEST(MovesRun, TheLowerOfTwoFiguresIsInFront) {
    const auto& out = moves_run();
    ASSERT_GE(out.pictures.size(), 200u);
    EXPECT_EQ(figure_depth::lower_in_front(out, 80, true), "");
}

// After the re-entry the demo plays on as a person would to its end (the
// coin): the blue figure walks, jumps and strikes, its place in the picture
// changing in every half second but one; and, never held there, it turns round
// at most twice in any second (a struggle's presses that turn it every
// other frame are a shiver unless an enemy holds it).
TEST(MovesRun, AfterTheReEntryTheDemoPlaysOnWithoutAShiver) {
    const auto& out = moves_run();
    ASSERT_GE(out.pictures.size(), 200u);
    const uint64_t standing = first(out, kState, 2, first(out, kState, 47, kSecondHold));
    ASSERT_GT(standing, 0u);
    // The mean column of the figure's blue pixels, -1 if none show.
    auto blue_x = [&](uint64_t f) {
        const auto& p = out.pictures.at(f);
        long sum = 0, n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint32_t c = p.at(x, y);
                if ((c & 0xFF) > 150 && (c >> 16) < 120 && ((c >> 8) & 0xFF) < 140) sum += x, ++n;
            }
        return n < 20 ? -1.0 : double(sum) / double(n);
    };
    const uint64_t from = kSecondDemoStart + (standing - kSecondDemoStart + 9) / 10 * 10;
    int seconds = 0, moving = 0;
    for (uint64_t f = from; f + 30 <= kCoin; f += 30, ++seconds) {
        const double a = blue_x(f), b = blue_x(f + 30);
        ASSERT_GE(a, 0) << "frame " << f;
        moving += std::abs(a - b) >= 4;
    }
    EXPECT_GE(seconds, 5);
    EXPECT_GE(moving, seconds - 1) << "of " << seconds << " half seconds from frame " << from;
    // Facing (the flags' mirror bit) by frame, outside the holds.
    std::map<uint64_t, int> turns;
    int facing = -1;
    uint64_t state = 0;
    for (const auto& c : out.changes) {
        if (c.frame < kSecondDemoStart || c.frame >= kCoin) continue;
        if (c.address == kState) state = c.value;
        if (c.address != kFlags) continue;
        const int now = (c.value & 0x40) != 0;
        if (facing >= 0 && now != facing && (state < 41 || state > 45))
            ++turns[(c.frame - kSecondDemoStart) / 60];
        facing = now;
    }
    for (auto [second, n] : turns) EXPECT_LE(n, 2) << "second " << second << " of the demo";
}

// Every figure of the second demo and the play after it shows, once, on
// the floor; every blow lands where the two figures meet and its burst
// shows on the figure struck (figure_depth::figures_hold).
TEST(MovesRun, FiguresShowOnceOnTheFloorAndBlowsLandWhereTheyMeet) {
    const auto& out = moves_run();
    ASSERT_GE(out.pictures.size(), 200u);
    // Let go above the playfield by the second planted hold, the player
    // stands there, on no floor, until it re-enters from the top of the
    // screen (LetGoAboveTheScreenThePlayerReEnters).
    const uint64_t free = first(out, kState, 45, first(out, kState, 43, first(out, kState, 41, kSecondHold)));
    const uint64_t standing = first(out, kState, 2, first(out, kState, 47, free));
    ASSERT_GT(free, 0u);
    ASSERT_GT(standing, free);
    figure_depth::figure_rules rules;
    // The second demo, and the play once character select
    // (shown in its own colours) is over: not the title drawn over the
    // demo's figures still listed.
    rules.judged = {{kSecondDemoStart, free - 1}, {standing, kCoin}, {kChoose + 80, kFrames}};
    rules.must_strike = true;
    // The demo's prompt blinks on the text layer over the figures under it
    // (over the head of the thrown stalker, which stands for good where it
    // was held), and its credit line stands there, in a white the figures
    // show too, under those that walk along the floor's near edge.
    rules.text_over = {
        figure_depth::figure_rules::text_line(kSecondDemoStart, kCoin, 14, 12, 11, "INSERT COIN"),
        figure_depth::figure_rules::text_line(kSecondDemoStart, kCoin, 26, 14, 8, "CREDIT 0")};
    EXPECT_EQ(figure_depth::figures_hold(out, rules), "");
}

// The second demo as a user sees it (the run above writes two holds into
// it from its 422nd frame): every figure of it, from start to end, holds
// the figure rules (the prompt and the credit line over them, as above);
// the player never strides on the spot, nor glides.
TEST(MovesRun, TheShownSecondDemoHoldsTheFigureRules) {
    make_moves_runs();
    const auto& out = whole_run::run_once(IRONBELL_PROBE_EXE, "moves_shown_demo", shown_demo_options());
    ASSERT_EQ(out.status, 0) << out.err;
    ASSERT_EQ(second_demo(out), kSecondDemoStart);
    ASSERT_EQ(out.pictures.size(), kShownDemoEnd + 3 - kSecondDemoStart);
    figure_depth::figure_rules rules;
    rules.judged = {{kSecondDemoStart, kShownDemoEnd - 1}};
    rules.must_strike = true;
    rules.text_over = {
        figure_depth::figure_rules::text_line(kSecondDemoStart, kShownDemoEnd, 14, 12, 11, "INSERT COIN"),
        figure_depth::figure_rules::text_line(kSecondDemoStart, kShownDemoEnd, 26, 14, 8, "CREDIT 0")};
    EXPECT_EQ(figure_depth::figures_hold(out, rules), "");
}

// Every character's jump attack (button 1 while rising) and air special
// (button 1 at the top of the jump), in play: a jump forced from standing
// by the character's state byte beside the first skeleton, which keeps its
// stand beside the player as the attack carries it. Each lands its blows
// only where the kicking leg meets the skeleton's figure, and lands some
// (the second character's arc as its swing starts back). Turned away from
// the skeleton first (a tap of left), the arc swings the player back
// towards it; the skeleton walks on ahead of the swing to keep its stand,
// behind the player, and the kick, ahead, lands none.
constexpr uint64_t kAirJump = 420, kAirFrames = 520, kTurn = 400;
constexpr uint32_t kAction = var::player_records + ob::attack_kind;

struct air_attack {
    uint8_t character;
    bool special, turned;
    std::string name() const {
        return "air_attack_" + std::to_string(character) + (special ? "_special" : "_jump") +
               (turned ? "_turned" : "");
    }
    bool arc() const { return special && character == 1; }
};

whole_run::options air_attack_options(const air_attack& a) {
    const std::string s =
        "60 press coin1\n120 press button1\n180 press button1\n" + poke8(300, kCharacter, a.character) +
        (a.turned ? std::to_string(kTurn) + " press left1\n" : std::string()) + poke8(kAirJump, kState, 4) +
        std::to_string(kAirJump + (a.special ? 17 : 5)) + " press button1\n";
    whole_run::options o = whole_run::run_options(s, kAirFrames, 300, 1, 120);
    for (uint64_t f = kAirJump; f <= kAirFrames; ++f) o.pictures.push_back(f);
    figure_depth::watch_figures(o);
    o.watch.push_back({kCharacter, 1});
    o.watch.push_back({kAction, 1});
    return o;
}

std::vector<air_attack> air_attacks() {
    std::vector<air_attack> v;
    for (uint8_t c = 0; c < 4; ++c)
        for (const bool special : {false, true}) v.push_back({c, special, false});
    v.push_back({1, true, true});
    return v;
}

const whole_run::outcome& air_attack_run(const air_attack& a) {
    make_moves_runs();
    return whole_run::run_once(IRONBELL_PROBE_EXE, a.name(), air_attack_options(a));
}

// The suite's runs, made at once as its first test starts: the run the
// tests read, its two other slicings and every air attack's.
void make_moves_runs() {
    static const bool made = [] {
        std::vector<std::pair<std::string, whole_run::options>> runs = {
            {"moves", moves_options(1)}, {"moves_7", moves_options(7)}, {"moves_1000", moves_options(1000)}};
        for (const air_attack& a : air_attacks()) runs.push_back({a.name(), air_attack_options(a)});
        runs.push_back({"moves_shown_demo", shown_demo_options()});
        whole_run::make_at_once(IRONBELL_PROBE_EXE, runs);
        return true;
    }();
    (void)made;
}

// The frame the run's air attack starts (its first state, 32 or 35), once
// the run has ended cleanly with every picture; 0, with the failure said,
// otherwise.
uint64_t air_attack_start(const whole_run::outcome& out, const air_attack& a) {
    const std::string name = a.name();
    EXPECT_EQ(out.status, 0) << name << ": " << out.err;
    EXPECT_EQ(out.pictures.size(), kAirFrames - kAirJump + 1) << name;
    const uint64_t attack = first(out, kState, a.arc() ? 35 : 32, kAirJump);
    EXPECT_GT(attack, 0u) << name;
    return out.status == 0 && out.pictures.size() == kAirFrames - kAirJump + 1 ? attack : 0;
}

TEST(MovesRun, EveryCharactersAirAttacksLandWhereTheKickMeets) {
    for (const air_attack& a : air_attacks()) {
        const std::string name = a.name();
        const auto& out = air_attack_run(a);
        const uint64_t attack = air_attack_start(out, a);
        if (attack == 0) continue;
        EXPECT_EQ(out.value_at(kCharacter, attack), a.character) << name;
        EXPECT_EQ(out.value_at(kAction, attack), a.special ? 6u : 5u) << name;
        figure_depth::figure_rules rules;
        rules.judged = {{kAirJump, kAirFrames}};
        rules.must_strike = !a.turned;
        EXPECT_EQ(figure_depth::figures_hold(out, rules), "") << name;
        // Nor does any of it sink below the floor it jumped from.
        for (uint64_t f = attack + 2; f <= kAirFrames; ++f) {
            const uint64_t state = out.value_at(kState, f - 2);
            if (state >= 32 && state <= 37) {
                EXPECT_EQ(below_the_floor(out, out.pictures.at(f), f - 2, a.character), 0)
                    << name << ": state " << state << ", frame " << f;
            }
        }
    }
}

// The same air attacks land once each: the kick comes down through the
// skeleton's body for several frames, and the box is tested in every one
// of them, but the skeleton, struck, stays untouchable until the kick has
// passed. Its energy falls once, and the flash, the white disc, shows once.
// The arc turned away from the skeleton lands nothing, and no flash shows.

TEST(MovesRun, EveryCharactersAirAttacksLandOnceOnTheSkeleton) {
    for (const air_attack& a : air_attacks()) {
        const std::string name = a.name();
        const auto& out = air_attack_run(a);
        const uint64_t attack = air_attack_start(out, a);
        if (attack == 0) continue;
        const auto span = air_attack_span(out, attack, kAirFrames);
        ASSERT_LE(span.second + 2, kAirFrames) << name << ": the attack ends in the run";
        const air_landings l = landings_of(out, span);
        size_t landed = 0;
        for (const auto& [object, frames] : l.blows) landed += frames.size();
        const size_t expected = a.turned ? 0 : 1;
        EXPECT_EQ(l.blows.size(), expected) << name << ": " << l.describe();
        EXPECT_EQ(landed, expected) << name << ": " << l.describe();
        EXPECT_EQ(l.flashes.size(), expected) << name << ": " << l.describe();
    }
}

// Checkpoints of the run recorded once with one time slice; the runs with 7
// and 1,000 slices per stretch must match them.
constexpr const char* kExpected = R"(
400 65A9F9CE1F5B181D 8BDA65C9A9DE5365 5243B0F9E735BCFD 6D81F6DC9241367F B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 C1ACD22084AC0996 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 196EE4FC3CA5CA04 FC7B8D42BBB8E6B3 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 5B5B50952361DDF0
800 9C71AC928BF30D4D 7D2C7232CB909C1E CF80B46C84D16AC0 207D6B3BA6DF0C0C B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E395EB9CD2375722 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 84ED23CE4724B4A3 FC7B8D42BBB8E6B3 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 F51F6F2A57AD92EF
1200 822BFCE41C49E0CD FE40BCE20ED93473 79C50A7A76CE4C92 8BEF10B3D9FCC280 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 688179D0E1A3AB7D B93A0C83CE3B6325 B93A0C83CE3B6325 1E44D0106E78938A 9E244285ABD1D16D FC7B8D42BBB8E6B3 FE7E95550919C4DA B93A0C83CE3B6325 4070929C53F87B43 B93A0C83CE3B6325 B93A0C83CE3B6325 198768A76C3D9F56
1600 3A605B53B302D125 C757CF14271C3BCB 2B4D7DB761D0AA3C 2BCF172C6D2D09E9 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 5C922FC10450FE16 B93A0C83CE3B6325 B93A0C83CE3B6325 97FE20E3AD4051EB 24677E747F5026B3 FC7B8D42BBB8E6B3 288A5F102B3C3550 B93A0C83CE3B6325 6A67905FDAEA51EC B93A0C83CE3B6325 B93A0C83CE3B6325 F2CF196BE7DAE4AA
2000 75623B160204591D 8BD0CE0A03730EED 0EDD61676F15496C 6D0313EE029BAD70 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 704EB3F688682076 B93A0C83CE3B6325 B93A0C83CE3B6325 71DD88B288E10CFC 14174C72FA7DCA33 FC7B8D42BBB8E6B3 FA4584A11CA943B7 B93A0C83CE3B6325 B9A4F89C575C15AC B93A0C83CE3B6325 B93A0C83CE3B6325 359A79186CEEAEAD
2400 BDB0A99AE389D0ED 04E75D9173A68F11 A786D30C73A982C1 DC5B901AE23646B5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B3F894F4464DA560 B93A0C83CE3B6325 B93A0C83CE3B6325 75212865BB5962D3 6A31FBC510E7C148 FC7B8D42BBB8E6B3 4E9B22300D8895A8 B93A0C83CE3B6325 21739386DDA6F8CA B93A0C83CE3B6325 B93A0C83CE3B6325 1C53DF0D97A6D343
2800 E2F3B23C9D10A3E5 9D3B2020259D1BE4 A0BBCDA82D2B1B78 95325B6222E1F6C4 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 7FA54F73991B90D6 B93A0C83CE3B6325 B93A0C83CE3B6325 75212865BB5962D3 DE048FD8E0DB1CBE FC7B8D42BBB8E6B3 4E9B22300D8895A8 B93A0C83CE3B6325 21739386DDA6F8CA B93A0C83CE3B6325 B93A0C83CE3B6325 BB473C01E1E178FF
3200 81405F5D4EC2E2A5 55DFD50197F19C64 B048B0BDD821A3EA E773C2D7DF6EF9DA B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 261FD7C07E1BC4AC B93A0C83CE3B6325 B93A0C83CE3B6325 75212865BB5962D3 7DEDA691F7B35AD7 FC7B8D42BBB8E6B3 4E9B22300D8895A8 B93A0C83CE3B6325 21739386DDA6F8CA B93A0C83CE3B6325 B93A0C83CE3B6325 E33EB31D5CEB709E
3600 7BAB78A58C917F15 CE92C62055F45618 37BB7D53593812BD 14B60153C8D7656D B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E395EB9CD2375722 B93A0C83CE3B6325 B93A0C83CE3B6325 75212865BB5962D3 721C45D57FB6AC84 FC7B8D42BBB8E6B3 4E9B22300D8895A8 B93A0C83CE3B6325 21739386DDA6F8CA B93A0C83CE3B6325 B93A0C83CE3B6325 8137C1C89F231CE0
4000 CEF9D41A406F32B5 366A2DEFB11D05C0 2443AFED5AC2FB90 1FDFC18532D453F3 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 2142FC13ECA7C03B B93A0C83CE3B6325 B93A0C83CE3B6325 A76F2A7287B19F6A C48A4FBF087F21AF FC7B8D42BBB8E6B3 ED4D986317F3D190 B93A0C83CE3B6325 BE9D09DA6F309F8C B93A0C83CE3B6325 B93A0C83CE3B6325 702B01422F0B745B
4400 09C2F3CF3C99BE85 8BB990C1A3E6D23E 18617951CDF37FF0 CF7DA20EF85CBAE3 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 11104784DF206989 B93A0C83CE3B6325 B93A0C83CE3B6325 907CF527443FD4E1 24F62F5C1A56FFA0 FC7B8D42BBB8E6B3 2AA0095F8463773E B93A0C83CE3B6325 9B0C5FFB5269AF33 B93A0C83CE3B6325 B93A0C83CE3B6325 0453232B450D105A
4800 C28F97FA4947606D 5D79C79106C3C882 55E7867240AA63CF 8E8C8DD0E39444C1 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 034D9FAD75A97CF6 B93A0C83CE3B6325 B93A0C83CE3B6325 EA82646906629543 74CBBAA729016D05 FC7B8D42BBB8E6B3 13A5AE0AA28FAA08 B93A0C83CE3B6325 8968FBB29A84C452 B93A0C83CE3B6325 B93A0C83CE3B6325 705D77AAD634345F
5200 273C37E00CB6B935 CFBA0E85D6A9E482 0B86488D8D4D7BE9 DF2BCB865ED24C5D B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B3D88AC1B1296BA3 B93A0C83CE3B6325 B93A0C83CE3B6325 8263A2A962EC89E7 7D72A348EF131CB6 6D7598A010D7745A D01165B6E2D9CDA2 B93A0C83CE3B6325 783218048132E377 B93A0C83CE3B6325 B93A0C83CE3B6325 C8B4C8A7E47835A7
5600 650AC6601D71E215 F641724F4D348B7E 22DDA5481C664CB0 8034093ECCC12765 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 A9524914A4012602 B93A0C83CE3B6325 B93A0C83CE3B6325 8263A2A962EC89E7 990930E0C43B61EA 6D7598A010D7745A D01165B6E2D9CDA2 B93A0C83CE3B6325 783218048132E377 B93A0C83CE3B6325 B93A0C83CE3B6325 F9CB65E7201ECACE
6000 82EBF53CF493E7AD C37DEE4FBD8B07A7 BACD5A4F1E6A255E DB038F19D7FAF875 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 32AEFE1D4373EB92 B93A0C83CE3B6325 B93A0C83CE3B6325 400C5C77A032084A 427E640C82DA0CA7 CB45A01F306CB244 B0A2F151980F033B B93A0C83CE3B6325 66F824180BC6CC9F B93A0C83CE3B6325 B93A0C83CE3B6325 B62D488C33EAB038
)";
constexpr whole_run::scenery kScenery{.cuts = 3, .layers = whole_run::kNbg0 | whole_run::kNbg3};

TEST(MovesRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    EXPECT_EQ(whole_run::slicing_mismatches(kExpected, kScenery, moves_run(),
                                            [&](int slices) {
                                                return whole_run::run_once(IRONBELL_PROBE_EXE,
                                                                           "moves_" + std::to_string(slices),
                                                                           moves_options(slices));
                                            }),
              "");
}

}  // namespace
