// Every move of play from both sides, on the synthetic ROM set in stage 1
// area 1: each of the four characters joins and walks left from standing,
// the first skeleton (the stalker) following it to its stand beside the
// player; then, one move after another, a strike, a jump kick and an air
// special with the skeleton in front, behind and overlapping the player,
// a press of button 1 with the skeleton inside the player's front, grabs
// let go from the right and from the left, at the floor's middle and at its
// top edge, walks that bring the skeleton up to the player from in front on
// either side of it and from behind on either side, and one right at it
// where it stands (it walks on ahead), a grab and a throw, and
// last the character's ground special facing right, which ends the run (its
// object has no translated code). Short runs of their own make each
// character's ground special facing left, the skeleton in front of it on
// its left, and the first character's facing right (its run, held to the
// checkpoint table, ends before a special). The figure rules
// (tests/support/figure_depth.h) read every frame.
//
// No control script can press button 2 or put the skeleton where a move
// needs it, so the run stands in for both: before each move it places the
// player and the skeleton (pokes of their world places and of the player's
// facing), at the floor's top edge the imp as well, out of the move's way at
// the end of its line behind the player, and forces a jump or a special with
// the player's state byte, as the moves run does. From there the game plays
// on its own: a skeleton placed behind or inside the player walks round
// through it, without stopping, to its stand 35 to 39 pixels right of it.
// The grab takes a skeleton whose middle stands 10 to 34 pixels ahead of the
// player's: the grabs press button 1 as the walking skeleton comes into that
// window, walking through the player to its stand in front of it (the player
// facing right) or walking up to it (the player facing left, the skeleton on
// its left). That window reaches further than the player's arms: a skeleton
// taken more than 21 pixels ahead on the right, or 25 on the left, is held
// off before the player's hands (the figure rules' Held finds it), so the
// run's grabs take it nearer.
//
// A thrown skeleton stays held (the throw does not let it go, and its held
// state does not end the hold): the throw comes last but for the special.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/engine/object.h"
#include "game/engine/states.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "tests/support/figure_depth.h"
#include "tests/support/whole_run.h"
#include "tests/whole/reach_runs.h"

