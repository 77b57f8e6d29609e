/*
 * Tests the prop routines reached through the dispatcher at sub_0815E2, where each prop's type
 * byte picks its routine, animation, knock animation, energy, score and hit sound from per-type
 * tables. The fixture plants six types: types 0 to 2 point at entry routines and types 3 to 5 at
 * continuation routines. prop() spawns a prop, hit() marks it struck the way an attack would, and
 * pass() advances frames. Each test then reads the object record back. The death tests check that
 * states, table values or routines outside what the dispatcher handles end the run with exit code
 * 3.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/actors/tables.h"
#include "game/continuations.h"
#include "tests/game/dressing_fixture.h"

namespace {

constexpr uint32_t kTypeBytes = 0x0C0000;  // a data byte per prop type
constexpr uint32_t kScript = 0x0C1000;     // every type's animation: 4 frames, then stop
constexpr uint32_t kKnockScript = 0x0C2000;

class Props : public DressingTest {
protected:
    void SetUp() override {
        DressingTest::SetUp();
        // Faking sub_088134 lets tests count its calls, so a frame that registers hit boxes can be
        // told from one that does not.
        fake(sub_088134 /* register boxes */);
        // The routine table is indexed by type: types 0 and 2 share sub_0815F6, type 1 has
        // sub_081732, and types 3 to 5 have one continuation each.
        const uint32_t routines[] = {entry::sub_0815F6,          entry::sub_081732,
                                     entry::sub_0815F6,          continuation::controller_prop,
                                     continuation::guarded_prop, continuation::plain_prop};
        // Per-type values are offset by the type, so every expectation identifies the type: for
        // example, type 1 gives energy 101, score 501 and hit sound 0x91.
        for (uint32_t t = 0; t < 6; ++t) {
            plant8(kTypeBytes + t, static_cast<uint8_t>(t));
            plant32(rom::prop_routines + 4 * t, routines[t]);
            plant32(rom::prop_animations + 4 * t, kScript);
            plant32(rom::prop_knock_animations + 4 * t, kKnockScript);
            plant16(rom::prop_energy + 2 * t, static_cast<uint16_t>(100 + t));
            plant16(rom::prop_scores + 2 * t, static_cast<uint16_t>(500 + t));
            plant8(rom::prop_hit_sounds + t, static_cast<uint8_t>(0x90 + t));
        }
        plant_script(kScript, 4);
        plant_script(kKnockScript, 2, true);
        // Some tests write this actor's flags, and the prop reads them through last_attacker to
        // choose its knock direction and facing.
        attacker_ = actor(1);
    }

    // The prop is still in state 0 here and only sets itself up on the next pass; x and y default
    // to 400.
    uint32_t prop(uint8_t type, int16_t x = 400, int16_t y = 400) {
        const uint32_t p = spawn(entry::sub_0815E2 /* dispatcher */, sub_088C67);
        orb_write32(p + object_record::data_pointer, kTypeBytes + type);
        orb_write16(p + object_record::world_x, static_cast<uint16_t>(x));
        orb_write16(p + object_record::world_y, static_cast<uint16_t>(y));
        return p;
    }
    // The flags are ORed into the existing word so alive and mirror bits survive; the last
    // attacker is stored as the low 16 bits of the actor's address.
    void hit(uint32_t p, bool defeat = false) {
        uint16_t f = ram16(p) | 1u << object_flag::hit;
        if (defeat) f |= 1u << object_flag::defeated;
        orb_write16(p, f);
        orb_write16(p + object_record::last_attacker, static_cast<uint16_t>(attacker_));
    }
    static uint8_t state(uint32_t p) { return ram8(p + object_record::state); }

    uint32_t attacker_ = 0;
};

