/*
 * Tests, through the ActorTest fixture, the routines that spawn and run an enemy's child objects:
 * the boss energy bar, afterimages, kind 2's parts, two families of overlays, the piece thrown on
 * defeat, and the scripted entrance of state 3. Each fixture plants ROM tables and animation
 * scripts and builds an enemy on the ring. It then either calls one routine directly, with the
 * object in r20 and the result read from r21, or runs whole frames with pass(). Fakes replace
 * zoom, dispatcher and mover routines so their call counts can be checked. Results are read back
 * from RAM, the ring, the free stacks and the sound ring.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/actors/tables.h"
#include "game/continuations.h"
#include "game/engine/states.h"
#include "tests/game/actor_fixture.h"

namespace {

// Shared helpers for every fixture below; later expectations are worked from the enemy's fixed
// place (x 800, y 400, height 40).
class EnemyChildren : public ActorTest {
protected:
    // An enemy on the ring (its own routine idle), alive.
    uint32_t enemy(uint16_t flags = 0x8001) {
        // Later tests derive positions from these values, e.g. a part at x 770 is 800 plus an
        // offset of -30, and an overlay at y 396 is 400 minus 4.
        const uint32_t e = actor(flags);
        orb_write16(e + object_record::world_x, 800);
        orb_write16(e + object_record::world_y, 400);
        orb_write16(e + object_record::height, 40);
        return e;
    }
    // EXPECT_TRUE only records a failed run, so r21 is still returned and the caller's checks go
    // on against whatever it holds.
    uint32_t call_on(v60_routine routine, uint32_t object) {
        cpu.reg[20] = object;
        EXPECT_TRUE(run(routine));
        return r(21);
    }
};

// ---- boss bar ----

using EnemyBossBar = EnemyChildren;

// The step grows with the energy (100 gives 38, 490 gives 183, 2045 gives 761), yet 2047 and 2048
// both give 0; the test's name ties this to the 16-bit width of the computation.
TEST_F(EnemyBossBar, StepFromTheEnergyIn16Bits) {
    const struct {
        int16_t energy;
        uint16_t step;
    } cases[] = {{490, 183}, {2048, 0}, {0, 0}, {100, 38}, {2045, 761}, {2047, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.energy);
        const uint32_t e = enemy();
        orb_write16(e + object_record::energy, static_cast<uint16_t>(k.energy));
        // sub_069799 takes its subject from r0 and its variant from r1, as the entries test below
        // shows.
        cpu.reg[0] = 3;
        cpu.reg[1] = 1;
        const uint32_t bar = call_on(sub_069799, e);
        EXPECT_EQ(ram16(bar + enemy_child::bar_energy), static_cast<uint16_t>(k.energy));
        EXPECT_EQ(ram16(bar + enemy_child::bar_step), k.step);
    }
}

// r0's low byte gives the type and r1's low byte the state. sub_06978D uses r0 (16) with state 0,
// sub_069792 ignores both and takes the enemy's own type 13, sub_069795 adds r1's variant 2, and
// sub_069799 uses both (15 and 1). r0 = 99 shows which entries ignore r0.
TEST_F(EnemyBossBar, EntriesSetSubjectAndVariant) {
    const struct {
        const char* name;
        v60_routine entry;
        uint32_t r0, r1;
        uint8_t type, state;
    } cases[] = {
        {"subject given", sub_06978D, 16, 0x1102, 16, 0},
        {"own kind, variant 0", sub_069792, 99, 0x1102, 13, 0},
        {"own kind, variant given", sub_069795, 99, 0x1102, 13, 2},
        {"both given", sub_069799, 15, 0x1101, 15, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const uint32_t e = enemy();
        // Type 13 lets the "own kind" entries be told apart from the 99 placed in r0.
        orb_write8(e + object_record::type, 13);
        cpu.reg[0] = k.r0;
        cpu.reg[1] = k.r1;
        const uint32_t bar = call_on(k.entry, e);
        // The mask clears the low six bits within 24 bits, so equality means the address is
        // 64-byte aligned.
        EXPECT_EQ(bar & 0xFFFFC0, bar) << "a 64-byte object";
        EXPECT_GE(bar, var::objects_64);
        ASSERT_GE(ring().size(), 1u);
        EXPECT_EQ(ring().back(), bar);
        EXPECT_EQ(ram8(bar + object_record::type), k.type);
        EXPECT_EQ(ram8(bar + object_record::state), k.state);
        // The owner field keeps only the low 16 bits of the enemy's address.
        EXPECT_EQ(ram16(bar + object_record::owner), static_cast<uint16_t>(e));
        EXPECT_EQ(ram32(bar + object_record::routine), entry::sub_0697D7);
    }
}

// With a count of 0 on the 64-byte free stack the entry returns with Z set and leaves the ring
// exactly as it was.
TEST_F(EnemyBossBar, AnEmptyPoolMakesNothing) {
    const uint32_t e = enemy();
    orb_write16(var::free_stack_64, 0);
    const auto before = ring();
    call_on(sub_069792, e);
    EXPECT_TRUE(cpu.z);
    EXPECT_EQ(ring(), before);
}

// ---- afterimages ----

class Afterimage : public EnemyChildren {
protected:
    // Flags 0x8141 carry the mirror bit 0x40 plus bit 0x100, which the image must drop; the
    // spawner is made at once so every test starts from frame 0 of its timer.
    void SetUp() override {
        EnemyChildren::SetUp();
        enemy_ = enemy(0x8041 | 1u << 8);  // mirrored, and a bit the image does not take
        orb_write8(enemy_ + object_record::anim_mode, 2);
        orb_write8(enemy_ + object_record::copied_parts, 3);
        // Bytes 96 to 127 get the distinct pattern 0x40 + i so a copy can be checked byte for
        // byte.
        for (uint32_t i = 0; i < 32; ++i) orb_write8(enemy_ + 96 + i, static_cast<uint8_t>(0x40 + i));
        spawner_ = call_on(sub_0696A7, enemy_);
    }
    // The 128-byte objects on the ring other than the enemy.
    std::vector<uint32_t> images() const {
        std::vector<uint32_t> list;
        for (uint32_t o : ring())
            if (o != enemy_ && o != spawner_) list.push_back(o);
        return list;
    }
    // Both are set in SetUp; images() relies on them to filter the ring.
    uint32_t enemy_ = 0, spawner_ = 0;
};

// The spawner is the last object on the ring, owned by the enemy, with its timer at 4 and its
// per-frame routine set to sub_0696C6.
TEST_F(Afterimage, SpawnerIsA64ByteObjectOfTheEnemy) {
    ASSERT_GE(ring().size(), 1u);
    EXPECT_EQ(ring().back(), spawner_);
    EXPECT_EQ(ram16(spawner_ + object_record::owner), static_cast<uint16_t>(enemy_));
    EXPECT_EQ(ram8(spawner_ + object_record::enemy_timer), 4);
    EXPECT_EQ(ram32(spawner_ + object_record::routine), entry::sub_0696C6);
}

// With the timer started at 4, images appear in frames 4, 8 and 12, so the running count reads
// 0,0,0,1,1,1,1,2,2,2,2,3.
TEST_F(Afterimage, OneEveryFourFramesFromTheFourth) {
    std::string made;
    for (int f = 1; f <= 12; ++f) {
        pass();
        made += std::to_string(images().size());
    }
    EXPECT_EQ(made, "000111122223");
}

// pass(4) makes exactly one image; it must copy position, height, animation mode, copied parts and
// bytes 96 to 127, keep only the mirror bit of the flags, and point its frame at its own
// copied_parts field.
TEST_F(Afterimage, CopiesTheEnemyAndBlinksTwelveFramesWhereItWasMade) {
    pass(4);
    ASSERT_EQ(images().size(), 1u);
    const uint32_t image = images()[0];
    EXPECT_EQ(ram16(image + object_record::owner), static_cast<uint16_t>(enemy_));
    EXPECT_EQ(ram16(image + object_record::flags), 0x0040) << "mirror bit only";
    EXPECT_EQ(ram16(image + object_record::world_x), 800);
    EXPECT_EQ(ram16(image + object_record::height), 40);
    EXPECT_EQ(ram8(image + object_record::anim_mode), 2);
    EXPECT_EQ(ram8(image + object_record::copied_parts), 3);
    for (uint32_t i = 0; i < 32; ++i) ASSERT_EQ(ram8(image + 96 + i), 0x40 + i) << "byte " << 96 + i;
    EXPECT_EQ(ram32(image + object_record::frame), image + object_record::copied_parts);
    EXPECT_FALSE(flag(image, object_flag::listed)) << "not listed in its first frame";

    // The enemy turns and moves on; the image stays as it was made.
    orb_write16(enemy_ + object_record::flags, 0x8001);
    orb_write16(enemy_ + object_record::world_x, 2000);
    // A timer of 100 keeps the spawner from making a second image inside the 12 frames watched.
    orb_write8(spawner_ + object_record::enemy_timer, 100);  // no more images
    std::string shown;
    // Stops at the first frame the image is gone, recording 'x'; otherwise 's' for listed and '-'
    // for not listed.
    for (int f = 1; f <= 12; ++f) {
        pass();
        if (!on_ring(image)) {
            shown += 'x';
            break;
        }
        shown += flag(image, object_flag::listed) ? 's' : '-';
        EXPECT_TRUE(flag(image, object_flag::mirror_x));
        EXPECT_EQ(ram16(image + object_record::world_x), 800);
    }
    // Counting its creation frame, the image is unlisted and listed in turn for eleven frames and
    // is freed in the twelfth.
    EXPECT_EQ(shown, "-s-s-s-s-s-x");
}

// Flags 0x8000 drop the enemy's low bit; the spawner then frees itself in its first frame without
// making an image.
TEST_F(Afterimage, ASpawnerWhoseEnemyDiesAtOnceMakesNoneAndFreesItself) {
    orb_write16(enemy_ + object_record::flags, 0x8000);
    const uint16_t free64 = ram16(var::free_stack_64), free128 = ram16(var::free_stack_128);
    pass();
    EXPECT_FALSE(on_ring(spawner_));
    // The 64-byte free stack is a count word followed by 16-bit entries, entry n at offset 2n, so
    // the push writes the spawner's address at 2 * (count + 1).
    EXPECT_EQ(ram16(var::free_stack_64), free64 + 1);
    EXPECT_EQ(ram16(var::free_stack_64 + 2 * (free64 + 1)), static_cast<uint16_t>(spawner_));
    // The 128-byte count is unchanged: no image was taken from that pool.
    EXPECT_EQ(ram16(var::free_stack_128), free128);
}

// With the 128-byte pool empty, no image is made, yet the timer is back at 4 after four frames, so
// the wait restarts rather than retrying every frame.
TEST_F(Afterimage, AnEmptyPoolStillWaitsFourFrames) {
    orb_write16(var::free_stack_128, 0);
    pass(4);
    EXPECT_TRUE(images().empty());
    EXPECT_EQ(ram8(spawner_ + object_record::enemy_timer), 4);
}

// ---- kind 2's parts ----

constexpr uint32_t kPartScript = 0x060500;

class Kind2Part : public EnemyChildren {
protected:
    // Kind 2 part states: entry 0 continues at the standing step, entry 1 at the zoomed step;
    // further entries are left unplanted.
    void SetUp() override {
        EnemyChildren::SetUp();
        plant32(rom::kind2_part_states, continuation::kind2_part_standing);
        plant32(rom::kind2_part_states + 4, continuation::kind2_part_zoomed);
        plant_animation(kPartScript, kPartScript + 0x10, {1, 2, 3, 4});
        // Part entries are 12 bytes each, so part 1 starts at +12: script pointer, X offset, Y
        // offset, height offset, then a 16-bit value.
        const uint32_t entry = rom::kind2_part_entries + 12;  // part 1
        plant32(entry, kPartScript);
        plant16(entry + 4, static_cast<uint16_t>(-30));
        plant16(entry + 6, 16);
        plant16(entry + 8, 100);
        plant16(entry + 10, 0x0444);
        // Faked so the test can count zoom starts and zoomed placements without running them.
        fake(sub_0797C0 /* zoom start */);
        fake(sub_0797DB /* zoomed place */);
        enemy_ = enemy();
        part_ = call_on(sub_06C43D, enemy_);
    }
    uint32_t enemy_ = 0, part_ = 0;
};

