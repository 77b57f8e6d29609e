/*
 * Drives the attack objects a player launches through the translated routines, one game frame per
 * run, and checks their states, positions, lengths, pool bookkeeping and box tests. AttackObjects
 * plants an owner record, and launch adds a pooled object whose type picks its routine from a ROM
 * table of 32-bit entries. Each test points register 20 at the object and runs either the common
 * entry sub_077D19 or one sub-step, then reads guest RAM back. AttackKinds records every call of
 * the three box tests, with its arguments and its order, and can set the object's 0x400 bit to act
 * as a touch. A run that reaches untranslated code is expected to exit with code 3 and a one-line
 * message naming the jump and the frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board/machine.h"
#include "game/continuations.h"
#include "game/engine/states.h"
#include "game/engine/vars.h"
#include "game/flow/tables.h"
#include "game/flow/vars.h"
#include "game/routines.h"
#include "runtime/guest.h"
#include "tests/support/game_harness.h"

namespace {

namespace pr = player_record;
namespace ob = object_record;
namespace ar = attack_record;

// Owner and attack-object fields are 16 bits wide, so objects store only the low half of this
// address; every comparison with an owner field truncates it the same way.
constexpr uint32_t kOwner = 0x20A200;  // slot 2
// Indexes the per-character ROM entries the tests plant, such as placed_offsets at 4 bytes per
// character and the one-byte strength tables.
constexpr uint32_t kCharacter = 1;

// An owner in play at (2000, 3000) facing right, character 1, and its
// launched object taken from the 128-byte pool with type `type`; the type
// table names the routine for that type. Drawing, animation and the box
// tests are stand-ins.
class AttackObjects : public GameRoutineTest {
protected:
    // The object pools are set up before any record is written, so each launch in a test draws
    // from the same starting pools.
    void SetUp() override {
        GameRoutineTest::SetUp();
        init_objects();
        // The owner's record starts empty; what it holds is planted below.
        for (uint32_t i = 0; i < 256; ++i) orb_write8(kOwner + i, 0);
        // 0x41 is what the tests treat as an owner in play facing increasing x.
        // AimedKindsGoWhenTheirLifeOrTheirOwnerEnds writes 0x40 for an owner out of play, and the
        // projectile test writes 0x01 to face the other way.
        orb_write16(kOwner + ob::flags, 0x41);
        // The owner's owner field names itself, truncated to 16 bits like every link here.
        orb_write16(kOwner + ob::owner, static_cast<uint16_t>(kOwner));
        orb_write8(kOwner + pr::character, kCharacter);
        orb_write16(kOwner + ob::world_x, 2000);
        orb_write16(kOwner + ob::world_y, 3000);
        // fake_all replaces these routines, so a run draws, animates and box-tests nothing.
        // calls() still counts each of them, and the tests use that count as evidence that drawing
        // or testing took place.
        fake_all({sub_061F06 /* anim start */, sub_061FB6 /* anim tick */, sub_062044 /* place */,
                  sub_062094 /* list by height */, sub_0620CD /* list by ground */,
                  sub_08833D /* aimed test */, sub_088171 /* placed test */,
                  sub_0882A0 /* placed word test */});
        // No game bits (not the demo) and both sound rings empty, as
        // start-up leaves them.
        orb_write32(var::game_flags, 0);
        // Both rings are 34 bytes and their write index starts at 0. The sweep tests compare that
        // index before and after a run.
        for (uint32_t i = 0; i < 34; ++i) {
            orb_write8(var::sound_ring_a + i, 0);
            orb_write8(var::sound_ring_b + i, 0);
        }
    }
    // A second launch in one test overwrites the type's table entry and spawns a fresh object, and
    // the owner then points at the newer one. Table entries are 4 bytes apart, so type 5 is read
    // at offset 20.
    uint32_t launch(uint8_t type, uint32_t routine) {
        plant32(rom::attack_type_routines + 4 * type, routine);
        // Each object starts on entry sub_077D19, which dispatches through the type table on its
        // first run.
        const uint32_t o = spawn(entry::sub_077D19, sub_088C67);
        orb_write16(o + ob::owner, static_cast<uint16_t>(kOwner));
        orb_write8(o + ob::type, type);
        // The link runs both ways: the object names its owner, and the owner's attack_object names
        // the object. The owner check in OwnerCheckRemovesTheObjectOnceTheOwnerLetsGo looks at the
        // second of these.
        orb_write16(kOwner + pr::attack_object, static_cast<uint16_t>(o));
        return o;
    }
};

