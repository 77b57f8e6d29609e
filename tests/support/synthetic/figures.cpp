// Synthetic ROM data: the players' figures, the character-select pictures
// and the colours of the sprite groups.
//
// Every figure is drawn here, pixel by pixel, as a small person facing left
// (the facing bit mirrors it), 24 x 40 pixels anchored at the bottom centre
// of its sprite part like the enemies (the punch 24 pixels wider, all of
// them ahead, where the fist reaches): standing, walking, crouched for a
// jump or a landing, tucked while rising, stretched while falling, punching,
// kicking out in a jump attack, spinning in an air special, thrown back when
// hurt, lying when defeated. Each character wears its own
// colour. The frames keep the play data's one body box (16 pixels wide
// around the position, 8 deep), so only the picture differs from a blank
// frame: what the game computes stays the same.
#include "tests/support/synthetic/figures.h"

#include <array>
#include <vector>

#include "game/engine/tables.h"
#include "game/flow/tables.h"
#include "tests/support/synthetic/data_block.h"

namespace synthetic {

namespace {

// Our own data: scripts, then the frames they show (script entries are
// positive offsets), then the palette block of the stages.
constexpr uint32_t kScripts = 0x111000, kFrames = 0x111400, kPalette = 0x111C00, kEnd = 0x112000;

// Sprite ROM: 0x2000 bytes of pictures per character, then the cursors'
// arrows, at the end of the sprite ROM where no other picture lies.
constexpr uint32_t kPictures = 0x7F6000, kCursorPictures = 0x7FE000;
constexpr uint32_t kPictureSlot = 0x200;  // bytes per upright picture (24 x 40 takes 0x1E0)
// Within a character's 0x2000 bytes, the upright poses, the lying figure and
// the portrait end before this.
constexpr uint32_t kAirPictures = 0x1A00;
// The punch, wider than a slot (48 x 40, 0x3C0 bytes): one 0x400-byte slot
// per character below the large effects' pictures (enemies.cpp), where no
// other picture lies.
constexpr uint32_t kPunchPictures = 0x7DA000, kPunchSlot = 0x400;
// The punch's fist reaches as far ahead as a blow on the ground lands
// (play.cpp's attack boxes: 32 pixels ahead of the player's x). Its picture
// is 24 pixels wider than an upright pose, all of them ahead: the part
// stands 12 pixels ahead of the object's place, so that the body keeps
// its place.
constexpr int kPunchWidth = 48, kPunchAhead = kPunchWidth - 24, kPunchReach = 32;
// The air attacks' poses are as wide as the punch, for the same reason: the
// kicking leg's shoe reaches kKickReach pixels ahead of the figure's middle
// (play.cpp's air attack boxes end there), far enough to meet the first
// skeleton where it stands beside the player. A 0x400-byte slot each, two
// per character, after the punches.
constexpr uint32_t kAirAttackPictures = kPunchPictures + 4 * kPunchSlot;
constexpr int kKickReach = 28;
// The grab holds the enemy with the same arm, shorter: its hand 22 pixels
// ahead, from the far side of an enemy taken at the window's near end (its
// middle 10 pixels ahead) to the near side of one taken at its far end (34).
// A 0x400-byte slot each, after the air attacks.
constexpr uint32_t kGrabPictures = kAirAttackPictures + 8 * kPunchSlot;
constexpr int kGrabReach = 22;

// Pens of the player colour group (and the characters' and the cursors':
// figures.h).
constexpr uint8_t kSkin = 2, kWhite = 3;

enum pose { stand, breathe, walk_a, walk_b, crouch, tuck, fall, strike, hurt, hurt_flash, kUprightPoses };
// The air attacks' poses, planted after the portrait (their pictures, frames
// and scripts follow everything planted before them, which keeps its place).
enum air_pose { kick, spin, kAirPoses };
static_assert(kGrabPictures + kPunchSlot * 4 <= 0x7DE000);  // the large effects follow

// Head, torso and arms, `dy` lower and `dx` further right than standing.
// Arms: 0 hanging, 1 raised, 2 the front one struck out ahead, 3 flung back.
void upper_body(canvas& k, int dx, int dy, int arms, uint8_t body, uint8_t dark, uint8_t skin) {
    k.fill(8 + dx, 1 + dy, 15 + dx, 9 + dy, skin);     // head
    k.fill(8 + dx, 1 + dy, 15 + dx, 2 + dy, dark);     // hair band
    k.fill(14 + dx, 3 + dy, 15 + dx, 6 + dy, dark);    // hair at the back
    k.fill(9 + dx, 5 + dy, 9 + dx, 5 + dy, kOutline);  // the eye, ahead
    k.fill(7 + dx, 10 + dy, 16 + dx, 21 + dy, body);   // torso
    k.fill(7 + dx, 22 + dy, 16 + dx, 23 + dy, dark);   // belt
    switch (arms) {
    case 0:
        k.fill(5 + dx, 11 + dy, 6 + dx, 20 + dy, body), k.fill(5 + dx, 21 + dy, 6 + dx, 22 + dy, skin);
        k.fill(17 + dx, 11 + dy, 18 + dx, 20 + dy, body), k.fill(17 + dx, 21 + dy, 18 + dx, 22 + dy, skin);
        break;
    case 1:
        k.fill(5 + dx, 3 + dy, 6 + dx, 12 + dy, body), k.fill(5 + dx, 1 + dy, 6 + dx, 2 + dy, skin);
        k.fill(17 + dx, 3 + dy, 18 + dx, 12 + dy, body), k.fill(17 + dx, 1 + dy, 18 + dx, 2 + dy, skin);
        break;
    case 2:
        k.fill(3 + dx, 12 + dy, 6 + dx, 14 + dy, body), k.fill(0 + dx, 11 + dy, 2 + dx, 15 + dy, skin);
        k.fill(17 + dx, 11 + dy, 18 + dx, 20 + dy, body), k.fill(17 + dx, 21 + dy, 18 + dx, 22 + dy, skin);
        break;
    default:
        k.fill(17 + dx, 6 + dy, 18 + dx, 14 + dy, body), k.fill(19 + dx, 4 + dy, 20 + dx, 6 + dy, skin);
        k.fill(5 + dx, 6 + dy, 6 + dx, 14 + dy, body), k.fill(3 + dx, 4 + dy, 4 + dx, 6 + dy, skin);
        break;
    }
}

// Legs from the belt (row 24) down to the shoes (rows 38-39), the front leg
// starting at `front`, the back one at `back`.
void legs(canvas& k, int front, int back, int top, int bottom, uint8_t dark) {
    k.fill(front, top, front + 3, bottom - 2, dark),
        k.fill(front - 1, bottom - 1, front + 3, bottom, kOutline);
    k.fill(back, top, back + 3, bottom - 2, dark), k.fill(back - 1, bottom - 1, back + 3, bottom, kOutline);
}

canvas upright(pose p, uint32_t c) {
    canvas k(24, 40);
    uint8_t body = body_pen(c), dark = dark_pen(c), skin = kSkin;
    if (p == hurt_flash) body = skin = kWhite;
    switch (p) {
    case stand: upper_body(k, 0, 0, 0, body, dark, skin), legs(k, 8, 12, 24, 39, dark); break;
    case breathe: upper_body(k, 0, 1, 0, body, dark, skin), legs(k, 8, 12, 25, 39, dark); break;
    case walk_a: upper_body(k, 0, 0, 0, body, dark, skin), legs(k, 5, 15, 24, 39, dark); break;
    case walk_b: upper_body(k, 0, 1, 0, body, dark, skin), legs(k, 10, 11, 25, 39, dark); break;
    case crouch:
        upper_body(k, 0, 8, 0, body, dark, skin);
        legs(k, 5, 15, 32, 39, dark);
        break;
    case tuck:  // knees drawn up, the feet 8 pixels off the ground
        upper_body(k, 0, 0, 1, body, dark, skin);
        k.fill(5, 24, 15, 28, dark);
        legs(k, 12, 12, 26, 31, dark);
        break;
    case fall: upper_body(k, 0, 0, 1, body, dark, skin), legs(k, 7, 13, 24, 39, dark); break;
    case strike: upper_body(k, -1, 1, 2, body, dark, skin), legs(k, 5, 15, 25, 39, dark); break;
    default:  // thrown back by a blow
        upper_body(k, 2, 2, 3, body, dark, skin);
        legs(k, 7, 13, 26, 39, dark);
        break;
    }
    k.outline();
    return k;
}

// The punch of a strike on the ground and of the special: the striking
// pose with the front arm stretched out level with the shoulder, its fist
// `reach` pixels ahead of the figure's middle (kPunchReach: where the
// blow's box ends; kGrabReach for the grab's hold).
canvas punch(uint32_t c, int reach) {
    const canvas f = upright(strike, c);
    canvas k(kPunchWidth, 40);
    const uint8_t body = body_pen(c), skin = kSkin;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            if (f.at(x, y)) k.fill(kPunchAhead + x, y, kPunchAhead + x, y, f.at(x, y));
    // The middle lies at column kPunchWidth / 2 + kPunchAhead / 2 (the
    // part's offset); the fist's front column `reach` pixels before it.
    const int fist = kPunchWidth / 2 + kPunchAhead / 2 - reach;
    k.fill(fist + 3, 13, kPunchAhead + 5, 14, body);  // the arm, from the shoulder
    k.fill(fist, 11, fist + 2, 15, skin);             // the fist
    k.outline();
    return k;
}

// In the air: the jump attack's flying kick (the front leg struck out ahead
// at the hips, the front arm with it) and the air special's spinning kick
// (the arms flung out, the front leg swept ahead at the hips). Both reach
// kKickReach pixels ahead of the figure's middle, from 8 to 15 pixels up,
// where the air attacks' box lies (play.cpp). The back leg stands straight
// down to the shoe on the ground line: the pose holds through the landing
// until the player next moves, standing on the floor. The picture is
// kPunchAhead pixels wider than an upright pose, all of them ahead.
canvas airborne(air_pose p, uint32_t c) {
    canvas k(kPunchWidth, 40);
    const uint8_t body = body_pen(c), dark = dark_pen(c);
    const int a = kPunchAhead;
    // The shoe's front column, as the punch's fist's outline: kKickReach
    // pixels before the middle's column.
    const int shoe = kPunchWidth / 2 + kPunchAhead / 2 - 1 - kKickReach;
    if (p == kick) {
        upper_body(k, a + 1, 2, 2, body, dark, kSkin);
        k.fill(shoe + 2, 26, a + 12, 29, dark),
            k.fill(shoe, 25, shoe + 1, 30, kOutline);  // the kick, its shoe
        legs(k, a + 13, a + 13, 26, 39, dark);         // the back leg
    } else {  // a spinning kick: the arms flung out, the front leg swept ahead as far as the kick's
        upper_body(k, a + 1, 0, 3, body, dark, kSkin);
        k.fill(shoe + 2, 27, a + 12, 30, dark),
            k.fill(shoe, 26, shoe + 1, 31, kOutline);  // the sweep, its shoe
        legs(k, a + 14, a + 14, 25, 39, dark);         // the back leg
    }
    k.outline();
    return k;
}

// Defeated: knocked back onto its back, lying on the ground, 40 x 16, the
// head behind, away from the blow of an enemy it faced, the feet ahead
// (drawn with the head on the left, then turned), as the enemies lie.
canvas lying(uint32_t c) {
    canvas k(40, 16);
    k.fill(1, 6, 8, 14, kSkin);
    k.fill(1, 6, 2, 14, dark_pen(c));
    k.fill(9, 7, 22, 14, body_pen(c));
    k.fill(23, 8, 35, 13, dark_pen(c));
    k.fill(36, 7, 38, 14, kOutline);
    k.outline();
    return k.mirrored();
}

// The character-select portrait: the standing figure in a frame of the
// character's colour.
canvas portrait(uint32_t c) {
    canvas k(32, 48);
    k.fill(0, 0, 31, 47, body_pen(c));
    k.fill(2, 2, 29, 45, kOutline);
    const canvas f = upright(stand, c);
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            if (f.at(x, y)) k.fill(4 + x, 4 + y, 4 + x, 4 + y, f.at(x, y));
    return k;
}

// A cursor: an arrow pointing up at the portrait above it, in its player's
// colour.
canvas cursor(uint32_t slot) {
    canvas k(16, 16);
    for (int y = 1; y < 8; ++y) k.fill(8 - y, y, 7 + y, y, cursor_pen(slot));
    k.fill(5, 8, 10, 14, cursor_pen(slot));
    k.outline();
    return k;
}

}  // namespace

figure_scripts plant_figures(rom_builder& rom) {
    const char* what = "player figures";
    block scripts(rom, kScripts, kFrames, "player figure scripts");
    block frames(rom, kFrames, kPalette, "player figure frames");
    // The play data's body box, the same in every frame.
    const std::vector<box> body = {{-8, 16, -4, 8}};
    figure_scripts s{};
    uint32_t tucked[4];
    std::array<std::array<uint32_t, 3>, 4> upright_frames{};  // stand, crouch, fall
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t base = kPictures + 0x2000 * c;
        uint32_t f[kUprightPoses];
        for (int p = 0; p < kUprightPoses; ++p) {
            const uint32_t at = base + kPictureSlot * uint32_t(p);
            upright(pose(p), c).plant(rom, at);
            f[p] = put_frame(frames, part(at, 24, 40, kPlayerColour), body, what);
        }
        const uint32_t lying_at = base + kPictureSlot * kUprightPoses;
        lying(c).plant(rom, lying_at);
        const uint32_t down = put_frame(frames, part(lying_at, 40, 16, kPlayerColour), body, what);
        const uint32_t portrait_at = lying_at + kPictureSlot;  // 40 x 16 before it, 32 x 48 here
        static_assert(kPictureSlot * (kUprightPoses + 1) + 32 * 48 / 2 <= kAirPictures);
        portrait(c).plant(rom, portrait_at);
        const uint32_t face = put_frame(frames, part(portrait_at, 32, 48, kPlayerColour), body, what);

        tucked[c] = f[tuck];
        s.stand[c] = put_script(scripts, 8, {f[stand], f[breathe]}, -2, "player standing animation");
        s.walk[c] = put_script(scripts, 8, {f[walk_a], f[walk_b]}, -2, "player walking animation");
        s.hurt[c] = put_script(scripts, 8, {f[hurt], f[hurt_flash]}, -2, "player hurt animation");
        s.jump[c] = put_script(scripts, 4, {f[crouch], f[tuck], f[tuck]}, -1, "player jump animation");
        s.fall[c] = put_script(scripts, 4, {f[tuck], f[fall], f[fall]}, -1, "player fall animation");
        s.land[c] = put_script(scripts, 4, {f[crouch], f[crouch], f[stand]}, -1, "player landing animation");
        // A strike and the special: their scripts take their place here, and
        // are written once the punch they show is planted (below).
        s.attack[c] = scripts.take(1 + 2 * 3 + 2);
        s.special[c] = scripts.take(1 + 2 * 3 + 2);
        upright_frames[c] = {f[stand], f[crouch], f[fall]};
        s.defeat[c] = put_script(scripts, 4, {f[hurt], f[hurt_flash], down, down, down, down}, -1,
                                 "player defeat animation");
        s.grab[c] = scripts.take(1 + 2 * 6 + 2);  // written with the punch, below
        s.portrait[c] = put_script(scripts, 8, {face, face}, -2, "character-select portrait");
    }
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const uint32_t at = kCursorPictures + 0x100 * slot;
        cursor(slot).plant(rom, at);
        const uint32_t arrow = put_frame(frames, part(at, 16, 16, kPlayerColour), body, what);
        s.cursor[slot] = put_script(scripts, 8, {arrow, arrow}, -2, "character-select cursor");
    }
    // The air attacks, each from the tucked jump into its pose, which it
    // holds to the landing: the jump attack (action 5) and the air special
    // (action 6, also the jump attack that button 1 at the top of a jump
    // starts for a character whose air special is the jump attack's state).
    for (uint32_t c = 0; c < 4; ++c) {
        uint32_t f[kAirPoses];
        for (int p = 0; p < kAirPoses; ++p) {
            const uint32_t at = kAirAttackPictures + kPunchSlot * (kAirPoses * c + uint32_t(p));
            airborne(air_pose(p), c).plant(rom, at);
            auto air_part = part(at, kPunchWidth, 40, kPlayerColour);
            air_part[5] = static_cast<uint16_t>(-kPunchAhead / 2);
            f[p] = put_frame(frames, air_part, body, what);
        }
        s.jump_attack[c] =
            put_script(scripts, 4, {tucked[c], f[kick], f[kick]}, -1, "player jump attack animation");
        s.air_special[c] =
            put_script(scripts, 4, {tucked[c], f[spin], f[spin]}, -1, "player air special animation");
    }
    // The punch of a strike and of the special, after everything planted
    // before it (which keeps its place). Its part stands kPunchAhead / 2
    // pixels ahead (the pictures face left), so the body stands where an
    // upright pose has it. A strike shows the standing pose, the punch (the
    // blow lands as it shows: play.cpp's strike frames) and the standing
    // pose again; the special the same from a crouch. Both end on the
    // standing pose: the state the player goes back to starts no animation
    // of its own, so the last step stays until the player next moves.
    static_assert(kPunchWidth * 40 / 2 <= kPunchSlot);
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t at = kPunchPictures + kPunchSlot * c;
        punch(c, kPunchReach).plant(rom, at);
        auto punch_part = part(at, kPunchWidth, 40, kPlayerColour);
        punch_part[5] = static_cast<uint16_t>(-kPunchAhead / 2);
        const uint32_t punched = put_frame(frames, punch_part, body, what);
        const uint32_t standing = upright_frames[c][0], crouched = upright_frames[c][1],
                       thrown = upright_frames[c][2];
        put_script(rom, s.attack[c], 4, {standing, punched, standing}, -1, "player attack animation");
        put_script(rom, s.special[c], 4, {crouched, punched, standing}, -1, "player special animation");
        // The grab reaches out with the arm to the enemy it takes (side by
        // side, 10 to 34 pixels ahead: play.cpp), its hand on it, holds it
        // so, and throws it: the throw lands at step 3, the hand still on the
        // enemy, then the arms swing up overhead.
        const uint32_t hold_at = kGrabPictures + kPunchSlot * c;
        punch(c, kGrabReach).plant(rom, hold_at);
        auto hold_part = part(hold_at, kPunchWidth, 40, kPlayerColour);
        hold_part[5] = static_cast<uint16_t>(-kPunchAhead / 2);
        const uint32_t holding = put_frame(frames, hold_part, body, what);
        put_script(rom, s.grab[c], 4, {holding, holding, holding, holding, thrown, standing}, -1,
                   "player grab animation: the reach, then the throw overhead");
    }
    return s;
}