// Entries 0, 1 and 2 differ only in the part index; each stores the address of its 12-byte table
// entry in next_script and clears the flags.
TEST_F(Kind2Part, SpawnNamesItsEntry) {
    const struct {
        v60_routine entry;
        uint32_t index;
    } cases[] = {{sub_06C438, 0}, {sub_06C43D, 1}, {sub_06C442, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.index);
        const uint32_t p = call_on(k.entry, enemy_);
        ASSERT_GE(ring().size(), 1u);
        EXPECT_EQ(ring().back(), p);
        EXPECT_EQ(ram16(p + object_record::flags), 0);
        EXPECT_EQ(ram16(p + object_record::owner), static_cast<uint16_t>(enemy_));
        EXPECT_EQ(ram32(p + object_record::next_script), rom::kind2_part_entries + 12 * k.index);
        EXPECT_EQ(ram32(p + object_record::routine), entry::sub_06C46F);
    }
}

// First frame: x 800 - 30 = 770, y 400 + 16 = 416, and height 40 + 16 + 100 = 156, since the Y
// offset is added to the height as well; the entry's last word lands in next_script's low half.
TEST_F(Kind2Part, StandsByTheEnemyUntilAnAreaChangeHasEnded) {
    pass();
    EXPECT_EQ(s16(part_ + object_record::world_x), 770);
    EXPECT_EQ(s16(part_ + object_record::world_y), 416);
    EXPECT_EQ(s16(part_ + object_record::height), 40 + 16 + 100) << "the Y offset lifts it too";
    EXPECT_EQ(ram16(part_ + object_record::next_script), 0x0444);
    EXPECT_EQ(ram8(part_ + object_record::anim_mode), 1);
    EXPECT_EQ(ram32(part_ + object_record::routine), entry::sub_06C4B8);
    EXPECT_TRUE(flag(part_, object_flag::listed));

    // The enemy goes: the part stays.
    orb_write16(enemy_ + object_record::flags, 0);
    orb_write16(enemy_ + object_record::world_x, 0);
    pass(3);
    EXPECT_TRUE(on_ring(part_));
    EXPECT_EQ(s16(part_ + object_record::world_x), 770);

    // Setting the area change flag moves the part to state 1, which sets its height from the
    // entry's last word (0x0444) and starts the zoom once.
    orb_write32(var::game_flags, 1u << game_flag::area_change);
    pass();
    EXPECT_EQ(ram8(part_ + object_record::state), 1);
    EXPECT_EQ(ram16(part_ + object_record::height), 0x0444);
    EXPECT_EQ(calls(sub_0797C0 /* zoom start */), 1);
    EXPECT_EQ(calls(sub_0797DB /* zoomed place */), 1) << "drawn zoomed in the same frame";
    // Each further frame in state 1 places it zoomed again (3 in all) but never restarts the zoom.
    pass(2);
    EXPECT_EQ(calls(sub_0797DB /* zoomed place */), 3);
    EXPECT_EQ(calls(sub_0797C0 /* zoom start */), 1);

    const uint16_t count = ram16(var::free_stack_128);
    // Once the area change ends the part is freed to the 128-byte pool in the same frame, with no
    // further zoomed placement.
    orb_write32(var::game_flags, 0);
    pass();
    EXPECT_FALSE(on_ring(part_));
    EXPECT_EQ(ram16(var::free_stack_128), count + 1);
    EXPECT_EQ(calls(sub_0797DB /* zoomed place */), 3);
}