// The first run replaces the object's routine with the type's routine and sets the flying state
// with length 18. The follow-up routine then runs into code at 077F14 that has no translation, and
// the message reports the frame counter that the test set to 7.
TEST_F(AttackObjects, EntryStoresTheTypeRoutineAndItsSecondRunEndsTheRun) {
    const uint32_t o = launch(5, continuation::attack_thrown);
    cpu.reg[20] = o;
    // register 20 holds the object for every run in these tests. Most tests set it again before
    // each run.
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram32(o + ob::routine), continuation::attack_thrown);
    EXPECT_EQ(ram8(o + ob::state), thrown_attack_state::flying);
    EXPECT_EQ(ram8(o + ar::length), 18);
    cpu.frames = 7;
    EXPECT_EXIT(run(sub_088B00), ::testing::ExitedWithCode(3),
                "^No translated code starts at 077F14 \\(frame 7\\)\n$");
}

// Three dispatch failures in a row: an unknown routine address in the type table, then a state the
// projectile routine does not handle, then a state the fragment routine does not handle. Each of
// them ends the process with code 3.
TEST_F(AttackObjects, UnknownTypeRoutineOrStateEndsTheRun) {
    const uint32_t o = launch(6, 0x123456);
    cpu.reg[20] = o;
    EXPECT_EXIT(run(sub_077D19), ::testing::ExitedWithCode(3),
                "^Jump from 077D26 to 123456 has no translated target \\(frame 0\\)\n$");
    // Planting a known routine for type 6 lets dispatch pass, so the next failure comes from state
    // 2 inside the projectile routine.
    plant32(rom::attack_type_routines + 4 * 6, continuation::attack_projectile);
    orb_write8(o + ob::state, 2);
    EXPECT_EXIT(run(sub_077D19), ::testing::ExitedWithCode(3),
                "^Jump from 07836E to 078377 has no translated target \\(frame 0\\)\n$");
    orb_write8(o + ob::state, 3);
    EXPECT_EXIT(run(sub_077E7E), ::testing::ExitedWithCode(3),
                "^Jump from 077E81 to 077E8D has no translated target \\(frame 0\\)\n$");
}

// With the owner facing decreasing x, the step is stored as -32. Each of the next 31 runs moves x
// by -32, so after run 31 x is x0 - 992. Run 32 does not move the object and returns it to the
// 128-byte pool.
TEST_F(AttackObjects, ProjectileFacingLeftStepsBackAndGoesAfter32) {
    orb_write16(kOwner + ob::flags, 0x01);  // facing decreasing x
    const uint32_t o = launch(7, continuation::attack_projectile);
    cpu.reg[20] = o;
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram8(o + ob::state), run_state::running);
    EXPECT_EQ(ram8(o + ob::attack_kind), 3);
    EXPECT_EQ(static_cast<int8_t>(ram8(o + ar::step)), -32);
    // x0 is read after the set-up run has placed the object, so the loop measures only the steps.
    const int16_t x0 = static_cast<int16_t>(ram16(o + ob::world_x));
    const uint16_t free_before = ram16(var::free_stack_128);
    for (int f = 1; f <= 31; ++f) {
        cpu.reg[20] = o;
        ASSERT_TRUE(run(sub_077D19));
        ASSERT_EQ(static_cast<int16_t>(ram16(o + ob::world_x)), x0 - 32 * f) << "frame " << f;
        // Only the projectile is active, so the ring holding exactly one object shows it has not
        // been removed early.
        ASSERT_EQ(ring().size(), 1u);
    }
    cpu.reg[20] = o;
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(static_cast<int16_t>(ram16(o + ob::world_x)), x0 - 32 * 31);
    EXPECT_EQ(ram16(var::active_count), 0);
    EXPECT_EQ(ram16(var::free_stack_128), free_before + 1);
    // The free stack is a count word followed by 16-bit addresses, and the freed object goes into
    // the slot the new count names. For example, a count that rises from 5 to 6 puts the address
    // at byte offset 12.
    EXPECT_EQ(ram16(var::free_stack_128 + 2 * (free_before + 1)), static_cast<uint16_t>(o));
}

