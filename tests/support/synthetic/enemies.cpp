// Synthetic ROM data: the enemies of stage 1 area 1 and what they need.
//
// Two kinds enter the area from its spawn list as the camera starts:
// - the "stalker", enemy kind 3 on the state dispatcher: it seeks a target
//   slot, then walks up to stand beside its target player; a hit runs the
//   platform enemies' hit reaction, then a stun of 4 frames (the scripted
//   entrance's timed wait, listed by its ground line), the defeating hit
//   their defeat pop, rise, fall and shrink, after which it leaves the area;
// - the "pacer", a platform enemy of AI type 0: it waits and walks to and fro
//   on its one segment, and reacts and falls like the stalker when beaten;
//   a player who walks up towards the top of the playfield and stands in
//   front of it, in the band its fireball flies along, brings its throw.
// The enemy the progress watcher sends when the camera stands still (kind
// 58) shares the stalker's seek, animations and steering, but with a target
// slot it approaches the player and thrusts a long bone at it: two attack
// patterns, alike but for the form of their boxes, chosen at random, whose
// box reaches as far ahead as the bone, which touches the player from where
// the approach stops, each landed thrust taking 100 energy. Nothing in the
// area defeats it. Nothing places it either: it starts where the object
// template (boot.cpp) puts every new object, at the area's left end on the
// players' start line, and walks in across the screen's left edge; one that
// finds the slot taken waits level with the player, beyond the one that
// holds it. As the kind does, it leaves a trail of afterimages as it walks:
// copies of its figure where it stood 2 to 10 frames before, each shown
// every other frame.
//
// Positions are world units (quarter pixels); the area's camera starts at
// x 0, where both spawn triggers lie. What the stage must give them: the
// spawn generator (routine 0x066200) among the 256-byte objects of the
// area's object list, and player strikes whose boxes reach the stalker where
// it stands, 100 units (25 pixels) ahead of a player facing it: its body
// spans 12 pixels either side of its x, from 28 pixels above the ground to 2
// below, and 16 pixels of depth either side of its y.
#include <array>
#include <bit>
#include <cstdlib>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/actors/platform_ai.h"
#include "game/actors/tables.h"
#include "game/continuations.h"
#include "game/engine/tables.h"
#include "game/routines.h"
#include "tests/support/synthetic/data_block.h"
#include "tests/support/synthetic/figures.h"
#include "tests/support/synthetic_rom.h"