// State 2 reads a third table entry; its target has no translated routine, so the run exits with
// code 3 and a message naming both addresses.
TEST_F(Kind2Part, AnUnknownStateEntryEndsTheRun) {
    pass();
    orb_write8(part_ + object_record::state, 2);
    plant32(rom::kind2_part_states + 8, 0x06C500);
    EXPECT_EXIT(pass(), ::testing::ExitedWithCode(3), "Jump from 06C4C3 to 06C500 has no translated target");
}

// ---- overlays ----

constexpr uint32_t kRunning = 0x060600;  // the enemy's scripts
// A script the overlay's list does not contain.
constexpr uint32_t kOther = 0x060640;

// One overlay family: its spawn routine, its own script, its list of enemy scripts during which it
// shows, the routine set at spawn, the routine set on removal, and its X offsets (plain and
// mirrored) and height offset.
struct overlay_family {
    const char* name;
    v60_routine spawn;
    uint32_t script, list, first, removal;
    int16_t dx, dx_mirrored, dh;
};

// Kinds 13/14 sit on the enemy with height +12; kinds 5/6 sit 140 to the side the enemy faces,
// with height +80.
const overlay_family kFamilies[] = {
    {"kinds 13/14", sub_0703B4, rom::big_overlay_script, rom::big_overlay_scripts, entry::sub_0703D2,
     entry::sub_070460, 0, 0, 12},
    {"kinds 5/6", sub_071A0C, rom::side_overlay_script, rom::side_overlay_scripts, entry::sub_071A2A,
     entry::sub_071AC7, 140, -140, 80},
};

