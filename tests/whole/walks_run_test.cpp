// Walking in play on the synthetic ROM set, once for each of the four
// characters: a join, then the walks a player makes between actions, in a
// row, the same inputs for every character:
//
// - up from standing, into the imp's line, where its fireball knocks the
//   figure back (a hurt reaction); right held through the reaction's end,
//   then down pressed anew, out of the imp's line;
// - left from standing, a strike with left still held through its end, then
//   left pressed anew;
// - a jump (forced with the character's state byte: no control script can
//   press button 2) steered right, right held through the landing, then
//   right pressed anew;
// - down, then left, from standing.
//
// The game starts the walking stride only for a direction pressed while the
// figure stands: a walk pressed anew strides from its first steps, and a
// direction held on from an action walks the figure on in the action's last
// picture (the README says so). The ground special is not among the
// actions: in this port it ends the run (run_endings_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/engine/object.h"
#include "game/engine/states.h"
#include "game/flow/tables.h"
#include "game/flow/vars.h"
#include "tests/support/figure_depth.h"
#include "tests/support/synthetic_rom.h"
#include "tests/support/whole_run.h"

namespace {

namespace ob = object_record;

// Slot 0's player record, the fields the walks change.
constexpr uint32_t kState = var::player_records + ob::state, kX = var::player_records + ob::world_x,
                   kY = var::player_records + ob::world_y, kAnimation = var::player_records + ob::frame_table,
                   kCharacter = var::player_records + player_record::character;

// The controller runs from this frame (the appearance's blink is over), and
// the run ends here.
constexpr uint64_t kPlay = 446, kFrames = 900;

// One walk of the script: the frame its direction is first held, the frame
// it is let go, and the action it follows, if any (the controller state the
// action enters first: 0 for a walk from standing).
struct walk {
    const char* name;
    uint64_t held, released;
    uint8_t action;
    bool anew;  // pressed while the figure stands, none held the frame before
};
const walk kWalks[] = {
    {"up from standing", 400, 422, 0, true},
    {"right held through a hurt reaction", 515, 545, player_state::hurt, false},
    {"down pressed anew after a hurt reaction", 549, 569, 0, true},
    {"left from standing, held through a strike", 600, 650, player_state::attack, false},
    {"left pressed anew after a strike", 660, 680, 0, true},
    {"right held through a landing", 700, 770, player_state::landing, false},
    {"right pressed anew after a landing", 780, 800, 0, true},
    {"down from standing", 820, 830, 0, true},
    {"left from standing", 840, 855, 0, true},
};

std::string script(uint8_t character) {
    char poke[64];
    std::snprintf(poke, sizeof poke, "300 poke %06X %02X\n", kCharacter, character);
    return std::string("60 press coin1\n+30 press button1 2\n150 press button1\n") + poke +
           "400 hold up1\n422 release up1\n"
           // The imp's fireball strikes at 504.
           "515 hold right1\n545 release right1\n549 press down1 20\n"
           "600 hold left1\n602 press button1\n650 release left1\n660 press left1 20\n"
           // The jump: the jump state forced, right held from its start.
           "700 hold right1\n700 poke 20A002 04\n770 release right1\n780 press right1 20\n"
           "820 press down1 10\n840 press left1 15\n";
}

whole_run::options walks_options(uint8_t character) {
    whole_run::options o = whole_run::run_options(script(character), kFrames, 300, 1, 120);
    // Every picture of play.
    for (uint64_t f = kPlay; f <= kFrames; ++f) o.pictures.push_back(f);
    figure_depth::watch_figures(o);
    o.watch.push_back({kAnimation, 4});
    o.watch.push_back({kCharacter, 1});
    return o;
}

const whole_run::outcome& walks_run(uint8_t character) {
    return whole_run::run_once(IRONBELL_PROBE_EXE, "walks_" + std::to_string(character),
                               walks_options(character));
}

// The frame table of the character's walking animation, as a player record
// holds it while the animation runs: the script the set plants, past its
// first byte (the frames' duration).
uint32_t walking_animation(uint8_t character) {
    return synthetic::synthetic_set().program32(rom::walking_anim + 4u * character) + 1;
}

bool standing(uint64_t state) {
    return state == player_state::standing || state == player_state::standing_weak;
}

// How far the figure moved along the floor from `from` to `to`, in pixels.
int moved(const whole_run::outcome& out, uint64_t from, uint64_t to) {
    int px = 0;
    for (uint64_t f = from + 1; f <= to; ++f)
        px += std::max(std::abs(int16_t(out.value_at(kX, f)) - int16_t(out.value_at(kX, f - 1))),
                       std::abs(int16_t(out.value_at(kY, f)) - int16_t(out.value_at(kY, f - 1))));
    return px / 4;
}

// The run ended cleanly with every picture, as the character.
bool ran(const whole_run::outcome& out, uint8_t character) {
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.pictures.size(), kFrames - kPlay + 1);
    EXPECT_EQ(out.value_at(kCharacter, kPlay), character);
    return out.status == 0 && out.pictures.size() == kFrames - kPlay + 1;
}