// The mark is 1000, so a score of 1200 is 200 gained and does not fire, while 1201 fires. Firing
// moves the state to scored and writes sound 0xF6 at the ring's old write index, which then
// advances by one.
TEST_F(AttackObjects, SweepScoreCheckNeedsMoreThan200) {
    const uint32_t o = launch(4, continuation::attack_sweep);
    orb_write32(o + ar::score_mark, 1000);
    for (uint32_t gained : {200u, 201u}) {
        SCOPED_TRACE(gained);
        orb_write8(o + ob::state, sweep_state::sweeping);
        orb_write32(kOwner + pr::score, 1000 + gained);
        // The write index is read before each run, so the check is relative and the 200 row cannot
        // be confused with the sound the 201 row wrote.
        const uint8_t write = ram8(var::sound_ring_a + sound_ring::write);
        cpu.reg[20] = o;
        // This sub-step is given the owner in register 10 because it runs alone here, without the
        // entry routine that would otherwise prepare it.
        cpu.reg[10] = kOwner;
        ASSERT_TRUE(run(sub_0781EE));
        const bool fired = gained > 200;
        EXPECT_EQ(ram8(o + ob::state), fired ? sweep_state::scored : sweep_state::sweeping);
        EXPECT_EQ(ram8(var::sound_ring_a + sound_ring::write), fired ? write + 1 : write);
        if (fired) {
            EXPECT_EQ(ram8(var::sound_ring_a + sound_ring::slots + write), 0xF6);
        }
    }
}

// Points gained while the sweep waits for the owner's swing count in the
// frame the swing leaves frame 0: that frame already checks the score.
TEST_F(AttackObjects, SweepScoresInTheFrameItStartsSweeping) {
    // Run 1 records the score 500 as the mark. Run 2 sees 701, which is 201 gained, but the
    // owner's frame index is still 0, so the sweep keeps waiting and makes no sound. Run 3, with
    // frame 1, leaves waiting and scores within the same run.
    const uint32_t o = launch(4, continuation::attack_sweep);
    orb_write32(kOwner + pr::score, 500);
    cpu.reg[20] = o;
    ASSERT_TRUE(run(sub_077D19));
    ASSERT_EQ(ram32(o + ar::score_mark), 500u);
    orb_write32(kOwner + pr::score, 701);
    ASSERT_TRUE(run(sub_077D19));  // the owner's frame index still 0
    EXPECT_EQ(ram8(o + ob::state), sweep_state::waiting);
    EXPECT_EQ(ram8(var::sound_ring_a + sound_ring::write), 0) << "no score check while waiting";
    orb_write8(kOwner + ob::frame_index, 1);
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram8(o + ob::state), sweep_state::scored);
    ASSERT_EQ(ram8(var::sound_ring_a + sound_ring::write), 1);
    EXPECT_EQ(ram8(var::sound_ring_a + sound_ring::slots), 0xF6);
}

// Only three 64-byte objects are free, so the beam takes three fragments instead of its full set.
// The ring then holds the beam followed by fragments typed 7, 6 and 5, each set up on the fragment
// routine and owned by the beam.
TEST_F(AttackObjects, BeamTakesTheFragmentsThePoolHas) {
    const uint32_t o = launch(4, continuation::attack_beam);
    orb_write16(var::free_stack_64, 3);
    cpu.reg[20] = o;
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram8(o + ob::state), beam_state::growing);
    EXPECT_NE(ram16(o + ob::flags) & 1, 0);
    const auto objects = ring();
    ASSERT_EQ(objects.size(), 4u);
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t f = objects[k + 1];
        EXPECT_EQ(ram8(f + ob::type), 7 - k);
        EXPECT_EQ(ram8(f + ob::state), fragment_state::setup);
        EXPECT_EQ(ram16(f + ob::owner), static_cast<uint16_t>(o));
        EXPECT_EQ(ram32(f + ob::routine), entry::sub_077E7E);
    }
    // The 64-byte stack ends empty, so every free object was used and the search stopped there.
    EXPECT_EQ(ram16(var::free_stack_64), 0);
}