// On its first pass a prop enters state 1 alive, with its type's energy, score and frame table,
// but is not drawn. Types 0 and 1 also call the companion routine sub_077B88, while type 2 does
// not.
TEST_F(Props, SetUpByTypeWithACompanionExceptForType2) {
    for (uint8_t type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        // Calls accumulate across loop iterations, so only the difference from this count belongs
        // to the current type.
        const int companions = calls(sub_077B88 /* companion */);
        const uint32_t p = prop(type);
        pass();
        EXPECT_EQ(ram8(p + object_record::type), type);
        EXPECT_EQ(state(p), 1);
        EXPECT_TRUE(flag(p, object_flag::alive));
        EXPECT_EQ(ram16(p + object_record::energy), 100 + type);
        EXPECT_EQ(ram16(p + object_record::score_value), 500 + type);
        EXPECT_EQ(ram32(p + object_record::frame_table), kScript + 1);
        EXPECT_FALSE(shown(p));  // the set-up frame is not drawn
        EXPECT_EQ(calls(sub_077B88 /* companion */) - companions, type == 2 ? 0 : 1);
    }
}

TEST_F(Props, AHitFlashesTenFramesWithoutHitBoxes) {
    const uint32_t p = prop(0);
    // The set-up frame registers no boxes; the second frame registers them once.
    pass(2);
    EXPECT_EQ(calls(sub_088134 /* register boxes */), 1);
    hit(p);
    std::string boxes;
    for (int i = 0; i < 12; ++i) {
        const int before = calls(sub_088134 /* register boxes */);
        pass();
        boxes += calls(sub_088134 /* register boxes */) > before ? '#' : '.';
        if (i == 0) {
            EXPECT_EQ(sounds(var::sound_ring_a), std::vector<uint8_t>{0x90});
            EXPECT_FALSE(flag(p, object_flag::hit));
        }
    }
    // The hit frame starts a ten-frame flash with no boxes registered; on the eleventh frame the
    // boxes return, and the prop is still shown afterwards.
    EXPECT_EQ(boxes, "..........##");
    EXPECT_TRUE(shown(p));
}

// A hit together with a defeat still plays the type's hit sound (0x90 + type). The prop enters
// state 2 with the defeated flag consumed, and its flash timer is set to 10 without being counted
// down in that frame.
TEST_F(Props, HitAndDefeatInOneFrameSoundAndEnterTheDefeat) {
    for (uint8_t type : {0, 1}) {
        SCOPED_TRACE(type);
        const uint32_t p = prop(type);
        pass(2);
        hit(p, true);
        pass();
        ASSERT_GE(sounds(var::sound_ring_a).size(), 1u);
        EXPECT_EQ(sounds(var::sound_ring_a).back(), 0x90 + type);
        EXPECT_EQ(state(p), 2);
        EXPECT_FALSE(flag(p, object_flag::defeated));
        EXPECT_EQ(ram8(p + prop_record::flash_timer), 10);  // not counted in the defeat frame
    }
}

TEST_F(Props, BreakablePropPlaysOutWaitsBlinksAndGoes) {
    const uint32_t p = prop(0);
    pass(2);
    hit(p, true);
    pass();
    std::string shown_frames;
    int frames = 0;
    // The break comes before the frame counter increments, so the frame that removes the prop from
    // the ring is not counted.
    while (on_ring(p)) {
        pass();
        if (!on_ring(p)) break;
        ++frames;
        // Visibility is recorded only in state 5, the blink.
        if (state(p) == 5) shown_frames += shown(p) ? '#' : '.';
        ASSERT_LT(frames, 200);
    }
    EXPECT_FALSE(flag(p, object_flag::alive));
    // Animation frames 1..3 left and the stop (4 frames incl. the one that
    // starts the wait), 29 more of waiting, the blink's 31: gone on the 32nd.
    EXPECT_EQ(shown_frames.size(), 31u);
    // The blink starts shown and alternates, so 31 frames hold 16 shown ones.
    EXPECT_EQ(std::count(shown_frames.begin(), shown_frames.end(), '#'), 16);
    EXPECT_EQ(shown_frames.substr(0, 4), "#.#.");
    EXPECT_EQ(frames, 3 + 29 + 31);
}

