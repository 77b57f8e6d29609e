// Synthetic ROM data: the player's moves, played by the attract cycle's
// second demo (demo number 1) on stage 1 area 1 with the second character.
//
// The first demo walks, punches and once throws the enemy it grabs (the
// first character's throw is planted here too, its grab animation with the
// figures); no control script can press button 2 (jump), so the second
// demo's recorded inputs carry the moves a player would make: a jump, a
// jump attack while rising, the air special at the top of a jump (the
// second character's is the arc), both kicks landing on the first skeleton
// (the stalker), a grab of the stalker as it walks in front of the player
// and a throw; then a walk away from the thrown stalker, after the imp, and
// a tour of the floor on to the right. While an enemy holds the player,
// the presses of the walk away are the struggle that shortens the hold.
// Only a run that plays through the attract cycle twice reaches this demo
// (the attract run ends during the first).
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/actors/tables.h"
#include "game/flow/tables.h"
#include "tests/support/synthetic_rom.h"

namespace synthetic {

namespace {

constexpr uint32_t kStreamWords = 1400;  // the demo's 1,200 frames and its fades

// Input bits of player 1 (the low byte of each stream word).
constexpr uint32_t kDown = 0x01, kUp = 0x02, kRight = 0x04, kLeft = 0x08, kButton1 = 0x10, kButton2 = 0x20;

// Stream frames [from, to) with these bits held.
struct span {
    uint32_t from, to, bits;
};

// The recorded inputs, by stream frame (0 = the demo's first frame).
const std::vector<span> kMoves = {
    {20, 21, kButton2},  // a jump, as the stalker walks up to its stand
    {80, 81, kButton2},
    {84, 85, kButton1},  // a jump attack while rising: its kick lands on the stalker
    // A jump, button 1 at its top: the arc, whose kick lands on the stalker
    // as the swing starts back. (The jump attack's blows land on the enemy:
    // the last, as it comes down, keeps its action for 48 frames. An arc
    // started in the frame that count runs out would lose its action to it
    // and show the chain's first blow instead of its own animation.)
    {142, 143, kButton2},
    {162, 163, kButton1},
    // Back to the right, where the arc's swing took the player from, the
    // stalker walking ahead of it to keep its stand, and a blow at it there:
    // standing 35 pixels ahead, out of the grab's reach, it is punched.
    // The stalker walks as fast as the player, so no walk brings it into
    // the grab's window; a kick that stuns it while the player drifts on
    // does. So a jump attack: its kick comes down on the stalker, the
    // drift carries the player on to land 27 pixels from it, and button 1
    // grabs it as it walks back to its stand, 31 pixels ahead, in front of
    // the player; button 1 again throws it. (A press in the frames of the
    // landing is not read: the grab's is the first after it.)
    {262, 300, kRight},
    {304, 305, kButton1},
    {324, 325, kButton2},
    {328, 329, kButton1},
    {359, 360, kButton1},  // the grab
    {369, 370, kButton1},  // the throw
    // Then, the stalker held for good, the player turns away from it and
    // walks up the floor to the left, after the imp, which walks off the
    // screen's left edge: left held, up pressed anew every other frame. (The
    // run that plants a hold, from stream frame 420, holds the player beside
    // the stalker: there the same presses are the struggle that shortens the
    // hold.) On up to the floor's far edge, where the imp walked.
    {420, 470, kLeft},
    {430, 431, kUp},
    {432, 433, kUp},
    {434, 435, kUp},
    {436, 437, kUp},
    {438, 439, kUp},
    {440, 441, kUp},
    {442, 443, kUp},
    {444, 445, kUp},
    {446, 447, kUp},
    {448, 449, kUp},
    {450, 451, kUp},
    {452, 453, kUp},
    {454, 455, kUp},
    {456, 457, kUp},
    {458, 459, kUp},
    {460, 461, kUp},
    {462, 463, kUp},
    {464, 465, kUp},
    {466, 467, kUp},
    {468, 469, kUp},
    {476, 491, kUp},
    // A tour of the floor in one press, which the run that plants a second
    // hold (from stream frame 492, until it runs its full length) must not
    // see pressed anew: all four directions at once, let go one by one.
    // Right and down walk down to the near edge, then right and up up to the
    // far edge, the camera following; left and up back along the far edge.
    {502, 570, kDown},
    {502, 638, kRight},
    {502, 718, kUp},
    {502, 718, kLeft},
    // A running jump to the right along the far edge (a direction pressed in
    // the air and let go before the landing, so no walk starts without its
    // stride), then back to the left: the run that plants the holds has
    // dropped the player back in by then (the re-entry), and walks it left
    // past the stalker.
    {750, 751, kButton2},
    {754, 776, kRight},
    {818, 840, kLeft},
    // Down to the near edge to the right, where the pillars come into sight,
    // a jump, up to the far edge and on to the right, a jump, and down and on
    // to the right to the demo's end, pressed anew once each jump has landed.
    // (No blow lands on the imp in this demo: its body box is laid flat, with
    // no height span of its own, and keeps the one its entry in the table of
    // boxes last held, none behind the thrown stalker's; so the tour strikes
    // at nothing.)
    {846, 914, kDown},
    {846, 914, kRight},
    {922, 923, kButton2},
    {972, 1040, kUp},
    {972, 1066, kRight},
    {1074, 1075, kButton2},
    {1124, 1174, kDown},
    {1124, 1190, kRight},
};

// Angles of the arc special (1,024 to a turn; the sine table has 1,280
// entries, the cosine being the sine a quarter turn on) and its radius.
// The arc swings round a centre level with where it starts (the start angle
// is a quarter turn), down through the lowest point, half a turn, and up
// again: the figure sinks by the radius below the height it started from.
// Started at a jump's top (182 units up), a radius of 176 leaves its feet
// above the floor it jumped from at the lowest point.
// The second character plays the demo (the demo's character row).
constexpr uint32_t kCharacter = 1;
constexpr uint16_t kArcStart = 0x100, kArcEnd = 0x2C0, kArcRadius = 176;

}  // namespace

void plant_moves(rom_builder& rom) {
    for (uint32_t f = 0; f < kStreamWords; ++f) {
        uint32_t bits = 0;
        for (const span& s : kMoves)
            if (f >= s.from && f < s.to) bits |= s.bits;
        rom.put32(kSecondDemoStream + 4 * f, bits, "second demo input stream");
    }
    // Every character grabs and throws the same way (its grab animation is
    // planted with the figures): strength 16, costing 4 energy (the second in
    // the moves demo, the first in the other runs of play; the third and
    // fourth as anyone playing the set picks them).
    for (uint32_t c = 0; c < 4; ++c) {
        rom.put16(rom::throw_strength + 2 * c, 16, "throw strengths");
        rom.put8(rom::throw_cost + c, 4, "throw energy costs");
    }
    // The jump attack and the second character's air special cost 2 and 6.
    rom.put8(rom::jump_attack_cost + kCharacter, 2, "jump attack energy cost: second character");
    rom.put8(rom::air_special_cost + kCharacter, 6, "air special energy cost: second character");
    // The second character's air special is the arc (state 35); it launches
    // no object.
    rom.put8(rom::top_state + kCharacter, 35, "state of button 1 at the top of a jump: second character");
    rom.put16(rom::arc_start, kArcStart, "arc special: start angle");
    rom.put16(rom::arc_end, kArcEnd, "arc special: end angle");
    rom.put16(rom::arc_radius, kArcRadius, "arc special: radius");
    rom.put32(rom::arc_object + 4 * kCharacter, 0,
              "arc special: launched routine of the second character (none)");
    // Sine in 1.14 fixed point, a turn of 1,024 steps. The one table serves
    // the arc special here and the path scripts' waves and directions of the
    // pickups' area (pickups.cpp), which plants no table of its own.
    for (uint32_t i = 0; i < 1280; ++i)
        rom.put16(
            rom::wave_table + 2 * i,
            static_cast<uint16_t>(static_cast<int16_t>(std::lround(16384.0 * std::sin(i * M_PI / 512.0)))),
            "sine table: the arc special's angles and the path scripts' waves");
}

}  // namespace synthetic