// Calls `check` with each character's run, as the character, once the run
// has ended cleanly with every picture.
template <class Check>
void each_character(Check check) {
    for (uint8_t c = 0; c < 4; ++c) {
        SCOPED_TRACE("character " + std::to_string(c));
        const auto& out = walks_run(c);
        if (ran(out, c)) check(out, c);
    }
}

// Every walk pressed while the figure stands strides: the walking animation
// starts within 3 frames of the press (the input reaches the controller a
// frame after it is sampled) and runs while the figure walks at least 16
// pixels; every action the script means comes first.
TEST(WalksRun, EveryWalkPressedWhileStandingStrides) {
    each_character([](const whole_run::outcome& out, uint8_t c) {
        const uint32_t walking = walking_animation(c);
        for (const walk& w : kWalks) {
            SCOPED_TRACE(w.name);
            if (w.action) {
                const uint64_t action = out.first_frame(kState, w.action, w.held - 15);
                EXPECT_GT(action, 0u);
                EXPECT_LT(action, w.released) << "the action comes while the direction is held";
            }
            if (!w.anew) continue;
            EXPECT_TRUE(standing(out.value_at(kState, w.held))) << "the figure stands as the walk is pressed";
            const uint64_t start = out.first_frame(kAnimation, walking, w.held);
            ASSERT_GT(start, 0u);
            EXPECT_LE(start, w.held + 3);
            const uint64_t end = w.released + 2;
            for (uint64_t f = start; f < end; ++f)
                ASSERT_EQ(out.value_at(kAnimation, f), walking) << "frame " << f;
            EXPECT_GE(moved(out, start, end), 16);
        }
    });
}

// A direction held on from an action through its end walks the figure on in
// the action's last picture, without a stride, until it is let go: the
// game's own rule, which a player meets and the README names. The figure
// moves at least 24 pixels with no walking animation from the frame it
// stands to the frame the direction is let go.
TEST(WalksRun, ADirectionHeldThroughAnActionsEndWalksOnWithoutAStride) {
    each_character([](const whole_run::outcome& out, uint8_t c) {
        const uint32_t walking = walking_animation(c);
        for (const walk& w : kWalks) {
            if (w.anew) continue;
            SCOPED_TRACE(w.name);
            const uint64_t action = out.first_frame(kState, w.action, w.held - 15);
            ASSERT_GT(action, 0u);
            uint64_t stands = action;
            while (stands < w.released && !standing(out.value_at(kState, stands))) ++stands;
            ASSERT_LT(stands, w.released) << "the figure stands again before the direction is let go";
            for (uint64_t f = stands; f <= w.released; ++f)
                EXPECT_NE(out.value_at(kAnimation, f), walking) << "frame " << f;
            EXPECT_GE(moved(out, stands, w.released), 24);
        }
    });
}

// Every frame of play: the figures show once, on the floor, blows land where
// the figures meet, and no figure glides but where the game's own rule walks
// a player on from an action (figure_depth::figures_hold).
TEST(WalksRun, FiguresHoldInEveryFrameOfTheWalks) {
    each_character([](const whole_run::outcome& out, uint8_t) {
        figure_depth::figure_rules rules;
        rules.judged = {{kPlay, kFrames}};
        EXPECT_EQ(figure_depth::figures_hold(out, rules), "");
    });
}

}  // namespace
