/*
 * Exercises the guest's three object pools and its ring of active objects through the routine
 * harness. Each pool keeps a stack of 16-bit low address halves headed by a count. An allocator
 * pops the top object and fills it with the first size bytes of the template, and a release pushes
 * an object back so the next allocation returns it. Linked objects form a circular list through
 * their prev and next words, with head and tail kept in memory and mirrored in r22 and r24. The
 * runner walks that list from head to tail, calling each object's routine with the object in r20,
 * and the unlink routine leaves r23 set for the runner.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "board/machine.h"
#include "game/engine/tables.h"
#include "game/routines.h"
#include "game/engine/vars.h"
#include "runtime/guest.h"
#include "tests/support/game_harness.h"

namespace {

// A test entry stands in as the objects' routine.
constexpr uint32_t kRoutine = GameRoutineTest::kTestEntry[0];

class Objects : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        ran_.clear();
        // Byte i of the template holds i ^ 0xA5, so every offset has its own value and a shifted
        // or short copy fails the byte-by-byte check in the allocation test.
        for (uint32_t i = 0; i < 256; ++i) plant8(rom::object_template + i, static_cast<uint8_t>(i ^ 0xA5));
        init_objects();
    }
    // Every object whose routine runs is noted; the test may act on it.
    void record_runs(std::function<void(uint32_t object)> act = {}) {
        // The fake stands in for the shared routine, so the runner's calls are recorded in order
        // and a test can spawn or unlink from inside the pass.
        fake(kRoutine, [this, act] {
            ran_.push_back(cpu.reg[20]);
            if (act) act(cpu.reg[20]);
        });
    }
    // Objects in the order their routine ran. SetUp clears it, so cases that call SetUp again
    // start with an empty record.
    std::vector<uint32_t> ran_;
};

TEST_F(Objects, InitialisationFreesEveryObject) {
    // Full pools hold 12, 124 and 200 objects. Entry 1 is each stack's lowest object and entry
    // count its highest: 0x0400 + 11 × 0x100 = 0x0F00 in the 256-byte pool, which is the first
    // allocation below.
    EXPECT_EQ(ram16(var::free_stack_256), 12);
    EXPECT_EQ(ram16(var::free_stack_128), 124);
    EXPECT_EQ(ram16(var::free_stack_64), 200);
    EXPECT_EQ(ram16(var::free_stack_256 + 2), 0x0400);
    EXPECT_EQ(ram16(var::free_stack_128 + 2 * 124), 0x4D80);
    EXPECT_EQ(ram16(var::free_stack_64 + 2), 0x4E00);
    EXPECT_EQ(ram16(var::active_count), 0);
    // An empty ring has head and tail both at the object area base, and r22 and r24 mirror them.
    EXPECT_EQ(ram32(var::active_head), var::object_area);
    EXPECT_EQ(ram32(var::active_tail), var::object_area);
    EXPECT_EQ(r(22), var::object_area);
    EXPECT_EQ(r(24), var::object_area);
    ASSERT_TRUE(run(sub_088B2D));  // the re-initialisation is the same
    EXPECT_EQ(ram16(var::free_stack_64), 200);
}

TEST_F(Objects, FirstAllocationIsThePoolsHighestObjectFilledFromTheTemplate) {
    const struct {
        const char* name;
        v60_routine allocator;
        uint32_t object, size, stack;
        uint16_t count_after;
    } cases[] = {
        {"256 bytes", sub_088C57, 0x200F00, 256, var::free_stack_256, 11},
        {"128 bytes", sub_088C67, 0x204D80, 128, var::free_stack_128, 123},
        {"64 bytes", sub_088C77, 0x207FC0, 64, var::free_stack_64, 199},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp per case returns every pool to full, so each allocator starts from its highest
        // object. TearDown pairs with it.
        SetUp();
        orb_write8(c.object + c.size, 0x77);  // the next byte in memory stays
        // r0 and three flags are set beforehand to show that a successful allocation keeps r0 and
        // clears all four flags, Z clear meaning an object was found.
        cpu.reg[0] = 0x12345678;
        cpu.cy = cpu.s = cpu.ov = 1;
        ASSERT_TRUE(run(c.allocator));
        EXPECT_EQ(r(21), c.object);
        // r19 is left pointing at the pool's free stack.
        EXPECT_EQ(r(19), c.stack);
        EXPECT_EQ(r(0), 0x12345678u);
        EXPECT_FALSE(cpu.z || cpu.s || cpu.ov || cpu.cy);
        EXPECT_EQ(ram16(c.stack), c.count_after);
        for (uint32_t i = 0; i < c.size; ++i)
            ASSERT_EQ(ram8(c.object + i), static_cast<uint8_t>(i ^ 0xA5)) << "byte " << i;
        EXPECT_EQ(ram8(c.object + c.size), 0x77);
        EXPECT_EQ(ram16(var::active_count), 0) << "allocation does not link";
        TearDown();
    }
}

TEST_F(Objects, EmptyPoolSetsZAndKeepsR21AndR0) {
    std::set<uint32_t> taken;
    // Twelve allocations empty the 256-byte pool. Twelve distinct addresses, with objects_256 the
    // lowest, show that no object is handed out twice.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(run(sub_088C57));
        taken.insert(r(21));
    }
    EXPECT_EQ(taken.size(), 12u);
    EXPECT_EQ(*taken.begin(), var::objects_256);
    // Sentinels show that a failed allocation leaves r21 and r0 alone and reports only through Z.
    cpu.reg[21] = 0xDEADBEEF;
    cpu.reg[0] = 0x00C0FFEE;
    cpu.s = cpu.ov = cpu.cy = 1;
    ASSERT_TRUE(run(sub_088C57));
    EXPECT_TRUE(cpu.z);
    EXPECT_FALSE(cpu.s || cpu.ov || cpu.cy);
    EXPECT_EQ(r(21), 0xDEADBEEFu);
    EXPECT_EQ(r(0), 0x00C0FFEEu);
    EXPECT_EQ(ram16(var::free_stack_256), 0);
}

TEST_F(Objects, ReleasedObjectIsTheNextOneTaken) {
    // Two allocations take the count from 124 to 122. The release brings it to 123 with first on
    // top, so the next allocation returns first again.
    ASSERT_TRUE(run(sub_088C67));
    const uint32_t first = r(21);
    ASSERT_TRUE(run(sub_088C67));
    cpu.reg[20] = first;
    ASSERT_TRUE(run(sub_088D0C));
    EXPECT_EQ(ram16(var::free_stack_128), 123);
    ASSERT_TRUE(run(sub_088C67));
    EXPECT_EQ(r(21), first);
}

// Giving an object back: the count + 1 and the object's low half as the new
// top entry, the rest of the stack untouched. The `_sets_flags` variant
// leaves the flags of a 16-bit add. A count of 0xFFFF wraps to 0, and one of
// 0x7FFF puts the entry 64 KiB on, where work RAM repeats: both entries land
// on the count itself, as the guest's store does. The `_keeps_flags` variant
// stores the same and leaves every flag alone.
TEST_F(Objects, ReleasePushesTheObjectAndSetsOrKeepsTheFlags) {
    const struct {
        const char* name;
        uint16_t (*release)(uint32_t, uint32_t);
        uint16_t count_before, count_after;
        bool z, s, ov, cy;
    } cases[] = {
        {"sets, 5", release_sets_flags, 5, 6, false, false, false, false},
        {"sets, 0", release_sets_flags, 0, 1, false, false, false, false},
        {"sets, 0x7FFF", release_sets_flags, 0x7FFF, 0x8000, false, true, true, false},
        {"sets, 0xFFFF", release_sets_flags, 0xFFFF, 0, true, false, false, true},
        {"keeps, 5", release_keeps_flags, 5, 6, true, true, true, true},
        {"keeps, 0xFFFF", release_keeps_flags, 0xFFFF, 0, true, true, true, true},
    };
    constexpr uint32_t kObject = 0x204D80;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries 0 to 8 get distinct words 0x1110 × i before entry 0 is overwritten with the
        // count, so any stray store shows in the check of entries 1 to 8.
        for (uint32_t i = 0; i <= 8; ++i)
            orb_write16(var::free_stack_128 + 2 * i, static_cast<uint16_t>(0x1110 * i));
        orb_write16(var::free_stack_128, c.count_before);
        // All flags start set, so the keeping variant proves that nothing is cleared and the
        // setting variant must clear what its add doesn't set.
        cpu.z = cpu.s = cpu.ov = cpu.cy = true;
        EXPECT_EQ(c.release(var::free_stack_128, kObject), c.count_after);
        // The new top entry sits 2 × count_after past the stack: 5 + 1 = 6 puts it at +12, while
        // 0xFFFF wraps to 0 and puts it on the count word itself.
        const uint32_t entry = var::free_stack_128 + 2u * c.count_after;
        // 0x4D80 is the low half of kObject.
        EXPECT_EQ(ram16(entry), 0x4D80);
        // For counts 0 and 0x8000 the entry lands on the count word, which then holds the object
        // half instead of the count, so the count is checked only otherwise.
        if (c.count_after % 0x8000 != 0) {
            EXPECT_EQ(ram16(var::free_stack_128), c.count_after);
        }
        for (uint32_t i = 1; i <= 8; ++i) {
            // The slot just written is skipped; every other entry must keep its planted word.
            if (var::free_stack_128 + 2 * i != entry) {
                EXPECT_EQ(ram16(var::free_stack_128 + 2 * i), 0x1110 * i) << "entry " << i;
            }
        }
        EXPECT_EQ(cpu.z, c.z);
        EXPECT_EQ(cpu.s, c.s);
        EXPECT_EQ(cpu.ov, c.ov);
        EXPECT_EQ(cpu.cy, c.cy);
    }
}

TEST_F(Objects, FirstLinkFormsARingOfOne) {
    const uint32_t a = spawn(kRoutine, sub_088C77);
    // A lone object's prev and next both hold its own low half, and head, tail and both registers
    // all name it.
    EXPECT_EQ(ram16(a + object_record::prev), static_cast<uint16_t>(a));
    EXPECT_EQ(ram16(a + object_record::next), static_cast<uint16_t>(a));
    EXPECT_EQ(r(22), a);
    EXPECT_EQ(r(24), a);
    EXPECT_EQ(ram16(var::active_head), static_cast<uint16_t>(a));
    EXPECT_EQ(ram16(var::active_tail), static_cast<uint16_t>(a));
    EXPECT_EQ(ram16(var::active_count), 1);
}

// Objects run in the order they were spawned, so linking appends at the tail, and the tail's next
// wraps back to the head.
TEST_F(Objects, RunnerCallsEveryObjectHeadToTail) {
    record_runs();
    const uint32_t a = spawn(kRoutine, sub_088C77);
    const uint32_t b = spawn(kRoutine, sub_088C67);
    const uint32_t c = spawn(kRoutine, sub_088C57);
    ASSERT_TRUE(run(sub_088B00));
    EXPECT_EQ(ran_, (std::vector<uint32_t>{a, b, c}));
    EXPECT_EQ(ring(), (std::vector<uint32_t>{a, b, c}));
    EXPECT_EQ(ram16(c + object_record::next), static_cast<uint16_t>(a));
    EXPECT_EQ(ram16(a + object_record::prev), static_cast<uint16_t>(c));
}

TEST_F(Objects, RunnerWithAnEmptyRingCallsNothing) {
    record_runs();
    ASSERT_TRUE(run(sub_088B00));
    EXPECT_TRUE(ran_.empty());
}

TEST_F(Objects, ObjectSpawnedDuringThePassRunsLastInIt) {
    uint32_t spawned = 0;
    // ran_ already holds the current object when act runs, so the spawn happens once, during the
    // first object's routine.
    record_runs([&](uint32_t) {
        if (ran_.size() == 1) spawned = spawn(kRoutine, sub_088C77);
    });
    const uint32_t a = spawn(kRoutine, sub_088C77);
    const uint32_t b = spawn(kRoutine, sub_088C77);
    cpu.reg[22] = cpu.reg[24] = 0;  // the runner takes the ring from memory
    ASSERT_TRUE(run(sub_088B00));
    // The object spawned mid-pass becomes the tail and still runs in the same pass, after b.
    EXPECT_EQ(ran_, (std::vector<uint32_t>{a, b, spawned}));
    EXPECT_EQ(ram16(var::active_tail), static_cast<uint16_t>(spawned));
    EXPECT_EQ(ring(), (std::vector<uint32_t>{a, b, spawned}));
}

TEST_F(Objects, SelfUnlinkHandsThePassOn) {
    const struct {
        const char* name;
        int remover;  // index of the object that unlinks itself
    } cases[] = {{"head", 0}, {"middle", 1}, {"tail", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp per case gives fresh pools and an empty ring. The lambda reads objects by
        // reference, so it sees the list that is filled after record_runs.
        SetUp();
        std::vector<uint32_t> objects;
        record_runs([&](uint32_t object) {
            // The unlink runs from inside the object's own routine, with r20 still naming that
            // object.
            if (object == objects[c.remover]) call_routine(sub_088CD3);
        });
        for (int i = 0; i < 3; ++i) objects.push_back(spawn(kRoutine, sub_088C77));
        ASSERT_TRUE(run(sub_088B00));
        // Every object runs exactly once even though one leaves the ring mid-pass, so the walk
        // neither skips the next object nor repeats one.
        EXPECT_EQ(ran_, objects) << "every object ran once";
        std::vector<uint32_t> left = objects;
        left.erase(left.begin() + c.remover);
        EXPECT_EQ(ring(), left);
        EXPECT_EQ(ram16(var::active_count), 2);
        ran_.clear();
        ASSERT_TRUE(run(sub_088B00));
        EXPECT_EQ(ran_, left) << "the next pass runs the rest in order";
        TearDown();
    }
}

TEST_F(Objects, OnlyObjectUnlinkingItselfEndsThePass) {
    // Each object unlinks itself as it runs; with only one object, the ring empties during the
    // pass.
    record_runs([](uint32_t) { call_routine(sub_088CD3); });
    const uint32_t a = spawn(kRoutine, sub_088C77);
    ASSERT_TRUE(run(sub_088B00));
    EXPECT_EQ(ran_, std::vector<uint32_t>{a});
    EXPECT_EQ(ram16(var::active_count), 0);
    ASSERT_TRUE(run(sub_088B00));
    // ran_ was not cleared, so a size of 1 means the second pass ran nothing.
    EXPECT_EQ(ran_.size(), 1u) << "the next pass does nothing";
}

TEST_F(Objects, UnlinkSetsTheCursorAsTheRunnerNeedsIt) {
    const uint32_t a = spawn(kRoutine, sub_088C77);
    const uint32_t b = spawn(kRoutine, sub_088C77);
    const uint32_t c = spawn(kRoutine, sub_088C77);
    const struct {
        uint32_t object, cursor, head, tail;
    } cases[] = {{a, a, b, c}, {b, a, a, c}, {c, b, a, b}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.object);
        // The previous case changed the registers and links, so both are rebuilt as a, b, c with a
        // count of 3.
        cpu.reg[22] = a;
        cpu.reg[24] = c;
        // Put the ring back together before each case.
        for (uint32_t o : {a, b, c}) orb_write16(o + object_record::next, o == a ? b : o == b ? c : a);
        for (uint32_t o : {a, b, c}) orb_write16(o + object_record::prev, o == a ? c : o == b ? a : b);
        orb_write16(var::active_count, 3);
        cpu.reg[20] = k.object;
        ASSERT_TRUE(run(sub_088CD3));
        EXPECT_EQ(r(23), k.cursor);
        EXPECT_EQ(r(22), k.head);
        EXPECT_EQ(r(24), k.tail);
        EXPECT_EQ(ram16(var::active_count), 2);
        // Only the neighbours' links change; the removed object's next keeps naming its old
        // successor.
        EXPECT_EQ(ram16(k.object + object_record::next), static_cast<uint16_t>(k.object == a   ? b
                                                                               : k.object == b ? c
                                                                                               : a))
            << "the removed object keeps its own links";
    }
}

}  // namespace