void plant_sprite_palettes(rom_builder& rom) {
    // The enemies' and the other figures' groups 0x110-0x1A0, and the
    // pacer's fireball's 0x1B0 (a thrown thing, not a figure): one hue each,
    // darker in the low pens and lighter in the high ones, so that the top
    // quarter of a picture (drawn in a higher pen) stands out. None is the
    // red, blue, green or gold of a player.
    struct hue {
        int r, g, b;
    };
    const hue hues[11] = {
        {22, 10, 31},  // 0x110 the pacer: violet
        {31, 31, 26},  // 0x120 the hit spark: a white flash
        {24, 15, 8},   // 0x130 brown
        {31, 8, 31},   // 0x140 magenta
        {6, 28, 26},   // 0x150 teal
        {31, 16, 22},  // 0x160 pink
        {20, 24, 6},   // 0x170 olive
        {22, 22, 30},  // 0x180 lavender
        {18, 24, 26},  // 0x190 steel
        {26, 12, 12},  // 0x1A0 brick
        {31, 20, 2},   // 0x1B0 the pacer's fireball: orange
    };
    // The stages' block: colour numbers 0x060-0x1BF in one plain block (the
    // groups 0x070-0x0F0, which no figure uses, left black; group 0x100
    // repeats the background scene palette).
    constexpr uint16_t kFirst = kPlayerColour, kCount = 0x1C0 - kFirst;
    block b(rom, kPalette, kEnd, "sprite colour groups");
    const uint32_t stages = b.words({uint16_t(2 * kFirst), kCount}, "sprite colour groups: offset, count");
    for (uint16_t n = kFirst; n < kFirst + kCount; ++n) {
        const uint16_t group = n & 0xFFF0, pen = n & 15;
        uint16_t v = 0;
        if (group == kPlayerColour) v = kPlayerPalette[pen];
        if (group == 0x100) v = rom.program16(rom::scene_palette + 4 + 2 * pen);
        if (group >= 0x110 && pen) {
            const hue& h = hues[(group - 0x110) >> 4];
            const int level = 12 + pen;  // 13/27 to 27/27 of the hue
            v = rgb15(h.r * level / 27, h.g * level / 27, h.b * level / 27);
        }
        b.words({v}, "sprite colour groups");
    }
    for (uint32_t s = 0; s < 4; ++s)
        rom.put32(rom::stage_palettes + 4 * s, stages, "stage palettes: stages 1-4");
    // Character select's block: the player group alone.
    rom.put16(rom::menu_palette, uint16_t(2 * kPlayerColour), "character-select palette: offset");
    rom.put16(rom::menu_palette + 2, 16, "character-select palette: count");
    for (uint32_t pen = 0; pen < 16; ++pen)
        rom.put16(rom::menu_palette + 4 + 2 * pen, kPlayerPalette[pen], "character-select palette");
}

}  // namespace synthetic