class Overlay : public EnemyChildren {
protected:
    // Builds one family's scene from the fixture's fresh state; the overlay is spawned last so it
    // sees the planted list and the enemy's script.
    void prepare(const overlay_family& f) {
        plant_animation(f.script, f.script + 0x10, {7, 7, 7, 7}, 2);
        plant_animation(f.script + 0x40, f.script + 0x50, {8, 8, 8, 8});
        // The overlay's script moves on to a second frame after 2 frames.
        plant16(f.script + 3, static_cast<uint16_t>(f.script + 0x50 - (f.script + 3)));
        plant16(f.script + 5, 0xFFFE);
        plant32(f.list, kRunning - 0x100);
        plant32(f.list + 4, kRunning);
        // 0x80000000 ends the list, so the entry planted after it must not count.
        plant32(f.list + 8, 0x80000000);
        plant32(f.list + 12, kOther);  // after the end: not looked at
        enemy_ = enemy();
        // Frame table pointers hold the script address plus 1, as the entrance tests also show.
        orb_write32(enemy_ + object_record::frame_table, kRunning + 1);
        overlay_ = call_on(f.spawn, enemy_);
    }
    uint32_t enemy_ = 0, overlay_ = 0;
};

// SetUp and TearDown are called by hand per family to rebuild the scene; bit 0x20 of the flags is
// left out of the comparisons.
TEST_F(Overlay, ShowsOnlyDuringListedScriptsAndFreezesOtherwise) {
    for (const auto& f : kFamilies) {
        SCOPED_TRACE(f.name);
        SetUp();
        prepare(f);
        EXPECT_EQ(ram16(overlay_ + object_record::flags), 1);
        EXPECT_EQ(ram32(overlay_ + object_record::routine), f.first);
        pass();
        EXPECT_EQ(ram8(overlay_ + object_record::anim_mode), 1);
        EXPECT_EQ(ram16(overlay_ + object_record::flags) & ~0x20u, 1u);
        EXPECT_TRUE(flag(overlay_, object_flag::listed));
        EXPECT_EQ(s16(overlay_ + object_record::world_x), 800 + f.dx);
        EXPECT_EQ(s16(overlay_ + object_record::world_y), 396);
        EXPECT_EQ(s16(overlay_ + object_record::height), 40 + f.dh);

        // Mirroring the enemy moves the overlay to dx_mirrored and copies 0x40 into its flags the
        // next frame.
        orb_write16(enemy_ + object_record::flags, 0x8041);  // mirrored
        pass();
        EXPECT_EQ(s16(overlay_ + object_record::world_x), 800 + f.dx_mirrored);
        EXPECT_EQ(ram16(overlay_ + object_record::flags) & ~0x20u, 0x41u);
        const uint8_t index = ram8(overlay_ + object_record::frame_index);

        // Neither kOther, which lies past the end marker, nor address 0 is in the list, so the
        // overlay hides, keeps its frame index and stops following the enemy to x 1600.
        for (uint32_t script : {kOther, 0u}) {  // not listed; nor is one past the list's end
            orb_write32(enemy_ + object_record::frame_table, script + 1);
            orb_write16(enemy_ + object_record::world_x, 1600);
            pass(3);
            EXPECT_TRUE(flag(overlay_, object_flag::hidden));
            EXPECT_EQ(ram8(overlay_ + object_record::frame_index), index) << "frozen";
            EXPECT_EQ(s16(overlay_ + object_record::world_x), 800 + f.dx_mirrored);
        }

        // The list's first entry shows it again, now at 1600 plus the mirrored offset.
        orb_write32(enemy_ + object_record::frame_table, kRunning - 0x100 + 1);
        pass();
        EXPECT_FALSE(flag(overlay_, object_flag::hidden));
        EXPECT_EQ(s16(overlay_ + object_record::world_x), 1600 + f.dx_mirrored);
        TearDown();
    }
}