// A mirrored attacker (0x41) sends the prop at +10 and keeps its animation; an unmirrored one
// (0x01) sends it at -10 with the knock animation. After one flight frame the prop is in state 3,
// x is 400 plus the velocity, and the height is 24.
TEST_F(Props, KnockedAwayPropFliesTheWayItsAttackerFaces) {
    const struct {
        bool mirrored;
        int8_t velocity;
        uint32_t frame_table;
    } cases[] = {{true, 10, kScript + 1}, {false, -10, kKnockScript + 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mirrored);
        orb_write16(attacker_, k.mirrored ? 0x41 : 0x01);
        const uint32_t p = prop(1);
        pass(2);
        hit(p, true);
        pass(2);
        EXPECT_EQ(state(p), 3);
        EXPECT_EQ(static_cast<int8_t>(ram8(p + object_record::velocity_x)), k.velocity);
        EXPECT_EQ(ram32(p + object_record::frame_table), k.frame_table);
        EXPECT_EQ(s16(p + object_record::world_x), 400 + k.velocity);
        EXPECT_EQ(s16(p + object_record::height), 24);
    }
}

// Launched at 25 and falling 1 a frame; each landing bounces 5 lower (down to
// 0 and below) with sound 151, until screen X (0 + 2.5 a frame) passes 383.
TEST_F(Props, KnockedAwayPropBouncesLowerUntilItLeavesTheScreen) {
    orb_write16(attacker_, 0x41);
    // The prop starts at x 0 and flies right, because the attacker is mirrored.
    const uint32_t p = prop(1, 0);
    pass(2);
    hit(p, true);
    pass();
    const auto queued = sounds(var::sound_ring_a).size();
    std::vector<int> bounces;
    int frames = 0;
    while (state(p) == 2 || state(p) == 3) {
        const int8_t before = static_cast<int8_t>(ram8(p + prop_record::bounce_speed));
        pass();
        const int8_t after = static_cast<int8_t>(ram8(p + prop_record::bounce_speed));
        // The first frame is skipped because the launch itself changes bounce_speed; each later
        // change marks a landing.
        if (frames++ > 0 && after != before) bounces.push_back(after);
        ASSERT_LT(frames, 500);
    }
    ASSERT_GE(bounces.size(), 6u);
    EXPECT_EQ(std::vector<int>(bounces.begin(), bounces.begin() + 6),
              (std::vector<int>{20, 15, 10, 5, 0, -5}));
    EXPECT_EQ(sounds(var::sound_ring_a).size() - queued, bounces.size());
    ASSERT_GE(sounds(var::sound_ring_a).size(), 1u);
    EXPECT_EQ(sounds(var::sound_ring_a).back(), 151);
    // The prop leaves in state 4 with alive cleared once screen x reaches 384. It stays on the
    // ring for one more pass.
    EXPECT_GE(s16(p + object_record::screen_x), 384);
    EXPECT_EQ(state(p), 4);
    EXPECT_FALSE(flag(p, object_flag::alive));
    EXPECT_TRUE(on_ring(p));
    pass();
    EXPECT_FALSE(on_ring(p));
}

// With area_change set, the next pass removes a set-up prop of type 0 or 1. The flag is cleared
// afterwards so the next type sets up normally.
TEST_F(Props, TheAreaChangeGuardRemovesTranslatedProps) {
    for (uint8_t type : {0, 1}) {
        const uint32_t p = prop(type);
        pass(2);
        set_game_flag(game_flag::area_change, true);
        pass();
        EXPECT_FALSE(on_ring(p));
        set_game_flag(game_flag::area_change, false);
    }
}