// The pause counts its timer down once and moves on to the shrinking while
// the count is not yet 0; a count that reaches 0 keeps the pause one frame
// more, and the next count wraps to 255 and ends it.
TEST_F(AttackObjects, BeamGrowsPausesAndShrinksAway) {
    // The beam starts at length 7 in the growing state. Its first run takes it to the pause with
    // timer 4 and runs one aimed box test. The first pause run counts the timer to 3 and moves on
    // to shrinking, and the length stays 8 throughout.
    const uint32_t o = launch(4, continuation::attack_beam);
    orb_write8(o + ob::state, beam_state::growing);
    orb_write8(o + ar::length, 7);
    orb_write16(o + ob::flags, 1);
    const auto frame = [&] {
        cpu.reg[20] = o;
        return run(sub_077D19);
    };
    ASSERT_TRUE(frame());
    EXPECT_EQ(ram8(o + ob::state), beam_state::pause);
    EXPECT_EQ(ram8(o + ar::timer), 4);
    EXPECT_EQ(calls(sub_08833D /* aimed test */), 1);
    ASSERT_TRUE(frame());  // the pause
    EXPECT_EQ(ram8(o + ob::state), beam_state::shrinking);
    EXPECT_EQ(ram8(o + ar::timer), 3);
    EXPECT_EQ(ram8(o + ar::length), 8) << "the whole beam through the pause";
    EXPECT_EQ(calls(sub_08833D /* aimed test */), 2) << "its box is tested in the pause too";

    // Rows give the timer before the run, the timer after it, and the state after it. A timer that
    // reaches 0 keeps the pause for one more run, and from 0 it wraps to 255 and goes on to
    // shrinking. The length is 8 in every row.
    const struct {
        uint8_t timer, timer_after, state_after;
    } pauses[] = {{4, 3, beam_state::shrinking},
                  {2, 1, beam_state::shrinking},
                  {1, 0, beam_state::pause},
                  {0, 255, beam_state::shrinking}};
    for (const auto& p : pauses) {
        SCOPED_TRACE(int(p.timer));
        orb_write8(o + ob::state, beam_state::pause);
        orb_write8(o + ar::timer, p.timer);
        ASSERT_TRUE(frame());
        EXPECT_EQ(ram8(o + ar::timer), p.timer_after);
        EXPECT_EQ(ram8(o + ob::state), p.state_after);
        EXPECT_EQ(ram8(o + ar::length), 8);
    }

    // Shrinking: 7 down to 0 drawn, the ninth frame goes below 0 and removes it.
    const uint16_t free64 = ram16(var::free_stack_64);
    // Each shrinking run lowers the length by one, from 8 down to 0, and the beam stays active
    // throughout.
    for (int length = 7; length >= 0; --length) {
        ASSERT_TRUE(frame());
        ASSERT_EQ(ram8(o + ar::length), length);
        ASSERT_EQ(ram16(var::active_count), 1) << length;
    }
    EXPECT_NE(ram16(o + ob::flags) & 1, 0);
    // The ninth shrinking run goes below 0. It clears flag bit 0, empties the active count and
    // adds one entry to the 64-byte free stack.
    ASSERT_TRUE(frame());
    EXPECT_EQ(ram16(o + ob::flags) & 1, 0);
    EXPECT_EQ(ram16(var::active_count), 0);
    EXPECT_EQ(ram16(var::free_stack_64), free64 + 1);
}