// Removal takes two frames: the one after the enemy's low bit drops clears the overlay's flags and
// sets its removal routine, and the next frees it to the 128-byte pool.
TEST_F(Overlay, GoesTheFrameAfterItsEnemy) {
    for (const auto& f : kFamilies) {
        SCOPED_TRACE(f.name);
        SetUp();
        prepare(f);
        pass();
        orb_write16(enemy_ + object_record::flags, 0x8000);
        pass();
        EXPECT_TRUE(on_ring(overlay_));
        EXPECT_EQ(ram16(overlay_ + object_record::flags), 0);
        EXPECT_EQ(ram32(overlay_ + object_record::routine), f.removal);
        const uint16_t count = ram16(var::free_stack_128);
        pass();
        EXPECT_FALSE(on_ring(overlay_));
        EXPECT_EQ(ram16(var::free_stack_128), count + 1);
        TearDown();
    }
}

// Only kinds 5/6 make a companion in their first frame; it is owned by the overlay and takes its
// two offsets from the planted ROM words.
TEST_F(Overlay, TheKinds5And6OverlayHasACompanion) {
    plant16(rom::side_overlay_companion, 0x0022);
    plant16(rom::side_overlay_companion + 2, 0x0033);
    prepare(kFamilies[1]);
    pass();
    ASSERT_GE(ring().size(), 1u);
    const uint32_t companion = ring().back();
    EXPECT_EQ(ram32(companion + object_record::routine), entry::sub_077BD6);
    EXPECT_EQ(ram16(companion + object_record::owner), static_cast<uint16_t>(overlay_));
    EXPECT_EQ(ram16(companion + companion_record::x_offset_base), 0x0022);
    EXPECT_EQ(ram16(companion + companion_record::y_offset), 0x0033);
}

// ---- defeat and the flying piece ----

class FlyingPiece : public EnemyChildren {
protected:
    // The flying piece's script is planted and the dispatcher faked so defeat can be watched
    // without running it.
    void SetUp() override {
        EnemyChildren::SetUp();
        plant_animation(rom::flying_piece_script, rom::flying_piece_script + 0x11, {5, 5, 5, 5});
        fake(sub_06A1DA /* dispatcher */);
    }
};

// Flags 0x8001 only reach the dispatcher. Setting 0x200 (0x8201) queues sound 0xF5, hands the
// enemy's routine to the dispatcher, and spawns the piece; a later frame queues nothing more.
TEST_F(FlyingPiece, DefeatQueuesItsSoundOnceThenTheDispatcherRuns) {
    const uint32_t e = spawn(entry::sub_0736F4, sub_088C67);
    orb_write16(e + object_record::flags, 0x8001);
    pass();
    EXPECT_EQ(calls(sub_06A1DA /* dispatcher */), 1);
    EXPECT_EQ(ring().size(), 1u);
    orb_write16(e + object_record::flags, 0x8201);
    pass();
    EXPECT_EQ(calls(sub_06A1DA /* dispatcher */), 2);
    EXPECT_EQ(sounds(var::sound_ring_a), std::vector<uint8_t>{0xF5});
    EXPECT_EQ(ram32(e + object_record::routine), entry::sub_06A1DA /* dispatcher */);
    ASSERT_EQ(ring().size(), 2u);
    EXPECT_EQ(ram32(ring().back() + object_record::routine), entry::sub_073848)
        << "its first frame ran in the same pass";
    pass();
    EXPECT_EQ(calls(sub_06A1DA /* dispatcher */), 3);
    EXPECT_EQ(sounds(var::sound_ring_a).size(), 1u);
}