namespace synthetic {

namespace {

// ---- addresses the routines read ----

// Platform enemies: per-type tables (entry = AI type; the stalker's kind 3
// reads entry 3 in the actions it borrows), shared tests and boxes, type 0.
using namespace platform_ai;  // the per-type tables the routines read

// Routines the tables name.
// sub_07A278 pacer routine; AI type 0's per-frame routine
// sub_06C7E2 stalker setup; kind 3's set-up
// sub_07A7B0 type0 watch
// sub_06A333 seek
// sub_06A36F walk around
// sub_06A458 approach
// sub_06B09E attack patterns
// sub_07A976 hit reaction; type 0's hit states and stun frames
// sub_073716 entrance; the stalker's stun
// sub_07A6B9 knockback
// sub_07A6CC knockback fall
// sub_07A70C defeat pop
// sub_07A725 defeat rise
// sub_07A72D defeat fall
// sub_07A73B defeat shrink

// ---- where our own tables go: the spaces beside the tables that name them ----
constexpr uint32_t kStage1Areas = 0x066530;  // u32 per area of stage 1
constexpr uint32_t kEmptyList = 0x066540;
constexpr uint32_t kArea1List = 0x066550;
constexpr uint32_t kPacerPlatforms = 0x066580;
constexpr uint32_t kPacerConditions = 0x07AE90;  // 16 condition codes
constexpr uint32_t kPacerNextStates = 0x07AEA0;  // a state per code
constexpr uint32_t kStalkerStates = 0x06C8A0;    // u32 per state, 27 states
constexpr uint32_t kStalkerAnimationSet = 0x06C910;
constexpr uint32_t kStalkerIdle = 0x06C928;
constexpr uint32_t kStalkerVelocities = 0x06C930;  // 11 pairs by direction code
constexpr uint32_t kStalkerRanks = 0x06C948;       // 16 bytes
constexpr uint32_t kStalkerOffsets = 0x06C960;     // 16 x (s16 dx, s16 dy)
constexpr uint32_t kStalkerParams = 0x06C9A0;
constexpr uint32_t kKind58Params = 0x06C9A1;
constexpr uint32_t kKind58States = 0x06C9B0;           // 8 states
constexpr uint32_t kAttackAnimations = 0x06C9D0;       // u32 per attack pattern
constexpr uint32_t kKind58Thresholds = 0x06C9E0;       // 16 offsets, then the list
constexpr uint32_t kKind58Values = 0x06CA08;           // 16 offsets, then the list
constexpr uint32_t kKind58Offsets = 0x06CA30;          // 16 x (s16 dx, s16 dy)
constexpr uint32_t kStalkerStunAnimations = 0x06CA70;  // u32 per entrance command, 7
constexpr uint32_t kStalkerStunScript = 0x06CA8C;      // one entrance command and its frames
// The stalker's stun: frames it stands hurt and untouchable after a blow.
constexpr uint16_t kStunFrames = 4;
constexpr uint32_t kKind58PatternData = 0x114000;  // the boxes and attacks of both patterns
constexpr uint32_t kAnimations = 0x134C00;         // scripts, then frames
constexpr uint32_t kFrames = kAnimations + 0x100;
constexpr uint32_t kFramesEnd = rom::leap_animation;  // the leaper's animations (generic_ai.cpp) follow

// ---- values ----
constexpr uint8_t kSpawnStalker = 1, kSpawnPacer = 0;  // spawn types
constexpr uint16_t kStalkerX = 960, kStalkerY = 760;
// The pacer walks the far edge of the floor, on the line the players' walk
// stops at (their bound 320 units below the camera): a platform enemy is
// listed with its height (0) as its depth key, behind every figure listed
// by its ground line, so it must never stand lower on the screen than a
// figure it meets.
constexpr uint16_t kPacerX = 320, kPacerY = 320;
constexpr uint16_t kPacerLeft = 64, kPacerRight = 1216;
constexpr uint8_t kStalkerStep = 8;        // world units per frame along each axis
constexpr int16_t kStalkerDistance = 148;  // stands this far right of its player
constexpr uint16_t kPacerEnergy = 24, kPacerScore = 300, kPacerSpeed = 4;
constexpr uint16_t kPointsPerHit = 10;
constexpr uint16_t kKind58Strength = 100;  // energy one landed swing takes
// Where a waiting kind 58 stands: level with its player, so on the floor
// wherever the player stands, 120 pixels on the side the watcher's enemies
// come from: beyond the one that holds the slot, which swings from where its
// box first reaches the player (80 pixels off at most).
constexpr int16_t kKind58WaitX = -480;

// Sprite pictures at the end of the sprite ROM: the plain blocks that the
// generic-AI types and the volley enemy still show (a 24 x 40 and a 32 x 32
// block), the hit spark, and the figures of this area's enemies in slots of
// 0x200 bytes from 0x7F0000, where no other picture lies (the endings'
// effect pictures follow at 0x7F4000, the players' figures at 0x7F6000).
constexpr uint32_t kTallBlockPixels = 0x7E0000, kSquatBlockPixels = 0x7E1000, kSparkPixels = 0x7E2000;
constexpr uint32_t kFigurePixels = 0x7F0000, kFigureSlot = 0x200, kFigurePixelsEnd = 0x7F4000;
// The large effects (the blow's flash, the throw's burst, 48 x 48 each)
// from 0x7DE000, where no other picture lies either.
constexpr uint32_t kEffectPixels = 0x7DE000, kEffectPixelsEnd = 0x7E0000;

void put_s16(rom_builder& rom, uint32_t a, int16_t v, const char* what) {
    rom.put16(a, static_cast<uint16_t>(v), what);
}

// A spawn record: type, flags, trigger camera X, world X and Y, and the
// offset from its own +8 field to its spawn data (0 = none).
void put_spawn(rom_builder& rom, uint32_t a, uint8_t type, uint8_t flags, uint16_t trigger, uint16_t x,
               uint16_t y, uint32_t data) {
    const char* what = "spawn record";
    rom.put8(a, type, what);
    rom.put8(a + 1, flags, what);
    rom.put16(a + 2, trigger, what);
    rom.put16(a + 4, x, what);
    rom.put16(a + 6, y, what);
    rom.put16(a + 8, static_cast<uint16_t>(data ? data - (a + 8) : 0), what);
}

// ---- the figures ----
//
// Both face left, as the players' do (the facing bit mirrors them), and are
// anchored at the bottom centre of their parts. Each is mostly see-through
// around thin limbs, so a player who stands beside one, or behind it, stays
// in sight.

// The stalker (and the watcher's enemy): a grey skeleton, 24 x 40, in the
// background scene palette's greys (group 0x100: pen 5 the lightest, then 4
// and 3; pen 1 dark). Its ribs, spine and limbs are single lines of bone
// with gaps between them.
enum skeleton_pose { sk_stand, sk_sway, sk_walk_a, sk_walk_b, sk_strike, sk_hurt, sk_flung, kSkeletonPoses };
constexpr uint8_t kBone = 5, kBoneShade = 4, kBoneDeep = 3, kSocket = 1;

void skull(canvas& k, int dx, int dy, bool open_jaw) {
    k.fill(8 + dx, 1 + dy, 15 + dx, 7 + dy, kBone);
    k.fill(14 + dx, 2 + dy, 15 + dx, 6 + dy, kBoneShade);
    k.fill(9 + dx, 4 + dy, 10 + dx, 5 + dy, kSocket);  // the eye, ahead
    k.fill(8 + dx, 6 + dy, 8 + dx, 6 + dy, kSocket);
    const int j = dy + (open_jaw ? 1 : 0);
    k.fill(9 + dx, 8 + j, 13 + dx, 9 + j, kBoneShade);
    k.fill(10 + dx, 8 + j, 10 + dx, 8 + j, kSocket), k.fill(12 + dx, 8 + j, 12 + dx, 8 + j, kSocket);
}

// Spine, shoulders, four ribs and the pelvis (which stays on the legs).
void ribcage(canvas& k, int dx, int dy) {
    k.fill(12 + dx, 10 + dy, 12 + dx, 24, kBoneShade);
    k.fill(7 + dx, 11 + dy, 17 + dx, 11 + dy, kBone);
    for (int i = 0; i < 4; ++i) {
        const int in = i > 2 ? 1 : 0;
        k.fill(8 + dx + in, 13 + 2 * i + dy, 16 + dx - in, 13 + 2 * i + dy, kBone);
    }
    k.fill(9, 23, 15, 23, kBone), k.fill(8, 24, 16, 24, kBoneShade);
    k.fill(8, 25, 9, 25, kBoneDeep), k.fill(15, 25, 16, 25, kBoneDeep);
}

// An arm: its bone and its hand as inclusive corners, before the pose's
// offset.
struct arm {
    int x0, y0, x1, y1, hx0, hy0, hx1, hy1;
};
void put_arm(canvas& k, const arm& a, int dx, int dy, uint8_t bone, uint8_t hand) {
    k.fill(a.x0 + dx, a.y0 + dy, a.x1 + dx, a.y1 + dy, bone);
    k.fill(a.hx0 + dx, a.hy0 + dy, a.hx1 + dx, a.hy1 + dy, hand);
}

// Arms, front and back: 0 hanging, 1 raised, 2 the front one struck out
// ahead, 3 flung back.
void bony_arms(canvas& k, int dx, int dy, int arms) {
    static constexpr arm arms_by_pose[4][2] = {
        {{6, 12, 6, 20, 5, 21, 7, 22}, {18, 12, 18, 20, 17, 21, 19, 22}},
        {{6, 3, 6, 11, 5, 1, 7, 2}, {18, 3, 18, 11, 17, 1, 19, 2}},
        {{2, 12, 7, 12, 0, 11, 1, 13}, {18, 12, 18, 20, 17, 21, 19, 22}},
        {{5, 6, 5, 11, 3, 4, 4, 6}, {19, 6, 19, 11, 20, 4, 21, 6}},
    };
    for (const arm& a : arms_by_pose[arms]) put_arm(k, a, dx, dy, kBone, kBoneShade);
}

// Two leg bones from the pelvis down, the front one at `front`.
void bony_legs(canvas& k, int front, int back) {
    for (int x : {front, back}) {
        k.fill(x, 26, x, 36, kBone), k.fill(x + 1, 26, x + 1, 36, kBoneShade);
        k.fill(x - 1, 37, x + 2, 38, kBoneShade), k.fill(x - 2, 39, x + 2, 39, kBoneDeep);
    }
}

struct skeleton_shape {
    int dx, dy, arms, front, back;
    bool jaw;
};

canvas skeleton_of(const skeleton_shape& s) {
    canvas k(24, 40);
    skull(k, s.dx, s.dy, s.jaw);
    ribcage(k, s.dx, s.dy);
    bony_arms(k, s.dx, s.dy, s.arms);
    bony_legs(k, s.front, s.back);
    return k;
}

// The standing pair (stand, sway) keep every bone in its place but the
// jaw: the watcher's enemy leaves afterimages of the one over the other as
// it waits, and a rib cage a pixel lower would fill the gaps between the
// ribs in every other frame.
canvas skeleton(skeleton_pose p) {
    using shape = skeleton_shape;
    static constexpr shape shapes[kSkeletonPoses] = {
        {0, 0, 0, 9, 14, false},   // standing
        {0, 0, 0, 9, 14, true},    // swaying: the jaw opens, the bones stay
        {0, 0, 0, 6, 17, false},   // a long step
        {0, 1, 0, 10, 13, false},  // the legs passing
        {-1, 1, 2, 6, 17, true},   // striking ahead
        {2, 2, 3, 9, 14, true},    // thrown back by a blow
        {3, 3, 1, 7, 16, true},    // beaten: flung up, the arms over the head
    };
    return skeleton_of(shapes[p]);
}

// Held by a player: struggling in the grip, the arms thrown up and the jaw
// open, the legs kicking apart and together by turns.
canvas skeleton_seized(bool kick) {
    return skeleton_of(kick ? skeleton_shape{1, 1, 1, 6, 17, true} : skeleton_shape{0, 0, 3, 8, 15, true});
}

// Kind 58's swing with a long bone, kLungeWidth x 40: the skeleton (in the
// right 24 columns, which the part's offset keeps over its place) draws the
// bone back over its shoulder, its knob 25 pixels ahead of its middle, then
// thrusts it out level with a player's chest, the knob 50 pixels ahead: a
// little past the swing's reach (kSwingReach), so that a blow that lands
// shows the bone on the struck figure.
constexpr int kLungeWidth = 72, kLungeBody = kLungeWidth - 24;
constexpr int16_t kLungeOffset = -24;  // the part's x: the body's middle over the place
canvas skeleton_lunge(bool thrust) {
    const canvas body =
        skeleton_of(thrust ? skeleton_shape{-1, 1, 2, 6, 17, true} : skeleton_shape{1, 0, 3, 8, 15, false});
    canvas k(kLungeWidth, 40);
    for (int y = 0; y < body.h; ++y)
        for (int x = 0; x < body.w; ++x)
            if (body.at(x, y)) k.fill(kLungeBody + x, y, kLungeBody + x, y, body.at(x, y));
    if (thrust) {
        k.fill(12, 13, kLungeBody - 2, 13, kBone), k.fill(12, 14, kLungeBody - 2, 14, kBoneShade);
        k.fill(9, 11, 11, 16, kBone), k.fill(9, 11, 9, 16, kBoneShade);
    } else {
        k.fill(38, 5, kLungeWidth - 2, 5, kBone), k.fill(38, 6, kLungeWidth - 2, 6, kBoneShade);
        k.fill(35, 3, 37, 8, kBone), k.fill(35, 3, 35, 8, kBoneShade);
    }
    return k;
}

// Beaten and knocked flat: the bones lying along the ground (the lowest on
// the bottom row), 40 x 16, knocked back onto its back: the skull behind,
// away from the blow of a player it faced, the feet ahead (drawn with the
// skull on the left, then turned), as its flung pose leans back.
canvas skeleton_lying() {
    canvas k(40, 16);
    k.fill(1, 6, 8, 13, kBone), k.fill(1, 6, 2, 13, kBoneShade);
    k.fill(4, 8, 5, 9, kSocket), k.fill(3, 12, 3, 12, kSocket);
    k.fill(9, 10, 30, 10, kBoneShade);  // spine
    for (int x : {12, 14, 16, 18}) k.fill(x, 6, x, 14, kBone);
    k.fill(10, 4, 10, 15, kBone);
    k.fill(10, 3, 18, 3, kBone), k.fill(19, 2, 20, 4, kBoneShade);  // an arm flung along
    k.fill(22, 7, 24, 13, kBone), k.fill(23, 6, 23, 14, kBoneShade);
    k.fill(25, 8, 36, 9, kBone), k.fill(25, 12, 36, 13, kBone);
    k.fill(37, 6, 38, 9, kBoneShade), k.fill(37, 12, 38, 15, kBoneShade);
    return k.mirrored();
}

// The pacer: a horned violet imp, 32 x 32, hunched on short bowed legs with
// long arms, in the pacer's group 0x110 (pen 1 its outline, 4 its shade, 7
// its body as the block had it, 10 its belly and horns, 13 its eye).
enum imp_pose {
    imp_stand,
    imp_low,
    imp_walk_a,
    imp_walk_b,
    imp_wind_up,
    imp_throw,
    imp_hurt,
    imp_flung,
    kImpPoses
};
constexpr uint8_t kImpShade = 4, kImpBody = 7, kImpLight = 10, kImpEye = 13;

canvas imp(imp_pose p) {
    canvas k(32, 32);
    struct shape {
        int dx, dy, arms, front, back;  // arms: 0 hanging, 1 drawn back overhead, 2 flung ahead, 3 flung up
    };
    static constexpr shape shapes[kImpPoses] = {
        {0, 0, 0, 10, 18}, {0, 3, 0, 10, 18}, {0, 0, 0, 8, 20},  {0, 1, 0, 12, 16},
        {1, 2, 1, 10, 18}, {-1, 1, 2, 8, 20}, {2, 2, 3, 10, 18}, {3, 3, 3, 8, 20},
    };
    const auto [dx, dy, arms, front, back] = shapes[p];
    // Head with horns, the eye and mouth ahead, shaded at the back.
    k.fill(10 + dx, 4 + dy, 20 + dx, 12 + dy, kImpBody), k.fill(11 + dx, 3 + dy, 19 + dx, 3 + dy, kImpBody);
    k.fill(10 + dx, 1 + dy, 11 + dx, 3 + dy, kImpLight), k.fill(19 + dx, 1 + dy, 20 + dx, 3 + dy, kImpLight);
    k.fill(11 + dx, 6 + dy, 13 + dx, 7 + dy, kImpEye), k.fill(12 + dx, 7 + dy, 12 + dx, 7 + dy, kOutline);
    k.fill(10 + dx, 10 + dy, 14 + dx, 10 + dy, kImpShade);
    k.fill(18 + dx, 5 + dy, 20 + dx, 11 + dy, kImpShade);
    // Hunched body down to the hips, the belly lighter.
    k.fill(11 + dx, 13 + dy, 21 + dx, 23, kImpBody), k.fill(12 + dx, 15 + dy, 16 + dx, 21, kImpLight);
    static constexpr arm arms_by_pose[4][2] = {
        {{7, 14, 9, 22, 6, 23, 9, 25}, {22, 14, 24, 22, 22, 23, 25, 25}},
        {{7, 14, 9, 22, 6, 23, 9, 25}, {22, 5, 24, 14, 22, 1, 25, 4}},
        {{2, 13, 9, 15, 0, 12, 2, 16}, {22, 14, 24, 22, 22, 23, 25, 25}},
        {{6, 4, 8, 13, 5, 1, 8, 3}, {23, 4, 25, 13, 23, 1, 26, 3}},
    };
    for (const arm& a : arms_by_pose[arms]) put_arm(k, a, dx, dy, kImpBody, kImpShade);
    for (int x : {front, back}) k.fill(x, 24, x + 3, 29, kImpBody), k.fill(x - 2, 30, x + 3, 31, kImpShade);
    k.outline();
    return k;
}

// Beaten and knocked flat: lying on its back, 40 x 16, the head behind, as
// the skeleton's (drawn with the head on the left, then turned).
canvas imp_lying() {
    canvas k(40, 16);
    k.fill(1, 4, 9, 12, kImpBody), k.fill(2, 5, 4, 6, kImpEye);
    k.fill(0, 1, 1, 3, kImpLight), k.fill(0, 13, 1, 15, kImpLight);
    k.fill(10, 5, 26, 13, kImpBody), k.fill(12, 7, 22, 11, kImpLight);
    k.fill(27, 5, 34, 7, kImpBody), k.fill(27, 11, 34, 13, kImpBody);
    k.fill(35, 3, 37, 8, kImpShade), k.fill(35, 10, 37, 15, kImpShade);
    k.fill(12, 1, 20, 3, kImpBody), k.fill(21, 0, 23, 3, kImpShade);
    k.outline();
    return k.mirrored();
}

// What the pacer throws: a fireball, 16 x 12, in a group of its own (0x1B0,
// orange; no figure's), its bright core (pens 13 and 10) ahead and its
// flames trailing behind (pens 7 and 4), facing left as the pacer's
// pictures do. The flames would flicker (the second picture's trail is
// shorter), but the thrown object's routine starts its animation and never
// ticks it: in flight the fireball keeps its first picture.
canvas fireball(bool flicker) {
    canvas k(16, 12);
    k.fill(2, 3, 7, 8, kImpBody), k.fill(3, 2, 6, 9, kImpBody);
    k.fill(3, 4, 6, 7, kImpLight), k.fill(4, 5, 5, 6, kImpEye);
    const int tail = flicker ? 11 : 14;
    k.fill(8, 3, tail - 2, 4, kImpBody), k.fill(8, 5, tail, 6, kImpBody), k.fill(8, 7, tail - 3, 8, kImpBody);
    k.fill(tail - 4, 5, tail, 6, kImpShade), k.fill(tail - 5, 3, tail - 2, 3, kImpShade);
    k.outline();
    return k;
}

struct pictures {
    uint32_t stalker_stand, stalker_walk, stalker_hurt, stalker_swing, stalker_defeat, stalker_seized;
    uint32_t throw_burst;
    uint32_t pacer_stand, pacer_walk, pacer_hurt, pacer_defeat;
};

// The hit spark, 16 x 16: a burst of eight rays round a bright core, in
// the spark's group 0x120 (pen 12 the rays, 14 the core), see-through
// between the rays so that a blow does not hide the figures it lands on.
// The endings' effect shows it too.
canvas spark() {
    canvas k(16, 16);
    k.fill(1, 7, 14, 8, 12), k.fill(7, 1, 8, 14, 12);
    for (int i = 2; i <= 13; ++i) k.fill(i, i, i, i, 12), k.fill(15 - i, i, 15 - i, i, 12);
    k.fill(6, 6, 9, 9, 12), k.fill(7, 5, 8, 10, 14), k.fill(5, 7, 10, 8, 14);
    return k;
}

// The flash of a blow as it lands, kFlashSize square, in the spark's group:
// a bright disc (pen 14) with the burst's rays (pen 12) reaching its
// corners. A struck enemy whose hit state only reacts (the stalker's) is not
// drawn in the frame the blow lands in; the flash stands where it was
// struck, as big as the figure's body is wide and most of its height, so
// that it stands over the figure wherever on it the blow lands.
constexpr int kFlashSize = 48;
canvas flash() {
    canvas k(kFlashSize, kFlashSize);
    for (int y = 0; y < kFlashSize; ++y)
        for (int x = 0; x < kFlashSize; ++x) {
            // Twice the distance from the middle.
            const int dx = 2 * x - (kFlashSize - 1), dy = 2 * y - (kFlashSize - 1);
            if (dx * dx + dy * dy <= 34 * 34)
                k.fill(x, y, x, y, 14);
            else if (dx == dy || dx == -dy || std::abs(dx) <= 1 || std::abs(dy) <= 1)
                k.fill(x, y, x, y, 12);
        }
    return k;
}

// The throw's burst, 48 x 48, in the spark's group: the hit spark's look
// made three times as wide, so that, centred where the throw places it, it
// lies over the held enemy wherever the grab took it. Eight long rays
// (pen 12) from a bright core (pen 14) to the burst's edge, eight shorter
// rays between them, see-through between the rays.
canvas throw_burst() {
    canvas k(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const int dx = 2 * x - 47, dy = 2 * y - 47;  // twice the distance from the middle
            const int r2 = dx * dx + dy * dy;
            const bool ray =
                std::abs(dx) <= 1 || std::abs(dy) <= 1 || std::abs(dx - dy) <= 2 || std::abs(dx + dy) <= 2;
            const bool short_ray = std::abs(2 * dx - dy) <= 2 || std::abs(2 * dx + dy) <= 2 ||
                                   std::abs(dx - 2 * dy) <= 2 || std::abs(dx + 2 * dy) <= 2;
            if (r2 <= 10 * 10)
                k.fill(x, y, x, y, 14);
            else if ((ray && r2 <= 47 * 47) || (short_ray && r2 <= 32 * 32))
                k.fill(x, y, x, y, 12);
        }
    return k;
}

// Animation scripts and their frames. Every script of an enemy loops but
// the swing and the throw (whose ends the code waits for), so a defeat fall
// driven by the running animation never stalls: the fall goes on while the
// defeat animation runs, and one that stopped would start the shrink at
// whatever speed the fall had then (none, if it stopped during the rise).
pictures plant_animations(rom_builder& rom) {
    const char* what = "enemy animation";
    put_picture(rom, kTallBlockPixels, 24, 40, 3, 5);
    put_picture(rom, kSquatBlockPixels, 32, 32, 7, 9);
    spark().plant(rom, kSparkPixels);
    uint32_t next = kFigurePixels;
    auto plant = [&](const canvas& k, uint16_t colour) {
        const uint32_t at = next;
        next += (uint32_t(k.w * k.h) / 2 + kFigureSlot - 1) / kFigureSlot * kFigureSlot;
        if (next > kFigurePixelsEnd) throw std::logic_error("enemy figures run past their sprite ROM");
        k.plant(rom, at);
        return part(at, uint16_t(k.w), uint16_t(k.h), colour);
    };
    uint32_t next_effect = kEffectPixels;
    auto plant_effect = [&](const canvas& k) {
        const uint32_t at = next_effect;
        next_effect += uint32_t(k.w * k.h) / 2;
        if (next_effect > kEffectPixelsEnd) throw std::logic_error("large effects run past their sprite ROM");
        k.plant(rom, at);
        return part(at, uint16_t(k.w), uint16_t(k.h), 0x0120);
    };
    constexpr uint16_t kGrey = 0x0100, kViolet = 0x0110, kFire = 0x01B0;
    std::array<std::array<uint16_t, 8>, kSkeletonPoses> sk{};
    for (int i = 0; i < kSkeletonPoses; ++i) sk[size_t(i)] = plant(skeleton(skeleton_pose(i)), kGrey);
    const auto sk_lying = plant(skeleton_lying(), kGrey);
    std::array<std::array<uint16_t, 8>, kImpPoses> im{};
    for (int i = 0; i < kImpPoses; ++i) im[size_t(i)] = plant(imp(imp_pose(i)), kViolet);
    const auto im_lying = plant(imp_lying(), kViolet);
    const auto spark = part(kSparkPixels, 16, 16, 0x0120);
    // Planted after the others, so that theirs keep their places.
    const auto sk_seized_a = plant(skeleton_seized(false), kGrey);
    const auto sk_seized_b = plant(skeleton_seized(true), kGrey);
    auto sk_drawn_back = plant(skeleton_lunge(false), kGrey), sk_thrust = plant(skeleton_lunge(true), kGrey);
    sk_drawn_back[5] = sk_thrust[5] = uint16_t(kLungeOffset);
    // The flash's part, moved half its size less 8 rows down so that its middle is the
    // burst's (both are anchored at their bottom centre on the spark's place).
    auto blow_flash = plant_effect(flash());
    blow_flash[4] = kFlashSize / 2 - 8;
    // The thrown fireball flies 56 pixels up from its ground line (the
    // height the thrower gives it), a line 26 pixels below the pacer's, far
    // over the head of the player its box strikes, whose feet stand from 16
    // pixels above that line to 15 below. Moved 44 rows down, its 12 rows
    // end 12 pixels above the line: within the 40 rows of that player's
    // figure wherever it stands, at its waist when on the line itself.
    std::array<std::array<uint16_t, 8>, 2> fireballs{};
    for (int i = 0; i < 2; ++i)
        fireballs[size_t(i)] = plant(fireball(i == 1), kFire), fireballs[size_t(i)][4] = 44;
    // The throw's burst, moved 16 rows down for the same reason.
    auto wide_burst = plant_effect(throw_burst());
    wide_burst[4] = 16;

    // Frames after the scripts (each script's offsets are positive).
    // Stalker body: x -12..+12 pixels, from 28 above the ground to 2 below
    // (its vertical pair; depth comes from the registration).
    const std::vector<box> stalker_body = {{-12, 24, -28, 30}};
    // Pacer body: x -16..+16 pixels, depth -16..+16 pixels. The game
    // enters it as a flat box, with no height of its own: a player's blow,
    // which tests height too, meets the height its entry's place kept from
    // the body with a height entered there before, if any.
    const std::vector<box> pacer_body = {{-16, 32, -16, 32}};
    const std::vector<box> no_body = {{0, 1, 0, 1}};
    block frames(rom, kFrames, kFramesEnd, "enemy frames");
    uint32_t fs[kSkeletonPoses], fp[kImpPoses];
    for (int i = 0; i < kSkeletonPoses; ++i) fs[i] = put_frame(frames, sk[size_t(i)], stalker_body, what);
    const uint32_t fs_lying = put_frame(frames, sk_lying, stalker_body, what);
    for (int i = 0; i < kImpPoses; ++i) fp[i] = put_frame(frames, im[size_t(i)], pacer_body, what);
    const uint32_t fp_lying = put_frame(frames, im_lying, pacer_body, what);
    const uint32_t fk0 = put_frame(frames, spark, no_body, what);
    const uint32_t fs_seized_a = put_frame(frames, sk_seized_a, stalker_body, what);
    const uint32_t fs_seized_b = put_frame(frames, sk_seized_b, stalker_body, what);
    const uint32_t fs_drawn_back = put_frame(frames, sk_drawn_back, stalker_body, what);
    const uint32_t fs_thrust = put_frame(frames, sk_thrust, stalker_body, what);
    const uint32_t fk_flash = put_frame(frames, blow_flash, no_body, what);
    const uint32_t ff0 = put_frame(frames, fireballs[0], no_body, what);
    const uint32_t ff1 = put_frame(frames, fireballs[1], no_body, what);
    const uint32_t fk_throw = put_frame(frames, wide_burst, no_body, what);

    // Each script keeps the steps and durations the enemies' timing was
    // made with; only the pictures are the figures'.
    pictures p{};
    block scripts(rom, kAnimations, kFrames, "enemy scripts");
    p.stalker_stand = put_script(scripts, 16, {fs[sk_stand], fs[sk_sway]}, -2, what);
    p.stalker_walk =
        put_script(scripts, 6, {fs[sk_walk_a], fs[sk_stand], fs[sk_walk_b], fs[sk_stand]}, -2, what);
    p.stalker_hurt = put_script(scripts, 4, {fs[sk_hurt]}, -2, what);
    // Room of a swing of two steps (the plain strike pose, then standing),
    // left so that the scripts after it keep their places; the swing with
    // the long bone follows the others.
    scripts.take(1 + 2 * 2 + 2);
    // Beaten: knocked flat as it pops up (the rise does not step the
    // animation), then tumbling, flat and flung up by turns, as it falls.
    p.stalker_defeat = put_script(scripts, 4, {fs_lying, fs[sk_flung]}, -2, "stalker defeat animation");
    p.pacer_stand = put_script(scripts, 20, {fp[imp_stand], fp[imp_low]}, -2, what);
    p.pacer_walk = put_script(scripts, 5, {fp[imp_walk_a], fp[imp_walk_b]}, -2, what);
    p.pacer_hurt = put_script(scripts, 3, {fp[imp_hurt], fp[imp_low]}, -2, what);
    p.pacer_defeat = put_script(scripts, 3, {fp_lying, fp[imp_flung]}, -2, "pacer defeat animation");
    // Held by a player: struggling in the grip (the seek state's animation,
    // which the held state runs; see plant_dispatcher_kinds).
    p.stalker_seized = put_script(scripts, 6, {fs_seized_a, fs_seized_b}, -2, "stalker seized animation");
    // A throw's burst on the enemy thrown: its own wide burst, held while
    // the effect lives.
    p.throw_burst = put_script(scripts, 4, {fk_throw, fk_throw}, -2, "throw burst animation");
    // Kind 58's swing: the bone drawn back (shown through the wind-up), the
    // thrust at the pattern's hit frame 1, standing, then it stops (the
    // follow-through waits for that).
    p.stalker_swing = put_script(scripts, 4, {fs_drawn_back, fs_thrust, fs[sk_stand]}, -1, what);
    // The hit spark: the flash for the frame the blow lands in (the first
    // step shows one frame less than the rest: the spark's first frame
    // ticks it at once), then the burst for eight frames; then it stops
    // (and frees itself).
    put_script(rom, rom::hit_spark_animation, 2, {fk_flash, fk0, fk0, fk0, fk0}, -1, "hit spark animation");
    // The pacer's throw: the arm drawn back (shown through the wind-up as
    // well), then flung ahead (the object leaves), held a moment, then it
    // stops; the thrown object is the fireball (its second picture never
    // shows: nothing ticks the thrown object's animation).
    put_script(rom, rom::ai_type0_throw_animation, 8, {fp[imp_wind_up], fp[imp_throw]}, -1,
               "pacer throw animation");
    put_script(rom, rom::ai_type0_thrown_animation, 4, {ff0, ff1}, -2, "pacer thrown fireball animation");
    return p;
}

// Kind 58's two attack patterns, alike but for the form of their boxes, at
// every rank step: a swing of attack kind 0 and strength kKind58Strength
// whose box, like the box that starts it, lies ahead of the enemy where its
// bone reaches, from its middle to kSwingReach pixels ahead, and from
// kSwingTop pixels above the ground to 4 below. A player's body (8 pixels
// either side of its x) comes into it 54 pixels off and nearer: so the
// enemy, walking up to the approach's near stop (200 units, 50 pixels,
// beside the player), swings from 52 pixels off (it walks 8 units a step),
// and its thrust meets the player's figure; a player who jumps more than
// 28 pixels high is out of its reach. Pattern 0 holds its boxes inline in
// its entries, pattern 1 names them as 16-bit words; a random byte up to
// 0x7F picks pattern 0, a higher one pattern 1.
constexpr int8_t kSwingReach = 46, kSwingTop = 24;
void plant_kind58_attack(rom_builder& rom) {
    const char* what = "kind-58 attack patterns";
    // Thresholds and values: one offset per rank step, all to one list.
    for (uint32_t r = 0; r < 16; ++r) {
        put_s16(rom, kKind58Thresholds + 2 * r, 32, what);
        put_s16(rom, kKind58Values + 2 * r, 32, what);
    }
    rom.put8(kKind58Thresholds + 32, 0x7F, what);
    rom.put8(kKind58Thresholds + 33, 0xFF, what);
    for (uint32_t n = 0; n < 2; ++n)
        rom.put16(kKind58Values + 32 + 2 * n, kKind58Strength, what);  // attack kind 0 in the top 4 bits
    // The box in 16-bit words (x start, size, vertical start, size).
    block b(rom, kKind58PatternData, kKind58PatternData + 0x40, "kind-58 attack patterns");
    const uint32_t words = b.words(
        {uint16_t(-kSwingReach), uint16_t(kSwingReach), uint16_t(-kSwingTop), uint16_t(kSwingTop + 4)},
        "kind-58 attack box in words");
    // Entries of 6 bytes by pattern, the start test's then the swing's (hit
    // frame 1). Inline (flag bit 7): flag byte 0xFF, sound 0xFF + 1 = none.
    // By address (flag bit 7 clear): flag byte 1, sound -1 + 1 = none.
    const uint8_t w0 = uint8_t(words), w1 = uint8_t(words >> 8), w2 = uint8_t(words >> 16),
                  w3 = uint8_t(words >> 24);
    const uint8_t x0 = uint8_t(-kSwingReach), xs = uint8_t(kSwingReach), v0 = uint8_t(-kSwingTop),
                  vs = uint8_t(kSwingTop + 4);
    const uint32_t boxes = b.bytes({0, 0x80, x0, xs, v0, vs,   // pattern 0
                                    0, 0x01, w0, w1, w2, w3},  // pattern 1
                                   "kind-58 pattern start boxes");
    const uint32_t attacks = b.bytes({1, 0xFF, x0, xs, v0, vs,   // pattern 0
                                      1, 0x01, w0, w1, w2, w3},  // pattern 1
                                     "kind-58 pattern attacks");
    rom.put32(rom::kind58_state_record + 32, boxes, "enemy state record");
    rom.put32(rom::kind58_state_record + 36, attacks, "enemy state record");
}

// The stalker (kind 3) and the watcher's stand-in (kind 58) on the state
// dispatcher: state records, state tables and their behaviour tables.
void plant_dispatcher_kinds(rom_builder& rom, const pictures& p) {
    const char* what = "stalker state table";
    // States: 0/1 seek, 2/3 walk up to the target player (slot chosen or
    // granted), 4 (never reached: no attack pattern) walk, 5 (held by a
    // player) seek; 6/7 the hit reaction; 8-18 and 20 unused, seek; 19 the
    // stun; 21-22 knock-back, 23-26 the defeat, as the platform enemies run
    // them.
    // The stun (the hit reaction's state on the ground, the platform
    // enemies' 19) is the scripted entrance's timed wait: the stalker shows
    // its hurt pose, standing still and untouchable, for kStunFrames frames,
    // then seeks again (state 1), listed by its ground line throughout as in
    // every other state. An air attack's kick, tested every frame while it
    // comes down through the stalker, so lands on it once; the next punch of
    // a chain (12 frames on) finds it touchable again. The platform enemies'
    // own stun lists it by its height (0), behind every figure it stands
    // with, and can hold it no more than 4 frames. The entrance reads its command
    // from the object's script pointer, which the stalker's set-up leaves
    // as the object template has it (kStalkerStunScript), and its animation
    // by command from the animation set's first entry; it queues the
    // entrance's sound (0xF4) as it starts.
    const std::array<uint32_t, 27> states = {
        entry::sub_06A333, entry::sub_06A333, entry::sub_06A36F, entry::sub_06A36F, entry::sub_06A36F,
        entry::sub_06A333, entry::sub_07A976, entry::sub_07A976, entry::sub_06A333, entry::sub_06A333,
        entry::sub_06A333, entry::sub_06A333, entry::sub_06A333, entry::sub_06A333, entry::sub_06A333,
        entry::sub_06A333, entry::sub_06A333, entry::sub_06A333, entry::sub_06A333, entry::sub_073716,
        entry::sub_06A333, entry::sub_07A6B9, entry::sub_07A6CC, entry::sub_07A70C, entry::sub_07A725,
        entry::sub_07A72D, entry::sub_07A73B};
    for (uint32_t i = 0; i < states.size(); ++i) rom.put32(kStalkerStates + 4 * i, states[i], what);
    // The sub-state tables of the walk and of the vanish sequence.
    rom.put32(rom::walk_table, continuation::walk_around_step, "walk sub-states");
    rom.put32(rom::walk_table + 4, continuation::walk_around_pause, "walk sub-states");
    rom.put32(rom::vanish_table, continuation::vanish_wait, "vanish steps");
    rom.put32(rom::vanish_table + 4, continuation::vanish_shrink, "vanish steps");
    // Kind 58 comes for the player: with a slot granted it approaches for an
    // attack, state 4 swings at it. With a slot only chosen (state 2: another
    // enemy holds it) it waits its turn walking round the player, where its
    // own offsets put it: behind the player, never where the holder swings
    // from. It has no defeat of its own here: held, hit or beaten it seeks on.
    const std::array<uint32_t, 8> kind58 = {entry::sub_06A333, entry::sub_06A333, entry::sub_06A36F,
                                            entry::sub_06A458, entry::sub_06B09E, entry::sub_06A333,
                                            entry::sub_06A333, entry::sub_06A333};
    for (uint32_t i = 0; i < kind58.size(); ++i)
        rom.put32(kKind58States + 4 * i, kind58[i], "kind-58 state table");
    rom.put32(rom::approach_table, continuation::approach_step, "approach sub-states");
    rom.put32(rom::approach_table + 4, continuation::approach_pause, "approach sub-states");
    for (uint32_t n = 0; n < 2; ++n)
        rom.put32(rom::pattern_table + 4 * n, continuation::melee_pattern, "attack pattern routines: melee");
    const std::array<uint32_t, 4> melee = {continuation::melee_wind_up, continuation::melee_swing,
                                           continuation::melee_follow_through, continuation::melee_recovery};
    for (uint32_t i = 0; i < melee.size(); ++i)
        rom.put32(rom::melee_table + 4 * i, melee[i], "melee sub-states");
    plant_kind58_attack(rom);

    // Animation set: the entrance's animations by command (the stun's),
    // seek, walk frames, (unused), attack animations by pattern (kind 58's
    // swing).
    rom.put32(kStalkerAnimationSet + 0, kStalkerStunAnimations, "stalker animation set");
    for (uint32_t c = 0; c < 7; ++c)
        rom.put32(kStalkerStunAnimations + 4 * c, p.stalker_hurt,
                  "stalker stun animation by entrance command");
    // The stun's script: entrance command 5, the timed wait, and its frames
    // (a 16-bit count after the command byte; crowd.cpp plants the
    // commands). Every object the pools hand out starts with it as its
    // script pointer (the template's); the stalker's set-up keeps it, and no
    // other object reads it before it sets its own.
    rom.put8(kStalkerStunScript, 5, "stalker stun script: entrance command 5, the timed wait");
    rom.put8(kStalkerStunScript + 1, kStunFrames & 0xFF, "stalker stun script: frames");
    rom.put8(kStalkerStunScript + 2, kStunFrames >> 8, "stalker stun script: frames");
    rom.put32(rom::object_template + object_record::next_script, kStalkerStunScript,
              "object template: script pointer (the stalker's stun)");
    // The seek state's animation is what a held enemy shows: the held state
    // (5) seeks. An enemy seeks otherwise only for a frame or two, as it
    // comes and after a stun.
    rom.put32(kStalkerAnimationSet + 4, p.stalker_seized, "stalker animation set");
    rom.put32(kStalkerAnimationSet + 8, p.stalker_walk, "stalker animation set");
    rom.put32(kStalkerAnimationSet + 16, kAttackAnimations, "stalker animation set");
    for (uint32_t n = 0; n < 2; ++n)
        rom.put32(kAttackAnimations + 4 * n, p.stalker_swing, "attack animations by pattern");
    // Idle animations: normal, and below 50 energy.
    rom.put32(kStalkerIdle + 0, p.stalker_stand, "stalker idle animations");
    rom.put32(kStalkerIdle + 4, p.stalker_hurt, "stalker idle animations");
    // Direction velocities indexed straight by the direction code (the map is
    // the identity): X part 4 = towards greater X, 8 = smaller; Y part 1 =
    // greater, 2 = smaller; 0 stands.
    for (uint8_t code = 0; code < 11; ++code) {
        const int8_t dx = (code & 4) ? kStalkerStep : (code & 8) ? -kStalkerStep : 0;
        const int8_t dy = (code & 1) ? kStalkerStep : (code & 2) ? -kStalkerStep : 0;
        const bool used = (code & 3) != 3 && (code & 12) != 12;
        rom.put8(kStalkerVelocities + 2 * code, used ? uint8_t(dx) : 0, "stalker direction velocities");
        rom.put8(kStalkerVelocities + 2 * code + 1, used ? uint8_t(dy) : 0, "stalker direction velocities");
        rom.put8(rom::direction_map + code, code, "direction map");
    }
    for (uint32_t r = 0; r < 16; ++r) rom.put8(kStalkerRanks + r, 40, "stalker rank bytes");
    // Approach offsets: every one beside the player on its right, same depth.
    for (uint32_t i = 0; i < 16; ++i) {
        put_s16(rom, kStalkerOffsets + 4 * i, kStalkerDistance, "stalker approach offsets");
        put_s16(rom, kStalkerOffsets + 4 * i + 2, 0, "stalker approach offsets");
    }
    // Kind 58's walk round the player while it waits for a slot: 120 pixels
    // left of the player, level with it (see kKind58WaitX).
    for (uint32_t i = 0; i < 16; ++i) {
        put_s16(rom, kKind58Offsets + 4 * i, kKind58WaitX, "kind-58 waiting offsets");
        put_s16(rom, kKind58Offsets + 4 * i + 2, 0, "kind-58 waiting offsets");
    }
    // Behaviour: the stalker walks without pauses (a walk time of 0), so it
    // stops only at its stand beside the player: one that paused where its
    // walk time ran out would stand wherever it was, inside a player it
    // catches up with or walks round through. Kind 58 walks 48 frames
    // between pauses, each pause bringing a new attack pattern.
    rom.put8(kStalkerParams, 0, "stalker behaviour parameters: walk time (0: no pauses)");
    rom.put8(kKind58Params, 48, "kind-58 behaviour parameters: walk time");

    // The two state records (fields +16 and +40 are not read).
    struct kind_record {
        uint32_t record, table, offsets, params;
    };
    for (const auto& [record, table, offsets, params] :
         {kind_record{rom::kind3_state_record, kStalkerStates, kStalkerOffsets, kStalkerParams},
          kind_record{rom::kind58_state_record, kKind58States, kKind58Offsets, kKind58Params}}) {
        const char* r = "enemy state record";
        rom.put32(record + 0, table, r);
        rom.put32(record + 4, kStalkerAnimationSet, r);
        rom.put32(record + 8, kStalkerIdle, r);
        rom.put32(record + 12, kStalkerVelocities, r);
        rom.put32(record + 20, kStalkerRanks, r);
        rom.put32(record + 44, offsets, r);
        rom.put32(record + 48, params, r);
    }
    rom.put32(rom::kind58_state_record + 24, kKind58Thresholds, "enemy state record");
    rom.put32(rom::kind58_state_record + 28, kKind58Values, "enemy state record");
    // Companion data: X offset base 0, Y offset 0 (right under the enemy).
    for (uint32_t c : {rom::kind3_companion_data, rom::kind58_companion_data}) {
        rom.put16(c, 0, "companion data");
        rom.put16(c + 2, 0, "companion data");
    }
}

// Platform-enemy tables: AI type 0 (the pacer), and entry 3 for the actions
// the stalker borrows (knock-back, defeat; its stun is its own).
void plant_platform_tables(rom_builder& rom, const pictures& p) {
    const char* what = "platform enemy tables";
    // The decision's tests by condition code: 0 always, 1 room on the right,
    // 2 room on the left, 3 on screen.
    const std::array<uint32_t, 4> tests = {continuation::ai_test_always, continuation::ai_test_room_right,
                                           continuation::ai_test_room_left, continuation::ai_test_on_screen};
    for (uint32_t c = 0; c < tests.size(); ++c)
        rom.put32(rom::ai_condition_routines + 4 * c, tests[c], "condition tests");
    // The pacer mostly walks, now and then waits again: at the end of each
    // wait or walk (64 to 127 frames, the game's draw as it starts) a
    // random code of the 16 picks the next, 6 a walk right, 6 a walk left
    // (one with no room, at an end of the segment or a player in the way,
    // draws again the next frame) and 4 (codes 0 and 3, on the screen) a
    // wait again, so its waits often follow one another.
    const std::array<uint8_t, 16> codes = {1, 2, 1, 2, 0, 1, 2, 3, 2, 1, 2, 1, 0, 2, 1, 3};
    rom.put_bytes(kPacerConditions, codes, "pacer condition codes");
    const std::array<uint8_t, 4> next = {1, 3, 5, 1};  // wait, walk right, walk left, wait
    rom.put_bytes(kPacerNextStates, next, "pacer next states");
    rom.put32(rom::ai_condition_lists, kPacerConditions, what);
    rom.put32(rom::ai_next_state_lists, kPacerNextStates, what);
    rom.put32(rom::ai_idle_callbacks, entry::sub_07A7B0, what);

    struct per_type {
        uint32_t type, start, walk, defeat, stun;
        uint8_t landing, hit_sound, tally;
    };
    for (const per_type& t :
         {per_type{0, p.pacer_stand, p.pacer_walk, p.pacer_defeat, p.pacer_hurt, 1, 0, 0},
          per_type{3, p.stalker_stand, p.stalker_walk, p.stalker_defeat, p.stalker_hurt, 1, 0, 1}}) {
        rom.put32(rom::ai_start_animations + 4 * t.type, t.start, what);
        rom.put32(rom::ai_walk_animations + 4 * t.type, t.walk, what);
        rom.put32(rom::ai_defeat_animations + 4 * t.type, t.defeat, what);
        rom.put32(rom::ai_jump_animations + 4 * t.type, t.stun, what);
        rom.put32(rom::ai_fall_animations + 4 * t.type, t.stun, what);
        rom.put32(rom::ai_stun_animations + 4 * t.type, t.stun, what);
        rom.put32(rom::ai_knockback_animations + 4 * t.type, t.stun, what);
        rom.put8(rom::ai_landing_states + t.type, t.landing, what);
        rom.put8(rom::ai_hit_sounds + t.type, t.hit_sound, what);
        rom.put8(rom::ai_tally_categories + t.type, t.tally, what);
    }
    // The pacer's camera window reaches 4096 units past its segment each way.
    const std::array<int16_t, 4> margins = {-4096, 4096, -4096, 4096};
    for (uint32_t i = 0; i < 4; ++i) put_s16(rom, rom::ai_window_margins + 2 * i, margins[i], what);
    rom.put16(rom::ai_energy, kPacerEnergy, what);
    rom.put16(rom::ai_scores, kPacerScore, what);
    rom.put16(rom::ai_walk_speeds, kPacerSpeed, what);

    // Probe boxes of the walk and segment tests (x start, x size, depth start,
    // depth size; times 4): a pacer's width ahead of it, its own depth.
    const std::array<std::array<int16_t, 4>, 4> probes = {
        {{8, 24, -8, 16}, {-32, 24, -8, 16}, {-8, 16, -8, 16}, {-8, 16, -8, 16}}};
    for (uint32_t b = 0; b < 4; ++b)
        for (uint32_t w = 0; w < 4; ++w)
            put_s16(rom, rom::ai_probe_boxes + 8 * b + 2 * w, probes[b][w], "probe boxes");

    // Type 0's attack data. Its strike box (also its first watch probe) lies
    // 1000 pixels deep behind it, where no player stands, so the pacer never
    // strikes. Its second probe, the throw's, lies ahead of it only (the box
    // turns with the pacer, whose pictures face left): from 14 to 40 pixels
    // ahead of its x and from 22 to 30 pixels below its depth, where its
    // fireball flies. A player's body reaches 8 pixels either side of its x
    // and 48 units either side of its y, so the probe finds a player whose
    // middle stands from 6 to 48 pixels ahead of the pacer and from 40 to 167
    // units below its line (world y 360 to 487 for the pacer on its segment
    // at 320): one who has walked up from the start line (600) and stands in
    // front of it. Nothing turns the pacer to throw (it faces the way it last
    // walked), so a player behind it is safe until it walks back. The
    // fireball then flies out at that depth, 6 units a frame from 16 pixels
    // ahead of the pacer, and takes 6 energy from the player it touches: it
    // meets every player the probe finds who stays put. The watch probes
    // again as soon as a throw ends, so while the player stays in front of
    // it the pacer stands and throws again and again; the wind-up (16 frames,
    // in the throw's first picture) and the throw's animation (8 frames a
    // step) part its throws by some 33 frames. It paces again once the
    // player has left the probe.
    const std::array<std::array<int16_t, 4>, 2> boxes = {{{-8, 16, 1000, 8}, {-40, 26, 22, 8}}};
    for (uint32_t b = 0; b < 2; ++b)
        for (uint32_t w = 0; w < 4; ++w)
            put_s16(rom, rom::ai_type0_boxes + 8 * b + 2 * w, boxes[b][w], "pacer attack boxes");
    rom.put8(rom::ai_type0_attack_states, 11, "pacer attack states");
    rom.put8(rom::ai_type0_attack_states + 1, 15, "pacer attack states");
    rom.put8(rom::ai_type0_throw, static_cast<uint8_t>(-6), "pacer throw: x step");
    rom.put8(rom::ai_type0_throw + 1, 0, "pacer throw: y step");
    put_s16(rom, rom::ai_type0_throw + 2, -64, "pacer throw: x offset");
    put_s16(rom, rom::ai_type0_throw + 4, 104, "pacer throw: y offset");
    const std::array<uint8_t, 4> thrown_box = {0xFC, 8, 0xFC, 8};
    rom.put_bytes(rom::ai_type0_thrown_box, thrown_box, "pacer thrown box");
    // Hit states: on the ground the stun (19), in the air the knock-back (21),
    // beaten the defeat (23). One stun frame: a hit enemy is a target again at
    // once.
    const std::array<uint8_t, 3> hit_states = {19, 21, 23};
    rom.put_bytes(rom::ai_hit_states, hit_states, "hit states");
    for (uint32_t i = 0; i < 4; ++i) {
        rom.put8(rom::ai_stun_frames + i, 1, "stun frames");
        rom.put8(rom::ai_type0_windup_frames + i, 16, "pacer wind-up frames");
        rom.put8(rom::ai_type0_strike_strengths + i, 8, "pacer strike strengths");
        rom.put8(rom::ai_type0_throw_strengths + i, 6, "pacer throw strengths");
    }
}

// The throw's effects (types 42 to 44 facing left, 45 to 47 facing right;
// the player picks one of the three at random): a burst on the enemy thrown,
// 48 units (12 pixels) ahead of the player and 16 pixels up its body, for 16
// frames. The player's grab takes an enemy whose middle stands from 3
// pixels behind the player's to 21 ahead (play.cpp), so the burst's middle
// lies within 15 pixels of the enemy's, and the burst (24 pixels either side of
// its middle) over the enemy's middle and most of its figure. The effect
// follows the player (the held enemy stays where it was), and is drawn in
// front of the figures.
void plant_throw_bursts(rom_builder& rom, const pictures& p) {
    const char* what = "child effect table: the throw's burst";
    for (uint32_t type = 42; type <= 47; ++type) {
        const uint32_t a = rom::child_effect_table + 16 * type;
        rom.put32(a, p.throw_burst, what);
        rom.put8(a + 4, 0, what);
        rom.put8(a + 5, 1, what);  // shown from the next frame
        rom.put16(a + 6, 16, what);
        rom.put8(a + 8, 0, what);  // no sound: the throw queues its own
        rom.put8(a + 9, 0, what);  // follow
        put_s16(rom, a + 10, type < 45 ? -88 : 88, what);
        put_s16(rom, a + 12, -64, what);
        rom.put8(a + 14, 0, what);
        rom.put8(a + 15, 0, what);
    }
}

// The spawn tables and stage 1's lists.
void plant_spawns(rom_builder& rom) {
    rom.put32(rom::spawn_routine_table + 4 * kSpawnPacer, entry::sub_07A278, "spawn routine table");
    rom.put32(rom::spawn_routine_table + 4 * kSpawnStalker, entry::sub_06C7E2, "spawn routine table");
    rom.put32(rom::spawn_list_table + 4 * 1, kStage1Areas, "spawn list table");
    // Stage 1: area 1 has the two enemies; the other areas an empty list.
    for (uint32_t area = 0; area < 3; ++area)
        rom.put32(kStage1Areas + 4 * area, area == 1 ? kArea1List : kEmptyList, "stage 1 spawn lists");
    rom.put8(kEmptyList, 0x80, "empty spawn list");
    put_spawn(rom, kArea1List, kSpawnStalker, kAnyPlayerCount, 0, kStalkerX, kStalkerY, 0);
    put_spawn(rom, kArea1List + 10, kSpawnPacer, kAnyPlayerCount, 0, kPacerX, kPacerY, kPacerPlatforms);
    rom.put8(kArea1List + 20, 0x80, "area 1 spawn list end");
    // The pacer's platform list: one segment (offset 4, the last and the
    // start); the window's x from its left and right words.
    const char* what = "pacer platform list";
    rom.put8(kPacerPlatforms + 0, 4, what);
    rom.put8(kPacerPlatforms + 1, 4, what);
    rom.put8(kPacerPlatforms + 2, 0, what);
    rom.put8(kPacerPlatforms + 3, 1, what);
    rom.put16(kPacerPlatforms + 4, kPacerLeft, what);
    rom.put16(kPacerPlatforms + 6, kPacerRight, what);
    rom.put16(kPacerPlatforms + 8, kPacerY, what);
}

}  // namespace

void plant_enemies(rom_builder& rom) {
    // Player records lie 0x100 apart from 0x20A000: their offsets from 0x208000.
    for (uint32_t n = 0; n < 4; ++n)
        rom.put16(rom::target_player_offsets + 2 * n, static_cast<uint16_t>(0x2000 + 0x100 * n),
                  "target player offsets");
    // Difficulty factor by the slots in play: the number of players.
    for (uint32_t slots = 0; slots < 16; ++slots)
        rom.put8(rom::difficulty_factor_table + slots, static_cast<uint8_t>(std::popcount(slots)),
                 "difficulty factors");
    // Points for a hit that does not defeat, by attack kind.
    for (uint32_t kind = 0; kind < 16; ++kind)
        rom.put16(rom::hit_points_table + 2 * kind, kPointsPerHit, "hit points");

    const pictures p = plant_animations(rom);
    plant_throw_bursts(rom, p);
    plant_dispatcher_kinds(rom, p);
    plant_platform_tables(rom, p);
    plant_spawns(rom);
}

}  // namespace synthetic