// The beam sits at (1000, 1200) with length 5. Each case gives the beam a step and gives the
// fragment a type. The two type-2 rows land at 980 and 1020, mirror images of each other around
// the beam's x, and only the positive step sets the 0x40 mirror bit. Type 5 stays at 1000 and is
// not listed for drawing.
TEST_F(AttackObjects, FragmentsSpreadAlongTheBeamAndFollowItOut) {
    const uint32_t beam = launch(4, continuation::attack_beam);
    orb_write16(beam + ob::flags, 1);
    orb_write16(beam + ob::world_x, 1000);
    orb_write16(beam + ob::world_y, 1200);
    orb_write8(beam + ar::length, 5);
    const uint32_t f = spawn(entry::sub_077E7E, sub_088C77);
    orb_write16(f + ob::owner, static_cast<uint16_t>(beam));
    // Fields: the beam's signed step, the fragment's type, the expected x, whether 0x40 is set,
    // and whether one draw listing happened in that run.
    const struct {
        int8_t step;
        uint8_t type;
        int16_t x;
        bool mirrored, listed;
    } cases[] = {
        {10, 2, 1000 + 20 - 40, true, true},
        {-10, 2, 1000 - 20 + 40, false, true},
        {10, 5, 1000, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        orb_write8(f + ob::state, fragment_state::following);
        orb_write16(f + ob::flags, 0);
        orb_write8(f + ob::type, c.type);
        orb_write8(beam + ar::step, static_cast<uint8_t>(c.step));
        const int listed = calls(sub_0620CD /* list by ground */);
        cpu.reg[20] = f;
        ASSERT_TRUE(run(sub_077E7E));
        EXPECT_EQ(static_cast<int16_t>(ram16(f + ob::world_x)), c.x);
        EXPECT_EQ(ram16(f + ob::world_y), 1200);
        EXPECT_EQ((ram16(f + ob::flags) & 0x40) != 0, c.mirrored);
        EXPECT_EQ(calls(sub_0620CD /* list by ground */) - listed, c.listed ? 1 : 0);
    }
    // Clearing the beam's flags ends the fragment: its next run removes it from the ring and
    // returns it to the 64-byte stack.
    orb_write16(beam + ob::flags, 0);
    const uint16_t free64 = ram16(var::free_stack_64);
    const size_t before = ring().size();
    cpu.reg[20] = f;
    ASSERT_TRUE(run(sub_077E7E));
    EXPECT_EQ(ring().size(), before - 1);
    EXPECT_EQ(ram16(var::free_stack_64), free64 + 1);
}

// Both facings start from the same words. Length 33 makes this run reach full. The width grows
// from 300 to 312 and the height from 165 to 171. The box is centred on the object (-156 wide 312,
// -85 high 171), and x moves 624 from the base, to the side named by the 0x40 bit.
TEST_F(AttackObjects, WaveGrowsToItsCapsAroundItsBase) {
    for (bool right : {true, false}) {
        SCOPED_TRACE(right);
        const uint32_t o = launch(5, continuation::attack_wave);
        orb_write8(o + ob::state, wave_state::rising);
        orb_write16(o + ob::flags, right ? 0x40 : 0);
        orb_write8(o + ar::length, 33);
        orb_write8(o + ar::timer, 10);
        // The bits above the low 10 (0xFC00 here, 0x0400 for the height) come through the growth
        // unchanged; only the low part is the size.
        orb_write16(o + ar::part_width, 0xFC00 | 300);
        orb_write16(o + ar::part_height, 0x0400 | 165);
        orb_write16(o + ar::base_x, 2000);
        cpu.reg[20] = o;
        ASSERT_TRUE(run(sub_077D19));
        EXPECT_EQ(ram8(o + ob::state), wave_state::full) << "from 36 on";
        EXPECT_EQ(ram16(o + ar::part_width), 0xFC00 | 312);
        EXPECT_EQ(ram16(o + ar::part_height), 0x0400 | 171);
        EXPECT_EQ(static_cast<int16_t>(ram16(o + ar::box)), -156);
        EXPECT_EQ(ram16(o + ar::box + 2), 312);
        EXPECT_EQ(static_cast<int16_t>(ram16(o + ar::box + 4)), -85);
        EXPECT_EQ(ram16(o + ar::box + 6), 171);
        EXPECT_EQ(static_cast<int16_t>(ram16(o + ob::world_x)), right ? 2000 + 624 : 2000 - 624);
    }
}

// The owner's bytes 38 and 187, its state and its flags choose the direction code the routine
// hands back. In every row the object lands 40 beside the owner toward its 0x40 facing, at y 3020
// and height 224, with the object's 0xC0 bits cleared.
TEST_F(AttackObjects, AimTakesTheOwnersDirectionCode) {
    const struct {
        uint8_t b38, b187, owner_state;
        uint16_t owner_flags;
        uint32_t code;
        int16_t x;
    } cases[] = {
        {2, 1, player_state::held_squeezed, 0x01, 114, 2000 - 40},
        {2, 0, player_state::held, 0x41, 2, 2000 + 40},
        {3, 0, player_state::reentry_drop, 0x41, 35, 2000 + 40},
    };
    const uint32_t o = launch(4, continuation::attack_projectile);
    // Raw offsets 104 and 106 of the owner record are set as plain words. The expected y and
    // height depend on them.
    orb_write16(kOwner + 104, 5);
    orb_write16(kOwner + 106, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        orb_write8(kOwner + 38, c.b38);
        orb_write8(kOwner + 187, c.b187);
        orb_write8(kOwner + ob::state, c.owner_state);
        orb_write16(kOwner + ob::flags, c.owner_flags);
        // The object's 0xC0 bits are set before each run to show that the routine clears them
        // rather than inheriting them.
        orb_write16(o + ob::flags, 0xC0);
        cpu.reg[20] = o;
        ASSERT_TRUE(run(sub_078119));
        EXPECT_EQ(r(1), c.code);
        EXPECT_EQ(r(10), kOwner);
        EXPECT_EQ(static_cast<int32_t>(r(0)), c.owner_flags & 0x40 ? 40 : -40);
        EXPECT_EQ(static_cast<int16_t>(ram16(o + ob::world_x)), c.x);
        EXPECT_EQ(ram16(o + ob::world_y), 3020);
        EXPECT_EQ(ram16(o + ob::height), 224);
        EXPECT_EQ(ram16(o + ob::flags) & 0xC0, 0);
    }
}

// The per-character offsets 12 and 7 give a height of 19. Either mirror bit, 0x40 or 0x80, is
// copied into the object and negates the whole x offset, so x is 2000 + 52 without a mirror bit
// and 2000 - 52 with one.
TEST_F(AttackObjects, PlacedKindsNegateTheWholeOffsetWhenMirrored) {
    plant16(rom::placed_offsets + 4 * kCharacter, 12);
    plant16(rom::placed_offsets + 4 * kCharacter + 2, 7);
    orb_write16(kOwner + 104, 3);
    orb_write16(kOwner + 106, 10);
    for (uint16_t mirror : {0x00, 0x40, 0x80}) {
        SCOPED_TRACE(mirror);
        const uint32_t o = launch(4, continuation::attack_sweep);
        orb_write16(kOwner + ob::flags, 0x01 | mirror);
        cpu.reg[20] = o;
        ASSERT_TRUE(run(sub_0784A0));
        EXPECT_EQ(ram8(o + ob::state), sweep_state::waiting);
        EXPECT_EQ(ram8(o + ob::attack_kind), 3);
        EXPECT_EQ(ram8(o + ob::anim_mode), 1);
        EXPECT_EQ(ram16(o + ob::flags) & 0xC0, mirror);
        EXPECT_EQ(static_cast<int16_t>(ram16(o + ob::world_x)), mirror ? 2000 - 52 : 2000 + 52);
        EXPECT_EQ(ram16(o + ob::height), 12 + 7);
    }
}

// While the owner still names the object, the check leaves z at 1 and keeps the object. Once
// attack_object is 0, z becomes 0 and the object goes back to the 128-byte pool.
TEST_F(AttackObjects, OwnerCheckRemovesTheObjectOnceTheOwnerLetsGo) {
    const uint32_t o = launch(4, continuation::attack_sweep);
    const uint16_t free_before = ram16(var::free_stack_128);
    cpu.reg[20] = o;
    ASSERT_TRUE(run(sub_078493));
    EXPECT_EQ(cpu.z, 1);
    EXPECT_EQ(ring().size(), 1u);
    // Only the owner's link is cleared. The object's own owner field still names the owner, so the
    // check goes by the owner's side.
    orb_write16(kOwner + pr::attack_object, 0);
    ASSERT_TRUE(run(sub_078493));
    EXPECT_EQ(cpu.z, 0);
    EXPECT_EQ(ram16(var::active_count), 0);
    EXPECT_EQ(ram16(var::free_stack_128), free_before + 1);
    // The sweep's own run then ends at once, drawing and testing nothing.
    const uint32_t again = launch(4, continuation::attack_sweep);
    orb_write16(kOwner + pr::attack_object, 0);
    cpu.reg[20] = again;
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(calls(sub_088171 /* placed test */), 0);
    EXPECT_EQ(ram16(var::active_count), 0);
}

// A box test stand-in's view: the box data, the strength and the object's y.
struct box_test {
    // box and strength are copied from registers 10 and 16 (its low 16 bits), and y is the tested
    // object's world_y. The defaulted == lets whole vectors of calls be compared at once.
    uint32_t box, strength;
    int16_t y;
    bool operator==(const box_test&) const = default;
};

class AttackKinds : public AttackObjects {
protected:
    void SetUp() override {
        AttackObjects::SetUp();
        // One recording lambda serves all three tests. Capturing test lets test_routines show
        // which routine ran, in call order.
        for (uint32_t test : {entry::sub_08833D /* aimed test */, entry::sub_088171 /* placed test */,
                              entry::sub_0882A0 /* placed word test */})
            fake(test, [this, test] {
                tests.push_back({cpu.reg[10], cpu.reg[16] & 0xFFFF,
                                 static_cast<int16_t>(orb_read16(cpu.reg[20] + ob::world_y))});
                test_routines.push_back(test);
                // The 0x400 bit is the one the aimed kinds treat as a touch, so setting touch
                // makes the next box test count as a hit.
                if (touch) orb_write16(cpu.reg[20] + ob::flags, orb_read16(cpu.reg[20] + ob::flags) | 0x400);
            });
        // These match the strengths expected in the recorded tests: 11 for the aimed kind, 13 for
        // the placed kinds.
        plant8(rom::aimed_strength + kCharacter, 11);
        plant8(rom::placed_strength + kCharacter, 13);
    }
    std::vector<box_test> tests;
    std::vector<uint32_t> test_routines;
    bool touch = false;
};

// Step 10 and offsets (4, 8) put the thrown object at (2004, 3008) on its first run; it faces 0x40
// because the step is not negative. The next run flies to 2014, box-tests once with strength 11,
// and is listed once. After a touch it plays out without drawing. Frame duration 1 still draws,
// and 0 removes it to the 64-byte stack.
TEST_F(AttackKinds, ThrownFliesTouchesAndPlaysOut) {
    plant8(rom::thrown_attack_steps, 10);
    plant16(rom::thrown_attack_offsets, 4);
    plant16(rom::thrown_attack_offsets + 2, 8);
    const uint32_t o = launch(5, continuation::attack_thrown);
    cpu.reg[20] = o;
    // The first run only places the object, so no box test is recorded yet; the expectation at 403
    // holds exactly one.
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram16(o + ob::world_x), 2004);
    EXPECT_EQ(ram16(o + ob::world_y), 3008);
    EXPECT_EQ(ram16(o + ob::flags) & 0x40, 0x40) << "a non-negative step";
    EXPECT_EQ(ram8(o + ar::length), 18);
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram16(o + ob::world_x), 2014);
    EXPECT_EQ(tests, (std::vector<box_test>{{rom::thrown_attack_box, 11, 3008}}));
    EXPECT_EQ(calls(sub_0620CD /* list by ground */), 1);
    touch = true;
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram8(o + ob::state), thrown_attack_state::playing_out);
    EXPECT_EQ(calls(sub_0620CD /* list by ground */), 1) << "not drawn in the frame it touched";
    orb_write8(o + ob::frame_duration, 1);
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(calls(sub_0620CD /* list by ground */), 2);
    orb_write8(o + ob::frame_duration, 0);
    const uint16_t free64 = ram16(var::free_stack_64);
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram16(var::active_count), 0);
    EXPECT_EQ(ram16(var::free_stack_64), free64 + 1);
}