// The piece starts at the enemy's x, y + 4 (404) and height + 256 (296), takes the mirror bit and
// bit 0, and flies at 10 to the right or -10 when mirrored, rising at 30.
TEST_F(FlyingPiece, StartsAboveTheEnemyThrownTheWayItFaces) {
    const struct {
        uint16_t flags;
        int8_t vx;
    } cases[] = {{0x8201, 10}, {0x8241, -10}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.flags);
        const uint32_t e = enemy(k.flags);
        const uint32_t piece = call_on(sub_0737D9, e);
        ASSERT_GE(ring().size(), 1u);
        EXPECT_EQ(ring().back(), piece);
        EXPECT_EQ(ram16(piece + object_record::owner), static_cast<uint16_t>(e));
        EXPECT_EQ(s16(piece + object_record::world_x), 800);
        EXPECT_EQ(s16(piece + object_record::world_y), 404);
        EXPECT_EQ(s16(piece + object_record::height), 296);
        EXPECT_EQ(ram16(piece + object_record::flags), (k.flags & 0x40) | 1);
        EXPECT_EQ(static_cast<int8_t>(ram8(piece + object_record::velocity_x)), k.vx);
        EXPECT_EQ(ram8(piece + object_record::rise_speed), 30);
        EXPECT_EQ(ram32(piece + object_record::routine), entry::sub_073832);
    }
}

// One step: x moves by vx (400 - 10 = 390) and height by rise. In the air rise drops by 1 (100 and
// 5 give 105 and 4). Reaching 0 or below lands it at 0 and reverses half the speed: 5 - 20 gives 0
// and 10, 1 - 31 gives 0 and 15.
TEST_F(FlyingPiece, RisesFallsAndBouncesWithHalfTheSpeed) {
    const struct {
        int16_t height;
        int8_t rise;
        int16_t height_after;
        int8_t rise_after;
    } cases[] = {
        {100, 5, 105, 4}, {5, -20, 0, 10}, {10, -10, 0, 5}, {1, -31, 0, 15}, {0, 0, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.height);
        // Built by hand, already past its first frame, so sub_073848 can be called alone.
        const uint32_t piece = actor(0x0001);
        orb_write32(piece + object_record::routine, entry::sub_073848);
        orb_write32(piece + object_record::frame_table, rom::flying_piece_script + 1);
        orb_write16(piece + object_record::world_x, 400);
        orb_write16(piece + object_record::height, static_cast<uint16_t>(k.height));
        orb_write8(piece + object_record::velocity_x, static_cast<uint8_t>(-10));
        orb_write8(piece + object_record::rise_speed, static_cast<uint8_t>(k.rise));
        call_on(sub_073848, piece);
        EXPECT_EQ(s16(piece + object_record::world_x), 390);
        EXPECT_EQ(s16(piece + object_record::height), k.height_after);
        EXPECT_EQ(static_cast<int8_t>(ram8(piece + object_record::rise_speed)), k.rise_after);
    }
}

// Screen x is (world x - camera x) / 4: world 1200 gives 300, and each frame's 10 world units add
// 2.5, so halves are dropped (302, 305, 307...).
TEST_F(FlyingPiece, IsFreedOnceOffTheScreensColumns) {
    // At screen x 300 moving right (2.5 pixels a frame): still listed at 317,
    // freed at 320.
    const uint32_t e = enemy(0x8001);
    orb_write16(e + object_record::world_x, 1200);
    orb_write16(e + object_record::height, 0);
    const uint32_t piece = call_on(sub_0737D9, e);
    // The enemy is cleared so it plays no part in the frames that follow.
    orb_write16(e + object_record::flags, 0);
    std::vector<int> xs;
    for (int f = 0; f < 12 && on_ring(piece); ++f) {
        pass();
        xs.push_back(s16(piece + object_record::screen_x));
        if (on_ring(piece)) {
            EXPECT_TRUE(flag(piece, object_flag::listed));
        }
    }
    EXPECT_FALSE(on_ring(piece));
    // The last value is read after the piece is freed, from the frame that freed it.
    EXPECT_EQ(xs, (std::vector<int>{300, 302, 305, 307, 310, 312, 315, 317, 320}));

    // A negative screen x reads as off: freed in its first frame.
    orb_write16(e + object_record::world_x, static_cast<uint16_t>(-40));
    const uint32_t left = call_on(sub_0737D9, e);
    const uint16_t count = ram16(var::free_stack_128);
    pass();
    EXPECT_FALSE(on_ring(left));
    EXPECT_EQ(ram16(var::free_stack_128), count + 1);
}

// ---- scripted entrance ----

constexpr uint32_t kStateRecord = 0x060700;
// Entrance data: a state record whose +4 points at an animation set, whose first word points at
// one animation per command.
constexpr uint32_t kAnimationSet = 0x060720;
constexpr uint32_t kEntranceAnimations = 0x060740;
constexpr uint32_t kEntranceScript = 0x060780;
// Each entry holds a command byte and a 16-bit parameter after it.
constexpr uint32_t kScriptList = 0x0607C0;  // one entrance script per command, 4 bytes apart