// The facing subroutine of the untranslated types' routines, which only those
// routines call: an unmirrored last attacker turns the prop to mirror, a
// mirrored one leaves it as it was; no other flag changes.
TEST_F(Props, AnUnmirroredAttackerTurnsThePropAway) {
    const struct {
        uint16_t attacker_flags, prop_flags, after;
    } cases[] = {
        {0x01, 0x0001, 0x0041}, {0x01, 0x0041, 0x0041}, {0x41, 0x0001, 0x0001}, {0x41, 0x0041, 0x0041}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.attacker_flags);
        SCOPED_TRACE(k.prop_flags);
        orb_write16(attacker_, k.attacker_flags);
        const uint32_t p = prop(3);
        orb_write16(p, k.prop_flags);
        orb_write16(p + object_record::last_attacker, static_cast<uint16_t>(attacker_));
        // Register 20 carries the object to the subroutine, and the test checks it is left
        // unchanged.
        cpu.reg[20] = p;
        ASSERT_TRUE(run(sub_081A33));
        EXPECT_EQ(ram16(p), k.after);
        EXPECT_EQ(cpu.reg[20], p);
        orb_write16(p, 0);  // out of the following cases' way
        orb_write32(p + object_record::routine, kIdle);
    }
}

TEST_F(Props, UntranslatedTypesRunOnlyTheirFirstFrame) {
    // Types 3 to 5 consult the area controller's state on their first frame: a type 3 prop stays
    // at controller state 4 and is removed at 5, and types 4 and 5 stay at 9. A prop that stays is
    // in state 1 with its energy set, and its routine comes from the type table.
    const uint32_t controller = actor(1, sub_088C77);
    orb_write32(var::area_controller, controller);
    const struct {
        uint8_t type;
        uint8_t controller_state;
        bool stays;
    } cases[] = {{3, 4, true}, {3, 5, false}, {4, 9, true}, {5, 9, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        orb_write8(controller + object_record::state, k.controller_state);
        const uint32_t p = prop(k.type);
        pass();
        EXPECT_EQ(on_ring(p), k.stays);
        if (k.stays) {
            EXPECT_EQ(state(p), 1);
            EXPECT_EQ(ram16(p + object_record::energy), 100 + k.type);
            EXPECT_EQ(ram32(p + object_record::routine), ram32(rom::prop_routines + 4 * k.type));
            orb_write16(p, 0);  // out of the following cases' way
            orb_write32(p + object_record::routine, kIdle);
        }
    }
}

using PropsDeath = Props;

// The type 3 prop survives its first frame, but its second runs code at 081654, which ends the run
// with exit code 3.
TEST_F(PropsDeath, AnUntranslatedTypeEndsTheRunOnItsSecondFrame) {
    const uint32_t controller = actor(1, sub_088C77);
    orb_write32(var::area_controller, controller);
    prop(3);
    pass();
    EXPECT_EXIT(pass(), ::testing::ExitedWithCode(3), "No translated code starts at 081654");
}

TEST_F(PropsDeath, ATableValueOutsideTheFiveEndsTheRun) {
    // A routine entry that is none of the five planted ones makes the dispatcher's jump end the
    // run.
    plant32(rom::prop_routines + 4 * 5, 0x123456);
    prop(5);
    EXPECT_EXIT(pass(), ::testing::ExitedWithCode(3), "Jump from 0815F2 to 123456 has no translated target");
}

// State 6 for type 0 and state 5 for type 1 fall outside the state tables of their routines, so
// each ends the run.
TEST_F(PropsDeath, StatesOutsideTheTablesEndTheRun) {
    const struct {
        uint8_t type, state;
        const char* message;
    } cases[] = {{0, 6, "Jump from 081601 to 081616 has no translated target"},
                 {1, 5, "Jump from 08173D to 08174F has no translated target"}};
    for (const auto& k : cases) {
        const uint32_t p = prop(k.type);
        pass();
        orb_write8(p + object_record::state, k.state);
        EXPECT_EXIT(pass(), ::testing::ExitedWithCode(3), k.message);
        // Objects are reset, kIdle is faked again and a fresh attacker is made, so the next case
        // starts as SetUp left things.
        init_objects();
        fake(kIdle);
        attacker_ = actor(1);
    }
}

}  // namespace