// For each aimed kind the length falls by one per run. The object goes when the length reaches 0
// (1 becomes 0), when the owner's flags lose bit 0, or, for the shot kind only, once it has been
// touched. A length of 2 becomes 1 and the object stays.
TEST_F(AttackKinds, AimedKindsGoWhenTheirLifeOrTheirOwnerEnds) {
    const struct {
        const char* name;
        uint32_t routine;
        uint8_t length;
        bool owner_in_play, touched, removed;
    } cases[] = {
        {"thrown, life left", continuation::attack_thrown, 2, true, false, false},
        {"thrown, life over", continuation::attack_thrown, 1, true, false, true},
        {"thrown, owner out", continuation::attack_thrown, 5, false, false, true},
        {"shot, life left", continuation::attack_shot, 2, true, false, false},
        {"shot, after a touch", continuation::attack_shot, 5, true, true, true},
        {"shot, owner out", continuation::attack_shot, 5, false, false, true},
        {"carried, life left", continuation::attack_carried, 2, true, false, false},
        {"carried, life over", continuation::attack_carried, 1, true, false, true},
        {"carried, owner out", continuation::attack_carried, 5, false, false, true},
    };
    // init_objects restores the pools for every case, so each case starts with an active count of
    // 0 before launch.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        init_objects();
        const uint32_t o = launch(5, c.routine);
        orb_write8(o + ob::state, run_state::running);  // the thrown kind's flying too
        orb_write8(o + ar::length, c.length);
        orb_write16(o + ob::flags, c.touched ? 0x400 : 0);
        orb_write16(kOwner + ob::flags, c.owner_in_play ? 0x41 : 0x40);
        cpu.reg[20] = o;
        ASSERT_TRUE(run(sub_077D19));
        EXPECT_EQ(ram16(var::active_count), c.removed ? 0 : 1);
        // The length still counts down on the run that removes the object.
        EXPECT_EQ(ram8(o + ar::length), c.length - 1);
    }
}