class Entrance : public EnemyChildren {
protected:
    void SetUp() override {
        EnemyChildren::SetUp();
        // The seven commands in table order; each one's animation is the same entrance script.
        const uint32_t commands[] = {continuation::entrance_from_left,   continuation::entrance_from_right,
                                     continuation::entrance_drop,        continuation::entrance_from_front,
                                     continuation::entrance_camera_wait, continuation::entrance_timed_wait,
                                     continuation::entrance_end};
        for (uint32_t c = 0; c < 7; ++c) {
            plant32(rom::entrance_commands + 4 * c, commands[c]);
            plant32(kEntranceAnimations + 4 * c, kEntranceScript);
        }
        // An eighth entry whose target has no translated routine, used to show the run exits.
        plant32(rom::entrance_commands + 28, 0x06DA00);  // an entry that names no step
        // Three wait steps chosen by substate: height, camera and timer.
        plant32(rom::entrance_steps, continuation::entrance_height_step);
        plant32(rom::entrance_steps + 4, continuation::entrance_camera_step);
        plant32(rom::entrance_steps + 8, continuation::entrance_timer_step);
        plant32(kStateRecord + 4, kAnimationSet);
        plant32(kAnimationSet, kEntranceAnimations);
        plant_animation(kEntranceScript, kEntranceScript + 0x10, {9, 9, 9, 9});
        // The mover as the framework gives it, reduced to the move itself.
        fake(sub_06912A /* mover: animation step and mover of the enemy framework */, [] {
            const uint32_t e = cpu.reg[20];
            orb_write16(e + object_record::world_x,
                        orb_read16(e + object_record::world_x) +
                            static_cast<int8_t>(orb_read8(e + object_record::velocity_x)));
            orb_write16(e + object_record::world_y,
                        orb_read16(e + object_record::world_y) +
                            static_cast<int8_t>(orb_read8(e + object_record::velocity_y)));
        });
        orb_write16(var::playfield_camera + camera_record::x, 0);
    }

    // An enemy in state 3 entering by the command, with a parameter.
    uint32_t entering(uint8_t command, uint16_t parameter = 0) {
        plant8(kScriptList + 4 * command, command);
        plant16(kScriptList + 4 * command + 1, parameter);
        const uint32_t e = enemy(0x8001);
        orb_write16(e + object_record::world_x, 2000);
        orb_write16(e + object_record::world_y, 600);
        orb_write16(e + object_record::height, 0);
        orb_write8(e + object_record::state, 3);
        orb_write8(e + object_record::last_state, 255);
        orb_write32(e + object_record::next_script, kScriptList + 4 * command);
        orb_write32(e + object_record::state_record, kStateRecord);
        return e;
    }
    // Frames of the state routine until the entrance ends (at most a limit).
    int frames_to_end(uint32_t e, int limit = 2000) {
        for (int f = 1; f <= limit; ++f) {
            call_on(sub_073716, e);
            if (ram8(e + object_record::state) != 3) return f;
        }
        return -1;
    }
    // An entrance has ended when the enemy is in the regroup state with both velocities cleared
    // and is no longer intangible.
    static bool ended(uint32_t e) {
        return ram8(e + object_record::state) == enemy_state::regroup &&
               ram8(e + object_record::velocity_x) == 0 && ram8(e + object_record::velocity_y) == 0 &&
               !flag(e, object_flag::intangible);
    }
};

// Setup queues sound 0xF4, starts the entrance animation, makes the enemy intangible and records
// state 3 as last_state, so a second call queues no sound.
TEST_F(Entrance, SetUpQueuesItsSoundAndStartsTheEntranceAnimation) {
    const uint32_t e = entering(0);
    call_on(sub_073716, e);
    EXPECT_EQ(sounds(var::sound_ring_a), std::vector<uint8_t>{0xF4});
    EXPECT_EQ(ram32(e + object_record::frame_table), kEntranceScript + 1);
    EXPECT_EQ(ram8(e + object_record::anim_mode), 1);
    EXPECT_TRUE(flag(e, object_flag::intangible));
    EXPECT_EQ(ram8(e + object_record::last_state), 3);
    EXPECT_EQ(calls(sub_06912A /* mover: animation step and mover of the enemy framework */), 1);
    call_on(sub_073716, e);
    EXPECT_EQ(sounds(var::sound_ring_a).size(), 1u) << "once";
}