namespace {

namespace ob = object_record;

constexpr uint32_t kPlayer = var::player_records;
constexpr uint32_t kState = kPlayer + ob::state, kFlags = kPlayer + ob::flags, kX = kPlayer + ob::world_x,
                   kY = kPlayer + ob::world_y, kCharacter = kPlayer + player_record::character,
                   kHeld = kPlayer + player_record::held_object;
// The stalker: the 128-byte object the area's spawn list gives it.
constexpr uint32_t kSkeleton = whole_run::kPool128.object(121);
constexpr uint32_t kSkeletonX = kSkeleton + ob::world_x, kSkeletonY = kSkeleton + ob::world_y,
                   kSkeletonEnergy = kSkeleton + ob::energy;
// The imp (the pacer): the 128-byte object before the stalker's. It paces
// its line on the floor's top edge, from 16 to 304 pixels across, at 1
// pixel a frame, without regard to the figures on it.
constexpr uint32_t kImp = whole_run::kPool128.object(120);
constexpr uint32_t kImpX = kImp + ob::world_x;
constexpr int kImpLeftEnd = 16, kImpRightEnd = 304;

// Where the moves are played, in pixels: 160 across, room on either side
// for a walk left, a jump's drift left and the second character's arc
// before the screen's edge stops the player, on the start line, and on the
// floor's top edge (320 units below the playfield camera).
constexpr int kMoveX = 160, kMiddleY = 150, kTopY = 80;
// Where a jump or an air special that carries the player right starts, and
// a walk right: the camera follows a player who comes further right than
// about 160 pixels on the screen, and a walk carries it 2 pixels a frame.
constexpr int kRightwardX = 100, kWalkRightX = 80;
// The second character's arc facing left swings it about 85 pixels right.
constexpr int kArcRightwardX = 60;
// The walk left from standing; the moves start after it, 60 frames apart
// (a walk's steps and 70 more after a walk; 100 after an air special: the
// second character's arc lasts longer; 80 after a grab, which holds 36
// frames, and 40 more where button 1 waits for the skeleton to walk into
// the grab's reach).
constexpr uint64_t kWalk = 700, kWalkFrames = 20, kFirstMove = 800;
// Where the skeleton stands beside the player, in pixels right of it: its
// stand is 37 pixels right of the player, and its 2-pixel steps stop it
// from 35 to 39 pixels off, as they bring it from the left or the right.
constexpr int kStandFrom = 35, kStandTo = 39;
// The grab takes a skeleton whose middle stands this far ahead of the
// player's, in pixels: side by side, never inside the player's figure.
constexpr int kGrabFrom = 10, kGrabTo = 34;

std::string poke8(uint64_t frame, uint32_t address, uint8_t value) {
    char line[48];
    std::snprintf(line, sizeof line, "%llu poke %06X %02X\n", static_cast<unsigned long long>(frame), address,
                  value);
    return line;
}
std::string poke16(uint64_t frame, uint32_t address, uint16_t value) {
    return poke8(frame, address, uint8_t(value)) + poke8(frame, address + 1, uint8_t(value >> 8));
}
std::string at(uint64_t frame, const std::string& what) { return std::to_string(frame) + " " + what + "\n"; }

enum class move_kind { walk, strike, jump_kick, air_special, grab_let_go, grab_throw, special };
const char* kind_name(move_kind k) {
    switch (k) {
    case move_kind::walk: return "walk";
    case move_kind::strike: return "strike";
    case move_kind::jump_kick: return "jump kick";
    case move_kind::air_special: return "air special";
    case move_kind::grab_let_go: return "grab let go";
    case move_kind::grab_throw: return "grab and throw";
    case move_kind::special: return "special";
    }
    return "";
}

// One move: the player placed at (x, y) facing right or left, the
// skeleton `dx` pixels right of it on its line (for a jump, as the kick
// starts), and whether a blow of the player's must land on it. A walk holds
// the direction the player faces for `held` frames; a strike or a grab
// presses button 1 `press` frames after the placing.
struct move {
    move_kind kind;
    int dx;
    bool right;
    int y;
    bool lands;
    const char* where;  // in words: where the skeleton stands
    uint64_t frame = 0;
    uint64_t held = 0;
    uint64_t press = 1;
    int x = kMoveX;  // where the player is placed, in pixels across
};

// Frames from one move to the next: a walk lasts its steps and the
// skeleton's walk back to its stand after them.
uint64_t length_of(const move& m) {
    const bool waits = m.press > 1;
    switch (m.kind) {
    case move_kind::walk: return m.held + 70;
    case move_kind::air_special: return 100;
    case move_kind::grab_let_go:
    case move_kind::grab_throw: return waits ? 120 : 80;
    default: return 60;
    }
}

// A skeleton placed `dx` pixels right of the player walks 2 pixels a frame
// towards its stand; the grab's probe looks 3 frames after button 1 is
// pressed (the attack's first frame). The press that has the probe find
// the skeleton walking from `dx` at `at` pixels right of the player.
constexpr uint64_t press_for(int dx, int at) { return uint64_t((at - dx) / 2 - 2); }

// Where a run throws the skeleton: nowhere, or at the top edge from the
// right or from the left.
enum class throws { none, right, left };

// The moves of a character's run, in order; with `special` the run ends
// with it. What each blow must do is what a player sees: a strike's fist
// and a kick's leg reach ahead of the player only, the punch to skeletons
// whose middle stands up to 44 pixels ahead, the air attacks' kick up to 40
// once the player has come down to the skeleton's body; the skeleton walks
// on to its stand all the while (2 pixels a frame, as fast as the player).
std::vector<move> moves_of(uint8_t character, throws t, bool special) {
    // The second character's air special swings it back in an arc, away
    // from the way it faces, and down.
    const bool arc = character == 1;
    using k = move_kind;
    std::vector<move> v = {
        {k::strike, 36, true, kMiddleY, true, "in front, where it stands"},
        {k::strike, -16, true, kMiddleY, false, "overlapping, its middle behind"},
        {k::strike, 36, false, kMiddleY, false, "behind, where it stands"},
        {k::strike, -42, false, kMiddleY, true, "in front, on the left"},
        // A jump attack carries the player on as fast as the skeleton walks:
        // one in front where it stands stays in the kick's reach, one behind
        // stays behind. (One kicked close in front, as it walks past the
        // player's front, reels under the player coming down onto it: the
        // set leaves that scene out, the landing rule fails it.) So with the
        // air special; the arc swings the player back from the skeleton in
        // front, which follows to its stand, where the kick meets it as the
        // player comes down; it swings the player back over one overlapping
        // its back, which comes out in front of it; and towards one behind
        // it, which, keeping to its stand, stays behind it (12 pixels off as
        // it swings up again).
        {k::jump_kick, 36, true, kMiddleY, true, "in front, where it stands"},
        {k::jump_kick, -8, true, kMiddleY, false, "overlapping, behind"},
        {k::jump_kick, 36, false, kMiddleY, false, "behind"},
        {k::air_special, 36, true, kMiddleY, true, "in front, where it stands"},
        {k::air_special, -8, true, kMiddleY, arc, "overlapping, behind"},
        {k::air_special, 36, false, kMiddleY, false, "behind"},
        // Button 1 with the skeleton inside the player's front, its middle
        // 2 pixels ahead (8 as the grab's probe looks): too near for the
        // grab. The punch lands as the skeleton, walking on to its stand,
        // comes out of the player, 16 pixels ahead. On the left, it walks on
        // through the player to its stand on the right: the punch finds it
        // behind, and nothing lands.
        {k::strike, 2, true, kMiddleY, true, "inside the player's front, on the right"},
        {k::strike, -4, false, kMiddleY, false, "inside the player's front, on the left"},
        // Grabs, the skeleton placed in the grab's reach, and walking into
        // it: from behind a player facing right, through the player towards
        // its stand, taken 12 pixels ahead; on the left of a player facing
        // left, walking up to it, taken 24 pixels ahead. (The grab reaches
        // further, to 34 pixels, than the arms: one taken beyond 21 pixels
        // ahead on the right or 25 on the left is held off before the
        // player's hands, which the figure rules' Held finds.)
        {k::grab_let_go, 14, true, kMiddleY, false, "on the right"},
        {k::grab_let_go, -20, false, kMiddleY, false, "on the left"},
        {k::grab_let_go, -40, true, kMiddleY, false, "walking through the player from behind", 0, 0,
         press_for(-40, 12)},
        {k::grab_let_go, -70, false, kMiddleY, false, "walking up on the left", 0, 0, press_for(-70, -24)},
        {k::strike, 36, true, kTopY, true, "in front, at the top edge"},
        {k::strike, -16, true, kTopY, false, "overlapping, its middle behind, at the top edge"},
        {k::strike, -42, false, kTopY, true, "in front, on the left, at the top edge"},
        // Walks: the skeleton comes up to the player from in front on its
        // left and right, and catches up from behind on its right and on its
        // left (through the player, without stopping), and stops at its
        // stand. A walk right at it where it stands beside the player brings
        // the player no nearer: it walks on ahead, as fast as the player.
        {k::walk, -60, false, kMiddleY, false, "left, at the skeleton in front on the left", 0, 30},
        {k::walk, 60, false, kMiddleY, false, "left, away from the skeleton behind on the right", 0, 30},
        {k::walk, 36, true, kMiddleY, false, "right, at the skeleton where it stands", 0, 40},
        {k::walk, 60, true, kMiddleY, false, "right, at the skeleton in front on the right", 0, 10},
        {k::walk, -60, true, kMiddleY, false, "right, away from the skeleton behind on the left", 0, 30},
    };
    // The throw: a grab of the skeleton walking into reach, from behind a
    // player facing right (taken 20 pixels ahead) or up to one facing left
    // (taken 14 pixels ahead). The playfield has not scrolled on: a
    // skeleton placed more than 160 pixels left of the player would stand
    // off the screen's left edge, from where the stalker comes on twice as
    // fast.
    if (t == throws::right)
        v.push_back({k::grab_throw, -40, true, kTopY, false, "walking through from behind, at the top edge",
                     0, 0, press_for(-40, 20)});
    if (t == throws::left)
        v.push_back({k::grab_throw, -50, false, kTopY, false, "walking up on the left, at the top edge", 0, 0,
                     press_for(-50, -14)});
    // The special strikes in its sixth frame: the skeleton, placed against
    // the player, has walked 10 pixels on by then. A thrown
    // skeleton, held still where it is placed, is struck by nothing: it is
    // placed beside the player, where the skeleton stands, not inside it.
    if (special) {
        const bool thrown = t != throws::none;
        v.push_back(
            {k::special, thrown ? 36 : 4, true, kMiddleY, !thrown, thrown ? "in front, held" : "in front"});
    }
    uint64_t f = kFirstMove;
    for (move& m : v) {
        m.frame = f;
        f += length_of(m);
        // A move that carries the player right starts further left, so that
        // it ends short of where the camera follows it: the camera never
        // moves on, and every move starts where the screen leaves it room.
        const bool drifts_right =
            (m.kind == k::jump_kick && m.right) || (m.kind == k::air_special && m.right != arc);
        if (drifts_right) m.x = m.kind == k::air_special && arc ? kArcRightwardX : kRightwardX;
        if (m.kind == k::walk && m.right) m.x = kWalkRightX;
    }
    return v;
}

// The control script: the join, the character (its byte, written before
// play starts), the walk right from standing, then the moves.
std::string script_of(uint8_t character, const std::vector<move>& moves) {
    std::string s = "60 press coin1\n+30 press button1 2\n150 press button1\n" +
                    poke8(300, kCharacter, character) + at(kWalk, "hold left1") +
                    at(kWalk + kWalkFrames, "release left1");
    for (const move& m : moves) {
        const uint64_t f = m.frame;
        const bool jump = m.kind == move_kind::jump_kick || m.kind == move_kind::air_special;
        s += poke16(f, kX, uint16_t(4 * m.x)) + poke16(f, kY, uint16_t(4 * m.y)) +
             poke8(f, kFlags, m.right ? 0x61 : 0x21) +
             poke16(f, kSkeletonX, uint16_t(4 * (m.x + (jump ? 36 : m.dx)))) +
             poke16(f, kSkeletonY, uint16_t(4 * m.y));
        // At the top edge, on the imp's line, the imp is placed at the end
        // of its line behind the player, away from where the skeleton comes
        // to stand or is held: left alone it would walk through the player
        // or stand in the skeleton while the move is judged.
        if (m.y == kTopY) s += poke16(f, kImpX, uint16_t(4 * (m.right ? kImpLeftEnd : kImpRightEnd)));
        switch (m.kind) {
        case move_kind::walk:
            {
                const char* way = m.right ? "right1" : "left1";
                s +=
                    at(f + 1, std::string("hold ") + way) + at(f + 1 + m.held, std::string("release ") + way);
                break;
            }
        case move_kind::strike:
        case move_kind::grab_let_go: s += at(f + m.press, "press button1 2"); break;
        case move_kind::grab_throw:
            s += at(f + m.press, "press button1 2") + at(f + m.press + 16, "press button1 2");
            break;
        case move_kind::jump_kick:
        case move_kind::air_special:
            {
                // Button 1 while rising kicks; at the top of the jump, the
                // air special. The skeleton is placed as the kick starts.
                const uint64_t press = f + 1 + (m.kind == move_kind::jump_kick ? 5 : 17);
                s += poke8(f + 1, kState, player_state::jump) + at(press, "press button1");
                if (m.dx != 36) s += poke16(press + 3, kSkeletonX, uint16_t(4 * (m.x + m.dx)));
                break;
            }
        case move_kind::special: s += poke8(f + 1, kState, player_state::special); break;
        }
    }
    return s;
}

struct character_run {
    const char* name;
    uint8_t character;
    throws t;
    bool special;
    std::vector<move> moves() const { return moves_of(character, t, special); }
    uint64_t frames() const {
        const auto m = moves();
        return m.back().frame + (special ? 40 : 80);
    }
};
// The first character's run is held to the checkpoint table: it ends before
// a special, which would end the run; a short run of its own makes its
// special. The others end with theirs: the third's after its throw, on the
// skeleton left held; the second and fourth throw nothing, and their
// specials land.
const character_run kRed{"sides_red", 0, throws::right, false}, kBlue{"sides_blue", 1, throws::none, true},
    kGreen{"sides_green", 2, throws::left, true}, kGold{"sides_gold", 3, throws::none, true};
const character_run kRuns[] = {kRed, kBlue, kGreen, kGold};

// The short runs that make a ground special alone, after the walk from
// standing: red's facing right (its table run ends before one), and every
// character's facing left, the skeleton in front of it on its left, so that
// the special's pose, its strike and its burst are seen mirrored. Placed 42
// pixels off, walking on towards its stand on the player's right, the
// skeleton comes 10 pixels nearer by the strike, its middle 32 pixels
// ahead: in the punch's reach, in front; struck, it stands stunned until
// the special's object ends the run. None is held to a checkpoint table: a
// special ends its run.
struct special_run {
    const char* name;
    uint8_t character;
    bool right;
    std::vector<move> moves() const {
        std::vector<move> v = {
            right ? move{move_kind::special, 4, true, kMiddleY, true, "in front"}
                  : move{move_kind::special, -42, false, kMiddleY, true, "in front, on the left"}};
        v[0].frame = kFirstMove;
        return v;
    }
};
const special_run kSpecialRuns[] = {{"sides_red_special", 0, true},
                                    {"sides_red_special_left", 0, false},
                                    {"sides_blue_special_left", 1, false},
                                    {"sides_green_special_left", 2, false},
                                    {"sides_gold_special_left", 3, false}};

constexpr uint64_t kWalkAfter = 30;
// The frames pictured from each move's start: every one, to the next
// move's start (a jump to well after its landing, a throw to the thrown
// skeleton's fall).
uint64_t pictured(const move& m) { return length_of(m) - 1; }
// Pictures: every frame of every move and of the walk from standing, where
// the skeleton walks ahead of the player.
whole_run::options options_of(uint8_t character, const std::vector<move>& moves, uint64_t frames, int slices,
                              bool table) {
    const std::string s = script_of(character, moves);
    whole_run::options o = table ? whole_run::table_run_options(s, frames, 300, slices, 240)
                                 : whole_run::run_options(s, frames, 300, slices, 240);
    figure_depth::watch_figures(o);
    o.watch.push_back({kCharacter, 1});
    if (slices == 1) {
        for (uint64_t f = kWalk; f <= kWalk + kWalkFrames + kWalkAfter; ++f) o.pictures.push_back(f);
        for (const move& m : moves)
            for (uint64_t f = m.frame + 1; f <= m.frame + pictured(m) && f < frames; ++f)
                o.pictures.push_back(f);
    }
    return o;
}
whole_run::options run_options(const character_run& r, int slices = 1) {
    return options_of(r.character, r.moves(), r.frames(), slices, !r.special);
}
whole_run::options special_options(const special_run& r) {
    const auto m = r.moves();
    return options_of(r.character, m, m.back().frame + 40, 1, false);
}

const whole_reach::listed kRedReach(kRed.name, [] { return run_options(kRed); });
const whole_reach::listed kBlueReach(kBlue.name, [] { return run_options(kBlue); });
const whole_reach::listed kGreenReach(kGreen.name, [] { return run_options(kGreen); });
const whole_reach::listed kGoldReach(kGold.name, [] { return run_options(kGold); });

// The suite's runs, made at once as its first test starts: each
// character's, the red table run's two other slicings and the specials'.
void make_sides_runs() {
    static const bool made = [] {
        std::vector<std::pair<std::string, whole_run::options>> runs;
        for (const character_run& r : kRuns) runs.push_back({r.name, run_options(r)});
        runs.push_back({std::string(kRed.name) + "_7", run_options(kRed, 7)});
        runs.push_back({std::string(kRed.name) + "_1000", run_options(kRed, 1000)});
        for (const special_run& r : kSpecialRuns) runs.push_back({r.name, special_options(r)});
        whole_run::make_at_once(IRONBELL_PROBE_EXE, runs);
        return true;
    }();
    (void)made;
}

const whole_run::outcome& run_of(const character_run& r) {
    make_sides_runs();
    return whole_run::run_once(IRONBELL_PROBE_EXE, r.name, run_options(r));
}
const whole_run::outcome& run_of(const special_run& r) {
    make_sides_runs();
    return whole_run::run_once(IRONBELL_PROBE_EXE, r.name, special_options(r));
}

// A run that ends with a ground special ends as that special's object
// comes: status 3 and the runtime's line naming the character's object.
void expect_ended(const whole_run::outcome& out, const std::string& name, bool special) {
    if (special) {
        EXPECT_EQ(out.status, 3) << name << ": the special's object ends the run\n" << out.err;
        EXPECT_NE(out.err.find("No translated code starts at"), std::string::npos) << name << ": " << out.err;
    } else {
        EXPECT_EQ(out.status, 0) << name << ": " << out.err;
    }
}

// The stretches the figure rules judge: those the pictures show (each
// picture shows the list of two frames before), the walk and every move to
// its end, but for the frames in which the run places the figures (a
// figure moved by a poke shows in the next pictures where neither frame's
// list has it), and for the last frames of a run a special ends: what they
// list is never drawn.
figure_depth::figure_rules rules_for(const whole_run::outcome& out, const std::vector<move>& moves) {
    uint64_t last = 0;
    for (const auto& c : out.changes) last = std::max(last, c.frame);
    figure_depth::figure_rules rules;
    rules.judged = {{kWalk, kWalk + kWalkFrames + kWalkAfter - 2}};
    for (size_t i = 0; i < moves.size(); ++i) {
        const move& m = moves[i];
        const uint64_t to =
            std::min(m.frame + pictured(m) - 2, i + 1 < moves.size() ? moves[i + 1].frame - 1 : last - 2);
        // A jump's skeleton placed anew as the kick starts (script_of) is
        // put there by the script, not walked: those frames are skipped too.
        const bool jump = m.kind == move_kind::jump_kick || m.kind == move_kind::air_special;
        if (jump && m.dx != 36) {
            const uint64_t placed = m.frame + 1 + (m.kind == move_kind::jump_kick ? 5 : 17) + 3;
            rules.judged.push_back({m.frame + 4, placed - 1});
            if (placed + 4 <= to) rules.judged.push_back({placed + 4, to});
        } else {
            rules.judged.push_back({m.frame + 4, to});
        }
    }
    rules.must_strike = true;
    return rules;
}

TEST(SidesRun, EveryMoveFromEitherSideHoldsTheFigureRules) {
    for (const character_run& r : kRuns) {
        const auto& out = run_of(r);
        expect_ended(out, r.name, r.special);
        EXPECT_EQ(out.value_at(kCharacter, kFirstMove), r.character) << r.name;
        EXPECT_EQ(figure_depth::figures_hold(out, rules_for(out, r.moves())), "") << r.name;
    }
    for (const special_run& r : kSpecialRuns) {
        const auto& out = run_of(r);
        expect_ended(out, r.name, true);
        EXPECT_EQ(out.value_at(kCharacter, kFirstMove), r.character) << r.name;
        EXPECT_EQ(figure_depth::figures_hold(out, rules_for(out, r.moves())), "") << r.name;
    }
}

// The frames from `from` to `to` (both included) in which the skeleton's
// energy fell: the blows that landed on it.
std::vector<uint64_t> blows_on_the_skeleton(const whole_run::outcome& out, uint64_t from, uint64_t to) {
    std::vector<uint64_t> v;
    for (const auto& c : out.changes_in(kSkeletonEnergy, from, to))
        if (int16_t(c.value) < int16_t(out.value_at(kSkeletonEnergy, c.frame - 1))) v.push_back(c.frame);
    return v;
}

// Each blow lands where the move reaches the skeleton on the side the
// player faces, and nowhere else: a strike or a kick at a skeleton in
// front lands (once), one at a skeleton behind the player lands nothing;
// a skeleton placed overlapping the player's back or inside its front
// walks on through it and is struck only once it stands in front. A grab
// takes no energy.
TEST(SidesRun, BlowsLandOnlyOnTheSideThePlayerFaces) {
    auto judge = [](const whole_run::outcome& out, const std::string& name, const std::vector<move>& moves) {
        for (size_t i = 0; i < moves.size(); ++i) {
            const move& m = moves[i];
            if (m.kind == move_kind::grab_throw) continue;
            const uint64_t to = i + 1 < moves.size() ? moves[i + 1].frame - 1 : m.frame + 40;
            const auto blows = blows_on_the_skeleton(out, m.frame, to);
            std::string at;
            for (uint64_t f : blows) {
                const int dx = (int16_t(out.value_at(kSkeletonX, f)) - int16_t(out.value_at(kX, f))) / 4;
                const bool right = (out.value_at(kFlags, f) >> object_flag::mirror_x) & 1;
                at += " " + std::to_string(f) + " (" + std::to_string(dx) + " px)";
                EXPECT_TRUE(right ? dx >= 0 : dx <= 0)
                    << name << ", " << kind_name(m.kind) << " " << m.where << ": the blow at " << f
                    << " lands behind the player, its middle " << dx << " px off";
            }
            EXPECT_EQ(!blows.empty(), m.lands) << name << ", " << kind_name(m.kind) << " at " << m.frame
                                               << ", the skeleton " << m.where << ": blows at" << at;
        }
    };
    for (const character_run& r : kRuns) judge(run_of(r), r.name, r.moves());
    for (const special_run& r : kSpecialRuns) judge(run_of(r), r.name, r.moves());
}

// A grab takes the skeleton side by side with the player, in front of it,
// from the right and from the left, placed there or walking into reach:
// its middle 10 to 34 pixels from the player's on the side the player
// faces, and there it stays while held; let go, it walks on; thrown, the
// throw lands on it.
TEST(SidesRun, GrabsHoldTheSkeletonSideBySideFromEitherSide) {
    for (const character_run& r : kRuns) {
        const auto& out = run_of(r);
        for (const move& m : r.moves()) {
            if (m.kind != move_kind::grab_let_go && m.kind != move_kind::grab_throw) continue;
            const std::string what = std::string(r.name) + ", " + kind_name(m.kind) + " " + m.where;
            const uint64_t grab = out.first_frame(kState, player_state::grab_hold, m.frame);
            ASSERT_GT(grab, 0u) << what;
            EXPECT_LT(grab, m.frame + m.press + 8) << what;
            EXPECT_EQ(out.value_at(kHeld, grab), kSkeleton) << what;
            for (uint64_t f = grab; f < grab + 30; ++f) {
                const int dx = (int16_t(out.value_at(kSkeletonX, f)) - int16_t(out.value_at(kX, f))) / 4;
                EXPECT_GE(m.right ? dx : -dx, kGrabFrom) << what << ", frame " << f;
                EXPECT_LE(m.right ? dx : -dx, kGrabTo) << what << ", frame " << f;
            }
            const auto blows = blows_on_the_skeleton(out, grab, grab + 56);
            EXPECT_EQ(blows.size(), m.kind == move_kind::grab_throw ? 1u : 0u) << what;
        }
    }
}

// The figure rules' Held finds a skeleton held out of the player's reach:
// the first character's grab of the skeleton walking through it, with the
// held skeleton shown 44 pixels further off in what the run watched (56
// pixels ahead, its body 12 pixels beyond the grab's reaching fist), fails
// under the heading of the holds out of reach.
TEST(SidesRun, TheHoldRuleFindsASkeletonHeldOutOfReach) {
    const auto& run = run_of(kRed);
    const auto moves = kRed.moves();
    const auto m = std::find_if(moves.begin(), moves.end(), [](const move& x) {
        return x.kind == move_kind::grab_let_go && x.right && x.press > 1;
    });
    ASSERT_NE(m, moves.end());
    const uint64_t grab = run.first_frame(kState, player_state::grab_hold, m->frame);
    ASSERT_GT(grab, 0u);
    uint64_t end = grab;
    while (end < grab + 100 && run.value_at(kState, end) >= player_state::grab_hold &&
           run.value_at(kState, end) <= player_state::grab_end)
        ++end;
    ASSERT_GT(end, grab + 20) << "the hold";
    // The watched fields and the pictures of the hold, judged alone.
    whole_run::outcome out;
    out.status = run.status;
    out.changes = run.changes;
    out.pictures.insert(run.pictures.lower_bound(grab + 2), run.pictures.upper_bound(end + 1));
    figure_depth::figure_rules rules;
    rules.judged = {{grab, end - 1}};
    constexpr const char* kHeading = "holds of an enemy out of its player's reach";
    EXPECT_EQ(figure_depth::figures_hold(out, rules).find(kHeading), std::string::npos);
    const uint32_t x = kSkeleton + ob::screen_x;
    constexpr uint16_t kFurther = 44;
    const uint64_t before = out.value_at(x, grab), after = out.value_at(x, end);
    for (auto& c : out.changes)
        if (c.address == x && c.frame >= grab && c.frame < end) c.value = uint16_t(c.value + kFurther);
    out.changes.push_back({grab, x, uint16_t(before + kFurther)});
    out.changes.push_back({end, x, after});
    std::stable_sort(out.changes.begin(), out.changes.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    const std::string verdict = figure_depth::figures_hold(out, rules);
    EXPECT_NE(verdict.find(kHeading), std::string::npos) << verdict;
}

// Button 1 grabs only a skeleton side by side in front of the player: a
// press at one where it stands beside the player (in front or behind),
// overlapping its back, inside its front, or further off in front on the
// left, never takes it, from either side.
TEST(SidesRun, ButtonOneGrabsNoSkeletonOutOfReach) {
    for (const character_run& r : kRuns) {
        const auto& out = run_of(r);
        const auto moves = r.moves();
        for (size_t i = 0; i < moves.size(); ++i) {
            const move& m = moves[i];
            if (m.kind != move_kind::strike) continue;
            const uint64_t to = i + 1 < moves.size() ? moves[i + 1].frame - 1 : m.frame + 40;
            const uint64_t grab = out.first_frame(kState, player_state::grab_hold, m.frame);
            EXPECT_TRUE(grab == 0 || grab > to)
                << r.name << ", strike " << m.where << ": grabbed in frame " << grab << ", its middle "
                << (int16_t(out.value_at(kSkeletonX, grab)) - int16_t(out.value_at(kX, grab))) / 4
                << " px off";
        }
    }
}

// An enemy that walks up stops beside the player: after every walk and
// strike the skeleton walks back to its stand, 35 to 39 pixels right of the
// player, on its line, and stands there; never in the player's figure. One
// that comes through the player (from behind on its left, or placed inside
// it) walks on every frame while its middle is within 12 pixels of the
// player's: it does not stop, even for a frame, inside the player.
TEST(SidesRun, TheSkeletonStopsBesideThePlayer) {
    const auto& out = run_of(kRed);
    int inside = 0;
    for (const move& m : kRed.moves()) {
        if (m.kind != move_kind::strike && m.kind != move_kind::walk) continue;
        const uint64_t end = m.frame + length_of(m) - 1;
        const int dx = (int16_t(out.value_at(kSkeletonX, end)) - int16_t(out.value_at(kX, end))) / 4;
        EXPECT_GE(dx, kStandFrom) << kind_name(m.kind) << " " << m.where << ": frame " << end;
        EXPECT_LE(dx, kStandTo) << kind_name(m.kind) << " " << m.where << ": frame " << end;
        EXPECT_EQ(out.value_at(kSkeletonY, end), out.value_at(kY, end)) << "frame " << end;
        for (uint64_t f = m.frame + 2; f <= end; ++f) {
            const int off = (int16_t(out.value_at(kSkeletonX, f)) - int16_t(out.value_at(kX, f))) / 4;
            if (off <= -12 || off >= 12) continue;
            ++inside;
            EXPECT_NE(out.value_at(kSkeletonX, f), out.value_at(kSkeletonX, f - 1))
                << kind_name(m.kind) << " " << m.where << ": the skeleton stops " << off
                << " px from the player's middle in frame " << f;
        }
    }
    EXPECT_GE(inside, 20) << "frames in which the skeleton walked through the player";
}

// At the floor's top edge the moves are played on the imp's line, the imp
// placed at the end of its line behind the player as each starts: in none
// of their judged frames does its body (16 pixels either side of its
// middle) meet the player's (8) or the skeleton's (12), wherever the imp
// walks meanwhile.
TEST(SidesRun, TheImpKeepsOutOfTheMovesAtTheTopEdge) {
    constexpr int kImpHalf = 16, kPlayerHalf = 8, kSkeletonHalf = 12;
    for (const character_run& r : kRuns) {
        const auto& out = run_of(r);
        const auto moves = r.moves();
        int judged = 0;
        for (size_t i = 0; i < moves.size(); ++i) {
            const move& m = moves[i];
            if (m.y != kTopY) continue;
            const uint64_t to =
                std::min(m.frame + pictured(m), i + 1 < moves.size() ? moves[i + 1].frame : r.frames()) - 1;
            for (uint64_t f = m.frame + 4; f <= to; ++f, ++judged) {
                const int imp = int16_t(out.value_at(kImpX, f)) / 4,
                          player = int16_t(out.value_at(kX, f)) / 4,
                          skeleton = int16_t(out.value_at(kSkeletonX, f)) / 4;
                if (std::abs(imp - player) >= kImpHalf + kPlayerHalf &&
                    std::abs(imp - skeleton) >= kImpHalf + kSkeletonHalf)
                    continue;
                ADD_FAILURE() << r.name << ", " << kind_name(m.kind) << " " << m.where << ": from frame " << f
                              << " the imp at " << imp << " px meets the player at " << player
                              << " px or the skeleton at " << skeleton << " px";
                break;
            }
        }
        EXPECT_GT(judged, 0) << r.name;
    }
}

// Every walk moves the player along the floor, 2 pixels a frame the
// direction is held, from either side: none strides on the spot against
// the screen's edge.
TEST(SidesRun, EveryWalkWalks) {
    for (const character_run& r : kRuns) {
        const auto& out = run_of(r);
        for (const move& m : r.moves()) {
            if (m.kind != move_kind::walk) continue;
            const uint64_t from = m.frame + 2, to = m.frame + 1 + m.held;
            const int walked = (int16_t(out.value_at(kX, to)) - int16_t(out.value_at(kX, from))) / 4;
            EXPECT_GE(m.right ? walked : -walked, 2 * int(m.held) - 8)
                << r.name << ", walk " << m.where << " from frame " << from << " to " << to;
        }
    }
}

// Checkpoints of the first character's run recorded once with one time
// slice; the runs with 7 and 1,000 slices per stretch must match them.
constexpr const char* kExpected = R"(
300 F164DCECCE1872BD 7B6EEAB1B34DE0F9 F2CF57598D90818C 8D2CD4E346983F5B B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 F7D8F77A1F530890 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 D8911E98580A378A 93465C964A3129A6 B2FC4EAB2E2E7A04 B93A0C83CE3B6325 CB595B25BDE3CEE9 B93A0C83CE3B6325 B93A0C83CE3B6325 4273550353632FDF
600 4A01CBAE6D66365D 549F120CCB51C0BE BC950F6354AB190B DB038F19D7FAF875 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 027F4CF443E26279 B93A0C83CE3B6325 B93A0C83CE3B6325 586DCFA07B328F17 62180EFF5A3EAC5A CB45A01F306CB244 337261AE5413ADE2 B93A0C83CE3B6325 9520A2D90E48E29C B93A0C83CE3B6325 B93A0C83CE3B6325 CA89B2189E6A07FC
900 E9EF430EB3492945 B2CC41ABAFD683C3 8428A145BA5A02A7 DB038F19D7FAF875 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 5D9235B6625479CE B93A0C83CE3B6325 B93A0C83CE3B6325 ED6736B4DBCA1834 F3213071A2AA67C4 4097F2490333A595 E11AD5111B6F8A05 B93A0C83CE3B6325 82C9CF2DD571B3FF B93A0C83CE3B6325 B93A0C83CE3B6325 DB7BA0974CCB3A02
1200 6DFBFD362438FA2D F115A0AE60596F5D EBF76CEC9D3A01BA DB038F19D7FAF875 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 D086BF01C778C06A B93A0C83CE3B6325 B93A0C83CE3B6325 EAF624B4F5BBE7D5 9FD7DE98D42B3749 5D666836BE5C2A7E 8A1E0A4A27D47EE7 B93A0C83CE3B6325 1CEE4BE19FE66967 B93A0C83CE3B6325 B93A0C83CE3B6325 524E859BEB3E4FDD
1500 9EEFE87D19A04BA5 A285033952E0DB35 CCECA0BC2A16E15F DB038F19D7FAF875 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 FF4F84752288DDB4 B93A0C83CE3B6325 B93A0C83CE3B6325 0590F05420B7D933 951407A69FB91FA1 3FF10EA80209128C E0ED887C59E1708C B93A0C83CE3B6325 E67773E0908E15BB B93A0C83CE3B6325 B93A0C83CE3B6325 747C7D2B43670414
1800 5E4F9E2ADFC75F0D A3A6C187B3EF2385 3B5184AAD2742829 DB038F19D7FAF875 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 880550C9AAA43A16 B93A0C83CE3B6325 B93A0C83CE3B6325 6551CF266E4A54EC C73B8BE448D0A48F 16BBBBE91EBA23B8 25E07CA6B9E5AEF0 B93A0C83CE3B6325 82C9CF2DD571B3FF B93A0C83CE3B6325 B93A0C83CE3B6325 9C5F7014294B20FF
2100 BAD489778B754C4D 28C6DACFF13D7A56 57B21CF8E2B39C90 DB038F19D7FAF875 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 1AE0EDA713F52337 B93A0C83CE3B6325 B93A0C83CE3B6325 71EBAFF5B8FDCCE3 3D2BCD0780A529C3 805D0963AAA66F06 A87F4F5B244EB321 B93A0C83CE3B6325 F07C8FDA634747A6 B93A0C83CE3B6325 B93A0C83CE3B6325 FB6A7EE59E2C86BC
2400 CE382EE9CC53671D 6357286785F887A6 28CE4FCCC33E0C95 DB038F19D7FAF875 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 1D9440EDF49AD9B6 B93A0C83CE3B6325 B93A0C83CE3B6325 8ADE9E2989316147 82CBFB8D3BCA257D C7216FD96653AFA8 CC8C7DA53C54E47B B93A0C83CE3B6325 0379803E5E114F44 B93A0C83CE3B6325 B93A0C83CE3B6325 E27A2DEA156DA4DD
2700 1F3D1F147C5E675D 190C53A11EAFF23B AC1C54B7BB7FD9B1 DB038F19D7FAF875 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 EC29C02936BE23D5 B93A0C83CE3B6325 B93A0C83CE3B6325 FDC7CAEFB24CE7E8 C80AC31388D714FB C7216FD96653AFA8 C67E30DF0308B33B B93A0C83CE3B6325 9A5FF04348E9E64B B93A0C83CE3B6325 B93A0C83CE3B6325 9C9C45DC1EDB8791
)";

// What the run's pop-in check must find: the cut to the stage, and the
// floor's layer judged.
constexpr whole_run::scenery kScenery{.cuts = 1, .layers = whole_run::kNbg0};

TEST(SidesRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    EXPECT_EQ(whole_run::slicing_mismatches(kExpected, kScenery, run_of(kRed),
                                            [&](int slices) {
                                                return whole_run::run_once(
                                                    IRONBELL_PROBE_EXE,
                                                    std::string(kRed.name) + "_" + std::to_string(slices),
                                                    run_options(kRed, slices));
                                            }),
              "");
}

}  // namespace