// Two box tests are recorded per owner frame. Frame 0 reads offset -8 (y 2992) and the first box.
// Frame 2 reads offset 6 (y 3006) and the box 8 bytes on. The sweep is never drawn, and when the
// owner's frame returns to 0 it is removed without testing again.
TEST_F(AttackKinds, SweepFollowsTheOwnersAnimation) {
    plant8(rom::sweep_offsets + 0, static_cast<uint8_t>(-8));
    plant8(rom::sweep_offsets + 2, 6);
    const uint32_t o = launch(4, continuation::attack_sweep);
    orb_write32(kOwner + pr::score, 500);
    cpu.reg[20] = o;
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram8(o + ob::state), sweep_state::waiting);
    EXPECT_EQ(ram16(o + ar::base_y), 3000);
    EXPECT_EQ(ram32(o + ar::score_mark), 500u);
    ASSERT_TRUE(run(sub_077D19));  // owner frame still 0
    EXPECT_EQ(ram8(o + ob::state), sweep_state::waiting);
    orb_write8(kOwner + ob::frame_index, 2);
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram8(o + ob::state), sweep_state::sweeping);
    orb_write32(kOwner + pr::score, 800);
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram8(o + ob::state), sweep_state::scored);
    // The first pair comes from the two waiting runs at frame 0, and the second pair from the
    // sweeping and scoring runs at frame 2.
    EXPECT_EQ(tests, (std::vector<box_test>{{rom::sweep_boxes, 13, 2992},
                                            {rom::sweep_boxes, 13, 2992},
                                            {rom::sweep_boxes + 8, 13, 3006},
                                            {rom::sweep_boxes + 8, 13, 3006}}));
    EXPECT_EQ(calls(sub_0620CD /* list by ground */) + calls(sub_062094 /* list by height */), 0)
        << "nothing drawn";
    // Going back to frame 0 after sweeping ends the object, and tests.size() stays at 4, so the
    // run that removes it does not test.
    orb_write8(kOwner + ob::frame_index, 0);
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram16(var::active_count), 0);
    EXPECT_EQ(tests.size(), 4u);
}