// From the left: start 780, end 1980, 1200 over 60 steps is 20 a frame, and the first call already
// takes one step (800). From the front y goes 1515 to 615 at 15 a frame. Frame 61 lands at height
// 0 and ends.
TEST_F(Entrance, JumpsInOverSixtyOneFramesAndMovesInSixty) {
    const struct {
        const char* name;
        uint8_t command;
        int16_t x_start, x_end, y_start, y_end;
        bool mirror;
    } cases[] = {
        {"from the left", 0, 2000 - 1220, 2000 - 20, 600, 600, true},
        {"from the right", 1, 2000 + 1220, 2000 + 20, 600, 600, false},
        {"from the front", 3, 2000, 2000, 600 + 915, 600 + 15, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const uint32_t e = entering(k.command);
        call_on(sub_073716, e);
        EXPECT_EQ(s16(e + object_record::height), 30);
        EXPECT_EQ(s16(e + object_record::world_x), k.x_start + (k.x_end - k.x_start) / 60)
            << "one step from the start";
        EXPECT_EQ(s16(e + object_record::world_y), k.y_start + (k.y_end - k.y_start) / 60);
        EXPECT_EQ(flag(e, object_flag::mirror_x), k.mirror) << "the front entry at screen x 500 faces left";
        int frame = 1;
        for (; frame < 60; ++frame) call_on(sub_073716, e);
        EXPECT_EQ(ram8(e + object_record::state), 3);
        EXPECT_GT(s16(e + object_record::height), 0);
        call_on(sub_073716, e);
        EXPECT_TRUE(ended(e)) << "frame 61";
        EXPECT_EQ(s16(e + object_record::height), 0);
        EXPECT_EQ(s16(e + object_record::world_x), k.x_end);
        EXPECT_EQ(s16(e + object_record::world_y), k.y_end);
    }
}

TEST_F(Entrance, TheDropFromSevenEightyLandsInFrameForty) {
    const uint32_t e = entering(2);
    // Camera 1000 puts world 2000 at screen x 250, where the enemy faces left.
    orb_write16(var::playfield_camera + camera_record::x, 1000);  // screen x 250: faces left
    // Dropping from height 780 takes 40 frames.
    EXPECT_EQ(frames_to_end(e), 40);
    EXPECT_TRUE(ended(e));
    EXPECT_FALSE(flag(e, object_flag::mirror_x));
    EXPECT_EQ(s16(e + object_record::world_x), 2000);

    const uint32_t left = entering(2);
    // Camera 2000 gives screen x 0, where the drop starts mirrored, facing right.
    orb_write16(var::playfield_camera + camera_record::x, 2000);  // screen x 0: faces right
    call_on(sub_073716, left);
    EXPECT_EQ(s16(left + object_record::height), 780);
    EXPECT_TRUE(flag(left, object_flag::mirror_x));
}

// A camera wait with mark 500 ends at once if camera x is 500 or more; at 499 it times out after
// 900 frames. A timed wait lasts its parameter in frames. Starting with vx 5, x stays 2000 and the
// velocity is cleared by the end.
TEST_F(Entrance, WaitsEndByCameraTimerOrAtOnce) {
    const struct {
        const char* name;
        uint8_t command;
        uint16_t parameter;
        int16_t camera_x;
        int frames;
    } cases[] = {
        {"camera already there", 4, 500, 500, 1},
        {"camera past it", 4, 500, 900, 1},
        {"camera never comes: 900 frames", 4, 500, 499, 900},
        {"timed wait", 5, 7, 0, 7},
        {"end command", 6, 0, 0, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        orb_write16(var::playfield_camera + camera_record::x, static_cast<uint16_t>(k.camera_x));
        const uint32_t e = entering(k.command, k.parameter);
        orb_write8(e + object_record::velocity_x, 5);
        EXPECT_EQ(frames_to_end(e), k.frames);
        EXPECT_TRUE(ended(e));
        EXPECT_EQ(s16(e + object_record::world_x), 2000);
    }
}

// After five frames the camera wait is in substate 1 with the mark 300 in partner and the timer
// counted down from 900 to 895.
TEST_F(Entrance, TheCameraReachingTheMarkEndsTheWait) {
    const uint32_t e = entering(4, 300);
    for (int f = 0; f < 5; ++f) call_on(sub_073716, e);
    EXPECT_EQ(ram8(e + object_record::substate), 1);
    EXPECT_EQ(ram16(e + object_record::partner), 300);
    EXPECT_EQ(ram16(e + object_record::enemy_timer), 895);
    orb_write16(var::playfield_camera + camera_record::x, 300);
    call_on(sub_073716, e);
    EXPECT_TRUE(ended(e));
}

// Command 7 reads the eighth table entry and exits; a timed wait forced to substate 3 reads a
// fourth step entry, planted with a target that has no translated routine.
TEST_F(Entrance, TableEntriesWithoutAStepEndTheRun) {
    const uint32_t e = entering(7);
    EXPECT_EXIT(call_on(sub_073716, e), ::testing::ExitedWithCode(3),
                "Jump from 073752 to 06DA00 has no translated target");
    const uint32_t waiting = entering(5, 10);
    call_on(sub_073716, waiting);
    orb_write8(waiting + object_record::substate, 3);
    plant32(rom::entrance_steps + 12, continuation::entrance_end);
    EXPECT_EXIT(call_on(sub_073716, waiting), ::testing::ExitedWithCode(3),
                "Jump from 07372C to 06DA7B has no translated target");
}

}  // namespace
