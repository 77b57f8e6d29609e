/*
 * Tests three hit routines and the spark they can leave behind. sub_088556 takes the low half of
 * R16 from the energy of the target in R18, sets the target's hit flag and credits the owner of
 * the striking object in R20. That credit is per-hit points, or the target's score value on a
 * defeat. sub_08852B first writes a reaction code chosen by kind and mirroring, and sub_0884AD
 * also spawns a spark midway through the overlap of two boxes; sub_088B00 then runs the spark
 * frame by frame. Table-driven tests call SetUp and TearDown around each case, so every case
 * starts from the same planted tables and objects.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "board/machine.h"
#include "game/engine/tables.h"
#include "game/routines.h"
#include "game/engine/vars.h"
#include "runtime/guest.h"
#include "tests/support/game_harness.h"

namespace {

// The striking object sits in the 128-byte object area. Its owner word keeps only the low 16 bits
// of kOwner, yet the credit is expected in kOwner's full record.
constexpr uint32_t kAttacker = var::objects_128;
constexpr uint32_t kTarget = 0x201080;
constexpr uint32_t kOwner = 0x20A100;  // a player record
// The owner's 32-bit score lies 140 bytes into the player record; every hit case plants it and
// reads it back here.
constexpr uint32_t kScore = kOwner + 140;
constexpr uint32_t kEntry = 0x20A810;  // the target's entry in table A
// The first 64-byte allocation after init_objects returns this address. The spark tests expect the
// spark here and expect it back on top of the free stack when it ends.
constexpr uint32_t kFirstSpark = 0x207FC0;

// Points 1,000 + kind; reaction code row × 16 + column + 1 in the row of each
// kind 0 to 9, so that any other cell shows.
class Hits : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        init_objects();
        // All 256 kinds get a points entry, so kinds past the reaction rows (up to 255) still read
        // a known value; kind 3 reads 1,003.
        for (uint32_t k = 0; k < 256; ++k)
            plant16(rom::hit_points_table + 2 * k, static_cast<uint16_t>(1000 + k));
        // Only rows 0 to 9 are planted. Example: row 3, column 2 gives 3 × 16 + 2 + 1 = 51.
        for (uint32_t row = 0; row < 10; ++row)
            for (uint32_t column = 0; column < 4; ++column)
                plant8(rom::hit_reaction_table + 4 * row + column,
                       static_cast<uint8_t>(row * 16 + column + 1));
        // Default pair: kind 1 with no flags, hitting a target at energy 30 worth 500. The
        // HitEffect tests rely on this, e.g. reaction 17 for kind 1.
        attacker(1);
        target(30, 500);
    }
    // Puts the striking object in R20 with its flags, owner and kind; its mirror_x flag bit picks
    // the reaction column.
    static void attacker(uint8_t kind, uint16_t flags = 0) {
        orb_write16(kAttacker + object_record::flags, flags);
        orb_write16(kAttacker + object_record::owner, static_cast<uint16_t>(kOwner));
        orb_write8(kAttacker + object_record::attack_kind, kind);
        cpu.reg[20] = kAttacker;
    }
    // Puts the target in R18. The reaction byte 0xEE and the 0xBEEF word are markers, so a routine
    // that does not write them leaves them visible; the default flags 0x8001 reappear in the flag
    // checks.
    static void target(int energy, uint16_t score_value, uint16_t flags = 0x8001) {
        orb_write16(kTarget + object_record::flags, flags);
        orb_write16(kTarget + object_record::energy, static_cast<uint16_t>(energy));
        orb_write16(kTarget + object_record::score_value, score_value);
        orb_write8(kTarget + object_record::hit_reaction, 0xEE);
        orb_write16(kTarget + object_record::last_attacker, 0xBEEF);
        cpu.reg[18] = kTarget;
    }
    static int16_t energy() { return static_cast<int16_t>(ram16(kTarget + object_record::energy)); }
    static uint16_t target_flags() { return ram16(kTarget + object_record::flags); }
    // init_objects leaves 200 free 64-byte objects, so 200 minus the free count is the number
    // taken.
    static uint16_t sparks_taken() { return static_cast<uint16_t>(200 - ram16(var::free_stack_64)); }
};

// A defeat comes when the strength reaches the energy. The energy then clamps to 0, and the score
// value is credited instead of per-hit points. Example "per-hit points": 30 − 10 leaves 20, and
// kind 3 credits 1,003, so 7 becomes 1,010. The score stops at 99,999,999: 99,998,999 + 1,000 for
// kind 0 lands on it exactly, and 99,999,000 + 1,003 is held there.
TEST_F(Hits, HitTakesEnergyAndCreditsTheOwner) {
    const struct {
        const char* name;
        uint32_t strength;
        int energy;
        uint16_t score_value;
        uint8_t kind;
        uint32_t score_before;
        int energy_after;
        bool defeated;
        uint32_t score_after;
    } cases[] = {
        {"per-hit points", 10, 30, 500, 3, 7, 20, false, 7 + 1003},
        {"strength equal to the energy", 30, 30, 500, 3, 7, 0, true, 7 + 500},
        {"more than the energy", 40, 30, 500, 3, 7, 0, true, 7 + 500},
        {"only the low half of R16", 0xFFFF0005, 30, 500, 2, 0, 25, false, 1002},
        {"score value 0, a hit", 10, 30, 0, 3, 7, 20, false, 7},
        {"score value 0, the defeat", 30, 30, 0, 3, 7, 0, true, 7},
        {"capped", 30, 30, 50, 3, 99999990, 0, true, 99999999},
        {"capped per hit", 1, 30, 50, 3, 99999000, 29, false, 99999999},
        {"just below the cap", 1, 30, 50, 0, 99998999, 29, false, 99999999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding the fixture per case keeps the scores, flags and markers of the previous case
        // from leaking in.
        SetUp();
        attacker(c.kind);
        target(c.energy, c.score_value);
        orb_write32(kScore, c.score_before);
        // Only the low half counts: 0xFFFF0005 hits for 5, leaving 25.
        cpu.reg[16] = c.strength;
        ASSERT_TRUE(run(sub_088556));
        EXPECT_EQ(energy(), c.energy_after);
        // The hit bit is always added to the target's 0x8001; the defeated bit only when the
        // energy reached 0.
        EXPECT_EQ(target_flags(),
                  0x8001 | 1u << object_flag::hit | (c.defeated ? 1u << object_flag::defeated : 0));
        EXPECT_EQ(ram32(kScore), c.score_after);
        // The target's last-hit word takes the owner's low 16 bits in place of the 0xBEEF marker,
        // on a defeat as on a plain hit.
        EXPECT_EQ(ram16(kTarget + object_record::last_attacker), static_cast<uint16_t>(kOwner));
        EXPECT_EQ(ram8(kTarget + object_record::hit_reaction), 0xEE) << "no reaction code";
        TearDown();
    }
}

// The table starts at an odd address: halfword k lies at 0x088611 + 2k.
TEST_F(Hits, PointsComeFromTheOddAddressedTable) {
    for (const uint8_t kind : {0, 1, 15}) {
        SCOPED_TRACE(testing::Message() << "kind " << int{kind});
        SetUp();
        // Overwriting the planted entry makes the credit show the table's own halfword. Kind 15
        // lies past the reaction rows yet still reads its points.
        plant16(rom::hit_points_table + 2 * kind, static_cast<uint16_t>(0x1234 + kind));
        attacker(kind);
        orb_write32(kScore, 0);
        // Strength 1 never defeats an energy of 30, so the per-hit points are credited rather than
        // the score value.
        cpu.reg[16] = 1;
        ASSERT_TRUE(run(sub_088556));
        EXPECT_EQ(ram32(kScore), 0x1234u + kind);
        TearDown();
    }
}

// Kinds 0 to 9 pick their own row, and any higher kind picks row 7. The column is 1 for a mirrored
// target plus 2 for a mirrored hitter. Example: kind 3 with the target mirrored gives row 3,
// column 1, code 3 × 16 + 1 + 1 = 50.
TEST_F(Hits, ReactionCodeByKindAndMirroring) {
    const struct {
        uint8_t kind;
        bool target_mirrored, attacker_mirrored;
        uint32_t row, column;
    } cases[] = {
        {0, false, false, 0, 0},  {3, true, false, 3, 1},  {3, false, true, 3, 2},   {9, true, true, 9, 3},
        {10, false, false, 7, 0}, {12, true, false, 7, 1}, {255, false, true, 7, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << ", target mirrored " << c.target_mirrored
                                        << ", attacker mirrored " << c.attacker_mirrored);
        SetUp();
        attacker(c.kind, c.attacker_mirrored ? 1u << object_flag::mirror_x : 0);
        // Mirroring replaces the target's default 0x8001 flags with the mirror bit alone; the hit
        // checks below still expect the hit bit.
        target(30, 500, c.target_mirrored ? 1u << object_flag::mirror_x : 0);
        cpu.reg[16] = 4;
        // sub_08852B goes on into the hit, so strength 4 takes 30 down to 26 in the same call.
        ASSERT_TRUE(run(sub_08852B));
        EXPECT_EQ(ram8(kTarget + object_record::hit_reaction), c.row * 16 + c.column + 1);
        EXPECT_EQ(energy(), 26) << "the hit follows";
        EXPECT_TRUE(target_flags() & (1u << object_flag::hit));
        TearDown();
    }
}

class HitEffect : public Hits {
protected:
    // The attacker's box in R2-R5 and the target's entry, as the vertical walk leaves them.
    static void boxes(int x_from, int x_to, int v_from, int v_to, int entry_x_from, int entry_x_to,
                      int entry_v_from, int entry_v_to) {
        cpu.reg[2] = static_cast<uint32_t>(x_from);
        cpu.reg[3] = static_cast<uint32_t>(x_to);
        cpu.reg[4] = static_cast<uint32_t>(v_from);
        cpu.reg[5] = static_cast<uint32_t>(v_to);
        // After the target's address, the entry holds six halfwords from offset 4: its x span, a
        // pair left at −50 and 50 in every case, and its vertical span.
        const int spans[6] = {entry_x_from, entry_x_to, -50, 50, entry_v_from, entry_v_to};
        orb_write32(kEntry, kTarget);
        for (uint32_t i = 0; i < 6; ++i) orb_write16(kEntry + 4 + 2 * i, static_cast<uint16_t>(spans[i]));
        // R15 points the routine at the entry.
        cpu.reg[15] = kEntry;
    }
};

// The spark's x is the middle of the overlap of the two x spans, rounded toward minus infinity.
// Its height is the negated middle of the overlap of the vertical spans, and its y is the larger
// world_y plus 4. Example "overlapping ends": the x overlap 150..200 gives 175; the vertical
// overlap −60..−20 gives −40, so the height is 40; y is max(300, 320) + 4 = 324. Example "odd
// sums": −61 + −20 = −81 halves down to −41, height 41.
TEST_F(HitEffect, SparkAppearsWhereTheBoxesMeet) {
    const struct {
        const char* name;
        int box[8];
        int attacker_y, target_y;
        int x, height, y;
    } cases[] = {
        {"overlapping ends", {100, 200, -80, -20, 150, 300, -60, 0}, 300, 320, 175, 40, 324},
        {"entry inside the box", {0, 1000, -200, 0, 150, 300, -60, -20}, 330, 320, 225, 40, 334},
        {"negative x", {-300, -100, -80, -20, -200, 0, -60, 0}, -20, -40, -150, 40, -16},
        {"odd sums round down", {100, 201, -81, -20, 150, 300, -61, 0}, 0, 0, 175, 41, 4},
        // The two bounds add up beyond 16 bits: the middle still lies between them.
        {"far right", {20000, 20200, -20200, -20000, 20100, 20300, -20300, -20100}, 0, 0, 20150, 20150, 4},
        {"far left and low",
         {-20300, -20100, 20000, 20200, -20200, -20000, 20100, 20300},
         0,
         0,
         -20150,
         -20150,
         4},
        {"at the ends of the range",
         {32000, 32767, -32768, -32000, 32700, 32767, -32767, -32700},
         0,
         0,
         32733,
         32734,
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int* b = c.box;
        boxes(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
        orb_write16(kAttacker + object_record::world_y, static_cast<uint16_t>(c.attacker_y));
        orb_write16(kTarget + object_record::world_y, static_cast<uint16_t>(c.target_y));
        cpu.reg[16] = 4;
        cpu.reg[0] = 0x12345678;  // the walk's count survives the allocation
        ASSERT_TRUE(run(sub_0884AD));
        EXPECT_EQ(r(0), 0x12345678u);
        // Exactly one 64-byte object is taken, and it is the only one linked into the ring.
        EXPECT_EQ(sparks_taken(), 1);
        EXPECT_EQ(ring(), std::vector<uint32_t>{kFirstSpark});
        // The spark starts on sub_0885A4; the last test sees this replaced by sub_0885C6 after its
        // first frame.
        EXPECT_EQ(ram32(kFirstSpark + object_record::routine), entry::sub_0885A4);
        EXPECT_EQ(static_cast<int16_t>(ram16(kFirstSpark + object_record::world_x)), c.x);
        // At the ends of the range, the vertical overlap −32767..−32700 sums to −65,467, which
        // halves down to −32,734, so the height is 32,734 without a 16-bit wrap.
        EXPECT_EQ(static_cast<int16_t>(ram16(kFirstSpark + object_record::height)), c.height);
        EXPECT_EQ(static_cast<int16_t>(ram16(kFirstSpark + object_record::world_y)), c.y);
        EXPECT_EQ(ram8(kTarget + object_record::hit_reaction), 1 * 16 + 1) << "kind 1, nothing mirrored";
        // The hit follows the spark: strength 4 takes 30 to 26.
        EXPECT_EQ(energy(), 26);
        TearDown();
    }
}

// No spark for strength 0 nor from an empty pool; the reaction and the hit still follow.
TEST_F(HitEffect, WithoutASparkTheHitStillLands) {
    // Strength 0x10000 has a low half of 0, so there is no spark and the energy stays 30. The
    // empty-pool case keeps strength 4, so only the missing object stops the spark, and the hit
    // still takes 4.
    for (const bool empty_pool : {false, true}) {
        SCOPED_TRACE(empty_pool ? "empty pool" : "strength 0");
        SetUp();
        boxes(100, 200, -80, -20, 150, 300, -60, 0);
        if (empty_pool) orb_write16(var::free_stack_64, 0);
        const uint16_t free_before = ram16(var::free_stack_64);
        cpu.reg[16] = empty_pool ? 4 : 0x10000;
        cpu.reg[0] = 0x12345678;
        ASSERT_TRUE(run(sub_0884AD));
        EXPECT_EQ(r(0), 0x12345678u);
        // Neither case pops the free stack or links anything.
        EXPECT_EQ(ram16(var::free_stack_64), free_before);
        EXPECT_EQ(ram16(var::active_count), 0);
        // Kind 1, nothing mirrored: 1 × 16 + 0 + 1.
        EXPECT_EQ(ram8(kTarget + object_record::hit_reaction), 17);
        EXPECT_TRUE(target_flags() & (1u << object_flag::hit));
        EXPECT_EQ(ram16(kTarget + object_record::last_attacker), static_cast<uint16_t>(kOwner));
        EXPECT_EQ(energy(), empty_pool ? 26 : 30);
        TearDown();
    }
}

// A spark plays its script until it stops, then leaves the ring and goes back
// to the 64-byte pool. The animation stand-ins: the start gives 3 steps, each
// step counts one down and stops at 0.
TEST_F(HitEffect, SparkPlaysItsScriptThenFreesItself) {
    // The start fake checks that it got hit_spark_animation in R19 and anim_mode 0 on the spark in
    // R20, then gives 3 steps. The step fake zeroes frame_duration when the count runs out, and
    // that is how the spark sees its script stop.
    fake(sub_061F06 /* animation start */, [] {
        EXPECT_EQ(cpu.reg[19], rom::hit_spark_animation);
        EXPECT_EQ(ram8(cpu.reg[20] + object_record::anim_mode), 0);
        orb_write8(cpu.reg[20] + object_record::frame_timer, 3);
        orb_write8(cpu.reg[20] + object_record::frame_duration, 1);
    });
    fake(sub_061FB6 /* animation step */, [] {
        const uint8_t left = static_cast<uint8_t>(ram8(cpu.reg[20] + object_record::frame_timer) - 1);
        orb_write8(cpu.reg[20] + object_record::frame_timer, left);
        if (left == 0) orb_write8(cpu.reg[20] + object_record::frame_duration, 0);
    });
    fake(sub_062044 /* place */);
    fake(sub_0620CD /* list by ground */);
    boxes(100, 200, -80, -20, 150, 300, -60, 0);
    cpu.reg[16] = 4;
    ASSERT_TRUE(run(sub_0884AD));
    // All flag bits are set before the first frame, so the check shows which bits the spark's
    // first routine clears.
    orb_write32(kFirstSpark + object_record::flags, 0xFFFFFFFF);
    // Frame 1: sub_0885A4 starts the script, switches the routine to sub_0885C6 and steps once (3
    // to 2).
    ASSERT_TRUE(run(sub_088B00));
    EXPECT_EQ(ram32(kFirstSpark + object_record::flags), 0xFF000000u) << "flags and state cleared, type kept";
    EXPECT_EQ(ram32(kFirstSpark + object_record::routine), entry::sub_0885C6);
    EXPECT_EQ(calls(sub_061F06 /* animation start */), 1);
    EXPECT_EQ(calls(sub_061FB6 /* animation step */), 1) << "the first step comes in the same frame";
    // Frames 2 and 3 step 2 to 1 and 1 to 0; the spark is still listed and counted in frame 3.
    ASSERT_TRUE(run(sub_088B00));
    ASSERT_TRUE(run(sub_088B00));
    EXPECT_EQ(calls(sub_061FB6 /* animation step */), 3);
    EXPECT_EQ(calls(sub_0620CD /* list by ground */), 3);
    EXPECT_EQ(ram16(var::active_count), 1) << "shown in the frame its script stopped";
    // Frame 4 runs no step and places nothing. It unlinks the spark and pushes it back: the free
    // count returns to 200, and the object's low 16 bits sit at halfword 200 of the stack.
    ASSERT_TRUE(run(sub_088B00));
    EXPECT_EQ(calls(sub_061FB6 /* animation step */), 3);
    EXPECT_EQ(calls(sub_062044 /* place */), 3);
    EXPECT_EQ(ram16(var::active_count), 0);
    EXPECT_EQ(ram16(var::free_stack_64), 200);
    EXPECT_EQ(ram16(var::free_stack_64 + 2 * 200), static_cast<uint16_t>(kFirstSpark));
}

}  // namespace