// Frame 3 with duration 4 tests two boxes, each 24 bytes into its table, with the 20 read from
// offset 3 added and subtracted around base y 3000 (3020 up, 2980 down). Both tests use the word
// test routine. Duration 0 ends the object.
TEST_F(AttackKinds, DoubleSweepTestsAboveAndBelowWhileTheOwnerAnimates) {
    plant8(rom::double_sweep_offsets + 3, 20);
    const uint32_t o = launch(6, continuation::attack_double_sweep);
    cpu.reg[20] = o;
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram16(o + ob::world_x), 2000);
    EXPECT_EQ(ram16(o + ar::base_y), 3000);
    orb_write8(kOwner + ob::frame_duration, 4);
    orb_write8(kOwner + ob::frame_index, 3);
    ASSERT_TRUE(run(sub_077D19));
    // Both boxes sit 24 bytes in for frame 3, which gives 8 bytes per frame.
    EXPECT_EQ(tests, (std::vector<box_test>{{rom::double_sweep_boxes_up + 24, 13, 3020},
                                            {rom::double_sweep_boxes_down + 24, 13, 2980}}));
    EXPECT_EQ(test_routines, (std::vector<uint32_t>{entry::sub_0882A0 /* placed word test */,
                                                    entry::sub_0882A0 /* placed word test */}));
    // A duration of 0 is the cue to leave: the object is removed in the same run.
    orb_write8(kOwner + ob::frame_duration, 0);
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram16(var::active_count), 0);
}

// The first run keeps the top 6 bits of both size words (0xABCD becomes 0xA800 | 2, and 0x1234
// becomes 0x1000 | 1). It sets length 2, takes its base x from the owner, places the wave 4 ahead,
// and tests its own box before the table box. Full then turns to fading with timer 8, and the
// eighth fading run removes it.
TEST_F(AttackKinds, WaveStartsFromItsOwnerAndTestsBothBoxes) {
    const uint32_t o = launch(5, continuation::attack_wave);
    orb_write16(o + ar::part_width, 0xABCD);
    orb_write16(o + ar::part_height, 0x1234);
    fake(sub_061F06 /* anim start */);
    cpu.reg[20] = o;
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram8(o + ob::state), wave_state::growing);
    EXPECT_EQ(ram8(o + ar::length), 2);
    EXPECT_EQ(ram16(o + ar::base_x), 2000);
    // The low 10 bits are set to a width of 2.
    EXPECT_EQ(ram16(o + ar::part_width), 0xA800 | 2);
    EXPECT_EQ(ram16(o + ar::part_height), 0x1000 | 1) << "height 1, not grown in state 1";
    EXPECT_EQ(static_cast<int16_t>(ram16(o + ob::world_x)), 2000 + 4);
    EXPECT_EQ(tests, (std::vector<box_test>{{o + ar::box, 13, 3000}, {rom::wave_box, 13, 3000}}));
    EXPECT_EQ(test_routines, (std::vector<uint32_t>{entry::sub_0882A0 /* placed word test */,
                                                    entry::sub_088171 /* placed test */}));
    // After full, the object survives seven more runs and the eighth removes it, so timer 8 counts
    // the fading runs exactly.
    orb_write8(o + ob::state, wave_state::full);
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram8(o + ob::state), wave_state::fading);
    EXPECT_EQ(ram8(o + ar::timer), 8);
    for (int f = 1; f < 8; ++f) ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram16(var::active_count), 1);
    ASSERT_TRUE(run(sub_077D19));
    EXPECT_EQ(ram16(var::active_count), 0);
}

}  // namespace
