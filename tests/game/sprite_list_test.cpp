/*
 * Tests the guest routines that turn object positions into screen positions and draw order. The
 * harness runs each routine against planted ROM frames and object records, then checks guest RAM.
 * Listing routines take an object in r20 and a signed key in r0, and push the object onto that
 * key's bucket chain through its display_link word. The builder then walks the buckets from the
 * lowest key up, writes 16-byte entries ended by a 0xFFFF word into list A or B, and empties the
 * buckets. Each build writes the list the sprite-list pointer does not name, then points at it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/machine.h"
#include "game/actors/tables.h"
#include "game/actors/vars.h"
#include "game/engine/tables.h"
#include "game/engine/vars.h"
#include "game/hardware.h"
#include "game/operator/vars.h"
#include "game/routines.h"
#include "runtime/guest.h"
#include "tests/game/frames.h"
#include "tests/support/game_harness.h"

namespace {

// With the pointer on B, a build writes A and moves the pointer to A, so tests set the pointer to
// kListB to get their entries at kListA.
constexpr uint32_t kListA = 0x400020, kListB = hw::sprite_list_b;

// Keeps the low 16 bits, so negative positions become two's-complement words: -10 becomes 0xFFF6.
uint16_t u16(int v) { return static_cast<uint16_t>(v); }
// Keys are signed, so a negative key's bucket lies below bucket zero: key -128 is 256 bytes below
// it, and the unsigned wrap of the cast still lands there.
uint32_t bucket(int key) { return var::display_bucket_zero + 2 * static_cast<uint32_t>(key); }

class SpriteList : public FrameTest {
protected:
    // Start-up state the list reads: play with no game or system bits, the
    // screen not flipped, the display buckets empty and nothing counted.
    void SetUp() override {
        FrameTest::SetUp();
        orb_write32(var::game_flags, 0);
        orb_write32(var::system_flags, 0);
        orb_write8(var::flip_screen, 0);
        // The buckets span 1024 bytes, 512 words, and every one must start empty, since a nonzero
        // word would be taken as a chain head.
        for (uint32_t i = 0; i < 1024; i += 2) orb_write16(var::display_buckets + i, 0);
        orb_write16(var::display_count, 0);
    }
    // An object at a screen position showing a ROM frame in mode 0.
    uint32_t object_showing(uint32_t frame, int x, int y) {
        // The frame address is written into the record, and the position goes straight into the
        // screen fields, so no camera routine is needed before listing.
        const uint32_t object = new_object();
        orb_write32(object + object_record::frame, frame);
        place(object, x, y);
        return object;
    }
    static void place(uint32_t object, int x, int y) {
        orb_write16(object + object_record::screen_x, u16(x));
        orb_write16(object + object_record::screen_y, u16(y));
    }
    static void set_flag(uint32_t object, unsigned bit) {
        // The object flags are the record's first 32-bit word, so this sets a bit without
        // disturbing the others.
        orb_write32(object, orb_read32(object) | 1u << bit);
    }
    static bool flag(uint32_t object, unsigned bit) { return (orb_read32(object) >> bit) & 1; }

    // A listing attempt; the key's high half is noise the routines ignore.
    bool link(uint32_t object, int key, v60_routine routine = sub_0620DC) {
        // The object goes in r20 and the key in r0. The junk high half checks that the routines
        // compare and index only with the low 16 bits.
        cpu.reg[20] = object;
        cpu.reg[0] = 0xABCD0000u | u16(key);
        return run(routine);
    }
    // The builder reads the sprite-list pointer and the buckets left by earlier link calls.
    bool build() { return run(sub_062121); }

    // The entries from `at` up to the end entry (at most 64).
    static std::vector<part> entries(uint32_t at) {
        std::vector<part> list;
        // Each entry is eight 16-bit words. Reading stops at the end entry or after 64 entries, so
        // a list with no end entry cannot run on.
        for (; list.size() < 64 && orb_read16(at) != 0xFFFF; at += 16) {
            part w;
            for (uint32_t k = 0; k < 8; ++k) w[k] = orb_read16(at + 2 * k);
            list.push_back(w);
        }
        return list;
    }

    // The list at `at` holds exactly these entries, then the end entry.
    static void expect_list(uint32_t at, const std::vector<part>& want) {
        for (std::size_t n = 0; n < want.size(); ++n)
            for (uint32_t k = 0; k < 8; ++k) {
                const uint32_t a = at + 16 * static_cast<uint32_t>(n) + 2 * k;
                // ASSERT stops at the first wrong word, and the message gives the entry, the word
                // and its address in hex.
                ASSERT_EQ(orb_read16(a), want[n][k])
                    << std::hex << "entry " << n << " word " << k << " at " << a;
            }
        // The word after the last wanted entry must start the end entry, so extra entries fail
        // here.
        EXPECT_EQ(orb_read16(at + 16 * static_cast<uint32_t>(want.size())), 0xFFFF) << "the end entry";
    }

    // A part as listed at a screen position, its offsets added.
    static part at_screen(part w, int x, int y) {
        // Word 4 is the y offset and word 5 the x offset, both signed: an offset of 0xFFFC (-4) at
        // y 30 gives 26.
        w[4] = u16(y + static_cast<int16_t>(w[4]));
        w[5] = u16(x + static_cast<int16_t>(w[5]));
        return w;
    }

    // Parts with small signed offsets in w4 (y) and w5 (x).
    static std::vector<part> offset_parts(uint8_t tag, int count) {
        std::vector<part> list = parts(tag, count);
        for (int p = 0; p < count; ++p) {
            // Part 0 gets y -4, x 8; part 1 gets y -1, x 3; part 2 gets y 2, x -2. Every part
            // differs, so a swapped or misplaced part shows in the words.
            list[p][4] = u16(3 * p - 4);
            list[p][5] = u16(8 - 5 * p);
        }
        return list;
    }
};

TEST_F(SpriteList, WorldToScreenInPixelsThroughTheCamera) {
    const struct {
        int world_x, world_y, height, camera_x, camera_y;
        bool placed_objects;
        int screen_x, screen_y;
    } cases[] = {
        {402, 800, 40, 3, 0, false, 100, 190},  // each coordinate shifted before the difference
        {402, 800, 40, 3, 0, true, 100, 200},   // the height left out
        {-5, -5, -5, 0, 0, false, -2, 0},       // arithmetic shifts: -5 >> 2 = -2
        {0, 0, 0, -4, 7, false, 1, -1},
        {0x7FFF, -0x8000, 0, -0x8000, 0x7FFF, false, 0x1FFF + 0x2000, -0x2000 - 0x1FFF},
    };
    // The routine must follow the camera pointer, so the record is put somewhere other than the
    // first camera record, and r10 must come back holding it.
    const uint32_t camera = var::camera_records + 64;
    orb_write32(var::camera_pointer, camera);
    for (const auto& c : cases) {
        // The first case traces as x (402>>2) - (3>>2) = 100 and y (800>>2) - (40>>2) - (0>>2) =
        // 190. With game flag bit 12 set, the height term drops out and y is 200.
        SCOPED_TRACE(testing::Message() << c.world_x << ", " << c.world_y << " height " << c.height);
        const uint32_t object = new_object();
        orb_write16(object + object_record::world_x, u16(c.world_x));
        orb_write16(object + object_record::world_y, u16(c.world_y));
        orb_write16(object + object_record::height, u16(c.height));
        orb_write16(camera + camera_record::x, u16(c.camera_x));
        orb_write16(camera + camera_record::y, u16(c.camera_y));
        // Game flag bit 12 is the only game flag set, and it selects leaving out the height.
        orb_write32(var::game_flags, c.placed_objects ? 1u << 12 : 0);
        cpu.reg[20] = object;
        ASSERT_TRUE(run(sub_062044));
        EXPECT_EQ(r(10), camera);
        EXPECT_EQ(ram16(object + object_record::screen_x), u16(c.screen_x));
        EXPECT_EQ(ram16(object + object_record::screen_y), u16(c.screen_y));
    }
}

TEST_F(SpriteList, FixedCameraIsTheFourthRecord) {
    // The camera pointer names the first record, yet sub_06203D must use the layer camera. A world
    // position of 0 then gives 0 - (40>>2) = -10 and 0 - (80>>2) = -20.
    constexpr uint32_t kFourth = var::layer_camera;
    orb_write32(var::camera_pointer, var::camera_records);
    orb_write16(kFourth + camera_record::x, 40);
    orb_write16(kFourth + camera_record::y, 80);
    const uint32_t object = new_object();
    cpu.reg[20] = object;
    ASSERT_TRUE(run(sub_06203D));
    EXPECT_EQ(r(10), kFourth);
    EXPECT_EQ(ram16(object + object_record::screen_x), u16(-10));
    EXPECT_EQ(ram16(object + object_record::screen_y), u16(-20));
}

// An object is listed only for keys -128 to 351, screen x -256 to 575, and the hidden flag clear.
// The extreme keys check that out-of-range values are rejected rather than wrapped into a bucket.
TEST_F(SpriteList, CullBoundsOfKeyAndScreenX) {
    const struct {
        const char* name;
        int key, x;
        bool hidden, listed;
    } cases[] = {
        {"key 351", 351, 0, false, true},        {"key 352", 352, 0, false, false},
        {"key -128", -128, 0, false, true},      {"key -129", -129, 0, false, false},
        {"x -256", 0, -256, false, true},        {"x -257", 0, -257, false, false},
        {"x 575", 0, 575, false, true},          {"x 576", 0, 576, false, false},
        {"key 0x7FFF", 0x7FFF, 0, false, false}, {"key -0x8000", -0x8000, 0, false, false},
        {"hidden", 10, 100, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t object = object_showing(0x050000, c.x, 30000);  // y is not tested
        // The listed flag is set beforehand so the test can see each attempt clear it, and set it
        // again only when the object is linked.
        set_flag(object, object_flag::listed);
        if (c.hidden) set_flag(object, object_flag::hidden);
        ASSERT_TRUE(link(object, c.key));
        EXPECT_EQ(flag(object, object_flag::listed), c.listed) << "bit 5 cleared at every attempt";
        EXPECT_EQ(ram16(var::display_count), c.listed ? 1 : 0);
        if (c.listed) {
            EXPECT_EQ(ram16(bucket(c.key)), u16(object));
        }
        // Every other bucket word must stay zero, which also catches a key written to the wrong
        // bucket or outside the range.
        for (uint32_t a = var::display_buckets; a < var::display_buckets + 1024; a += 2) {
            if (a == bucket(c.key)) continue;
            ASSERT_EQ(ram16(a), 0) << std::hex << a;
        }
        // A full reset between cases clears the buckets and the count that the previous case
        // changed.
        TearDown();
        SetUp();
    }
}

TEST_F(SpriteList, LaterLinkHeadsTheChainAndEachLinkIsCounted) {
    const uint32_t a = object_showing(0x050000, 0, 0), b = object_showing(0x050000, 0, 0);
    // The planted link must be overwritten with the bucket's old head, zero here, not kept.
    orb_write16(a + object_record::display_link, 0x1234);
    ASSERT_TRUE(link(a, 10));
    ASSERT_TRUE(link(b, 10));
    EXPECT_EQ(ram16(bucket(10)), u16(b));
    EXPECT_EQ(ram16(b + object_record::display_link), u16(a));
    EXPECT_EQ(ram16(a + object_record::display_link), 0) << "the bucket's old head, none";
    EXPECT_EQ(ram16(var::display_count), 2);
    EXPECT_TRUE(flag(a, object_flag::listed));
    EXPECT_TRUE(flag(b, object_flag::listed));
}

TEST_F(SpriteList, SameKeyTwiceLinksOnceAndTwoKeysListTwice) {
    // One planted part is enough to tell, in the built list, how many times the object was
    // reached.
    plant_frame(0x050000, offset_parts(0xA0, 1));
    const uint32_t a = object_showing(0x050000, 20, 30);
    ASSERT_TRUE(link(a, 10));
    ASSERT_TRUE(link(a, 10));
    EXPECT_EQ(ram16(var::display_count), 1);
    EXPECT_EQ(ram16(bucket(10)), u16(a));
    EXPECT_EQ(ram16(a + object_record::display_link), 0);
    EXPECT_FALSE(flag(a, object_flag::listed)) << "the second attempt cleared it and linked nothing";

    // The cleared listed flag does not stop a link under another key. The object then heads two
    // chains and appears twice in the built list.
    ASSERT_TRUE(link(a, 20));
    EXPECT_EQ(ram16(var::display_count), 2);
    orb_write32(var::sprite_list_pointer, kListB);
    ASSERT_TRUE(build());
    const part listed = at_screen(offset_parts(0xA0, 1)[0], 20, 30);
    expect_list(kListA, {listed, listed});
}

// sub_062094 uses the height as the key. sub_0620CD uses screen y plus a quarter of the height:
// 100 + (40>>2) = 110, and -20 + (-9>>2) = -20 - 3 = -23, whatever game flag bit 12 holds.
TEST_F(SpriteList, KeysOfHeightAndGroundLine) {
    const struct {
        const char* name;
        v60_routine routine;
        int screen_y, height;
        bool placed_objects;
        int key;  // 1000: not listed
    } cases[] = {
        {"height", sub_062094, 0, 300, false, 300},
        {"negative height", sub_062094, 0, -100, false, -100},
        {"height beyond the buckets", sub_062094, 0, 400, false, 1000},
        {"ground line", sub_0620CD, 100, 40, false, 110},
        {"ground line with placed objects", sub_0620CD, 100, 40, true, 110},
        {"ground line, negative", sub_0620CD, -20, -9, false, -23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t object = object_showing(0x050000, 0, c.screen_y);
        orb_write16(object + object_record::height, u16(c.height));
        orb_write32(var::game_flags, c.placed_objects ? 1u << 12 : 0);
        cpu.reg[20] = object;
        ASSERT_TRUE(run(c.routine));
        // r0 carries the key out. For the height of 400, beyond the last bucket, r0 still holds
        // 400, nothing is counted and nothing is linked.
        EXPECT_EQ(static_cast<int16_t>(r(0)), c.key == 1000 ? c.height : c.key);
        if (c.key == 1000) {
            EXPECT_EQ(ram16(var::display_count), 0);
        } else {
            EXPECT_EQ(ram16(bucket(c.key)), u16(object));
        }
        TearDown();
        SetUp();
    }
}

// An object already further down its bucket's chain is not linked again; a
// second link would close the chain into a loop the builder never leaves.
TEST_F(SpriteList, ObjectAlreadyOnTheChainIsNotLinkedAgain) {
    plant_frame(0x050000, offset_parts(0xA0, 1));
    plant_frame(0x050100, offset_parts(0xB0, 2));
    const uint32_t x = object_showing(0x050000, 10, 10), y = object_showing(0x050100, 40, 40);
    const part px = at_screen(offset_parts(0xA0, 1)[0], 10, 10);
    const std::vector<part> ys = offset_parts(0xB0, 2);
    const part py0 = at_screen(ys[0], 40, 40), py1 = at_screen(ys[1], 40, 40);

    // sub_062106 is the linking routine that searches the whole chain. The first sub-case leaves
    // bucket 10 as Y, then X.
    ASSERT_TRUE(link(x, 10, sub_062106));
    ASSERT_TRUE(link(y, 10, sub_062106));
    ASSERT_TRUE(link(x, 10, sub_062106));
    // Checked before the builder runs: a loop would keep it from returning.
    ASSERT_EQ(ram16(bucket(10)), u16(y));
    ASSERT_EQ(ram16(y + object_record::display_link), u16(x));
    ASSERT_EQ(ram16(x + object_record::display_link), 0);
    // Only the first two attempts linked, so the third left both the count and the chain as they
    // were.
    EXPECT_EQ(ram16(var::display_count), 2);
    EXPECT_TRUE(flag(x, object_flag::listed)) << "left as the first link set it";
    orb_write32(var::sprite_list_pointer, kListB);
    ASSERT_TRUE(build());
    expect_list(kListA, {py0, py1, px});

    // X at 10, Y at 20, X at 20 (X now leads to Y), then Y at 10: the chain of
    // 10 reaches Y through X.
    ASSERT_TRUE(link(x, 10, sub_062106));
    // The earlier build emptied the buckets, so this starts from nothing. The pointer is now on A,
    // so the next build writes list B.
    ASSERT_TRUE(link(y, 20, sub_062106));
    ASSERT_TRUE(link(x, 20, sub_062106));
    ASSERT_TRUE(link(y, 10, sub_062106));
    ASSERT_EQ(ram16(bucket(10)), u16(x));
    ASSERT_EQ(ram16(bucket(20)), u16(x));
    ASSERT_EQ(ram16(x + object_record::display_link), u16(y));
    ASSERT_EQ(ram16(y + object_record::display_link), 0);
    // Three links: X at 10, Y at 20 and X at 20. Y at 10 was refused because the chain of 10
    // already reached it.
    EXPECT_EQ(ram16(var::display_count), 3);
    ASSERT_TRUE(build());
    // Bucket 10's chain X, Y is listed before bucket 20's chain X, Y, so each object's parts come
    // out twice.
    expect_list(kListB, {px, py0, py1, px, py0, py1});
}

TEST_F(SpriteList, BuilderDoesNothingWhileSwitchedOff) {
    const uint32_t object = object_showing(0x050000, 0, 0);
    ASSERT_TRUE(link(object, 5));
    orb_write32(var::sprite_list_pointer, kListB);
    orb_write16(kListA, 0x1234);
    // System flag bit 6 makes the builder return before touching anything. The pointer, the old
    // list word, the bucket, the count and the flags must all stay as they were.
    orb_write32(var::system_flags, 1u << 6);
    ASSERT_TRUE(build());
    EXPECT_EQ(ram32(var::sprite_list_pointer), kListB);
    EXPECT_EQ(ram16(kListA), 0x1234);
    EXPECT_EQ(ram16(bucket(5)), u16(object));
    EXPECT_EQ(ram16(var::display_count), 1);
    EXPECT_EQ(ram32(var::system_flags), 1u << 6);
}

TEST_F(SpriteList, ListsAlternateBetweenAAndB) {
    // sub_0609AA leaves the pointer on list B, so the first build writes A.
    ASSERT_TRUE(run(sub_0609AA));
    EXPECT_EQ(ram32(var::sprite_list_pointer), kListB);
    orb_write16(kListA, 0x1234);
    ASSERT_TRUE(build());
    EXPECT_EQ(ram32(var::sprite_list_pointer), kListA);
    EXPECT_EQ(ram16(kListA), 0xFFFF) << "with nothing listed, one end entry";
    // Each build sets system flag bit 4, even when the list it wrote is empty.
    EXPECT_TRUE(ram32(var::system_flags) & 1u << 4);
    orb_write16(kListB, 0x1234);
    ASSERT_TRUE(build());
    EXPECT_EQ(ram32(var::sprite_list_pointer), kListB);
    EXPECT_EQ(ram16(kListB), 0xFFFF);
}

// Three objects in two buckets, in modes 0, 1 (parts copied) and 5, and one
// frame without parts: lower keys first, and in a bucket the object linked
// first comes last.
TEST_F(SpriteList, BuildsBackToFrontWordForWord) {
    plant_frame(0x050000, offset_parts(0xA0, 2));
    plant_frame(0x050100, offset_parts(0xB0, 1));
    plant_frame(0x050200, offset_parts(0xC0, 3));
    plant_frame(0x050300, {});
    const uint32_t a = object_showing(0x050000, 100, 50);
    const uint32_t b = object_showing(0x050100, 30, 60);
    const uint32_t c = new_object();
    place(c, -20, 200);
    orb_write8(c + object_record::anim_mode, 1);
    cpu.reg[20] = c;
    // sub_061F86 takes the object in r20 and the frame in r19.
    cpu.reg[19] = 0x050200;
    ASSERT_TRUE(run(sub_061F86));
    orb_write8(b + object_record::anim_mode, 5);
    const uint32_t empty = object_showing(0x050300, 0, 0);

    ASSERT_TRUE(link(a, 40));
    // The partless frame is linked between A and B, so its chain entry must add nothing and break
    // nothing.
    ASSERT_TRUE(link(empty, 40));
    ASSERT_TRUE(link(b, 40));
    ASSERT_TRUE(link(c, -5));
    orb_write32(var::sprite_list_pointer, kListB);
    ASSERT_TRUE(build());

    const auto pa = offset_parts(0xA0, 2), pb = offset_parts(0xB0, 1), pc = offset_parts(0xC0, 3);
    expect_list(kListA, {at_screen(pc[0], -20, 200), at_screen(pc[1], -20, 200), at_screen(pc[2], -20, 200),
                         at_screen(pb[0], 30, 60), at_screen(pa[0], 100, 50), at_screen(pa[1], 100, 50)});
    EXPECT_TRUE(ram32(var::system_flags) & 1u << 4);
    // A build leaves the count at zero and every bucket empty, so the next frame's links start
    // over.
    EXPECT_EQ(ram16(var::display_count), 0);
    for (uint32_t at = var::display_buckets; at < var::display_buckets + 1024; at += 2)
        ASSERT_EQ(ram16(at), 0) << std::hex << "bucket at " << at;
}

TEST_F(SpriteList, MirrorBitsFlipPartsAndOffsets) {
    std::vector<part> frame = parts(0xA0, 2);
    // Bit 6 (0x40) of word 0 is the horizontal flip and bit 7 (0x80) the vertical one. A mirror
    // toggles the part's own bit rather than setting it.
    frame[0][0] = 0x0041;  // horizontal flip already set, vertical not
    frame[1][0] = 0x0082;
    // The offsets are y 4 and x 8 at position (100, 50). Mirroring negates them: x becomes 100 - 8
    // = 92 and y becomes 50 - 4 = 46.
    frame[0][4] = frame[1][4] = 4;
    frame[0][5] = frame[1][5] = 8;
    plant_frame(0x050000, frame);
    const struct {
        const char* name;
        bool mirror_x, mirror_y;
        uint16_t w0[2];
        int x, y;
    } cases[] = {
        {"none", false, false, {0x0041, 0x0082}, 108, 54},
        {"horizontal", true, false, {0x0001, 0x00C2}, 92, 54},
        {"vertical", false, true, {0x00C1, 0x0002}, 108, 46},
        {"both", true, true, {0x0081, 0x0042}, 92, 46},
    };
    // Each case builds once, so the lists alternate. The check therefore reads the list the
    // pointer names after the build.
    orb_write32(var::sprite_list_pointer, kListB);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case takes a fresh object. The previous build emptied the buckets, so only this
        // object is listed.
        const uint32_t object = object_showing(0x050000, 100, 50);
        if (c.mirror_x) set_flag(object, object_flag::mirror_x);
        if (c.mirror_y) set_flag(object, object_flag::mirror_y);
        ASSERT_TRUE(link(object, 0));
        ASSERT_TRUE(build());
        std::vector<part> want = frame;
        for (int p = 0; p < 2; ++p) {
            want[p][0] = c.w0[p];
            want[p][4] = u16(c.y);
            want[p][5] = u16(c.x);
        }
        expect_list(ram32(var::sprite_list_pointer), want);
    }
}

// Modes 3 and 4 take the two fixed part sets in turn, the size words and the
// offsets from the object, the offsets mirrored by the owner's bits only.
TEST_F(SpriteList, FixedPartSetsAlternate) {
    // The sets lie back to back: A's one part ends where B's count stands.
    plant_frame(rom::fixed_parts_a, parts(0xA0, 1));
    // Set A's one part ends where set B's count word begins.
    plant_frame(rom::fixed_parts_b, parts(0xB0, 2));
    const uint32_t owner = new_object();
    const uint32_t object = object_showing(0x050000, 50, 70);
    set_flag(object, object_flag::mirror_y);  // its own bits change nothing
    orb_write16(object + object_record::owner, u16(owner));
    orb_write8(object + object_record::anim_mode, 3);
    // Words 52 and 54 become words 2 and 3 of each part. Word 56 is the y offset (6) and word 58
    // the x offset (-10).
    orb_write16(object + 52, 0x2222);
    orb_write16(object + 54, 0x3333);
    orb_write16(object + 56, 6);
    orb_write16(object + 58, u16(-10));
    auto fixed = [](const part& p, int x, int y) {
        return part{p[0], p[1], 0x2222, 0x3333, u16(y), u16(x), p[6], p[7]};
    };
    orb_write32(var::sprite_list_pointer, kListB);

    set_flag(owner, object_flag::mirror_x);
    // The owner's x mirror negates the x offset: 50 + 10 = 60, while y is unmirrored at 70 + 6 =
    // 76. The build also moves mode 3 to mode 4.
    ASSERT_TRUE(link(object, 0));
    ASSERT_TRUE(build());
    expect_list(kListA, {fixed(parts(0xA0, 1)[0], 60, 76)});
    EXPECT_EQ(ram8(object + object_record::anim_mode), 4);

    // Writing the whole flag word drops the x mirror and sets only the y mirror, giving x 50 - 10
    // = 40 and y 70 - 6 = 64.
    orb_write32(owner, 1u << object_flag::mirror_y);
    ASSERT_TRUE(link(object, 0));
    ASSERT_TRUE(build());
    const auto b = parts(0xB0, 2);
    expect_list(kListB, {fixed(b[0], 40, 64), fixed(b[1], 40, 64)});
    EXPECT_EQ(ram8(object + object_record::anim_mode), 3);
}

TEST_F(SpriteList, ModeWithoutATargetEndsTheRun) {
    // The frame count set here is the number the exit message must report.
    cpu.frames = 8;
    const uint32_t object = object_showing(0x050000, 0, 0);
    orb_write8(object + object_record::anim_mode, 6);
    ASSERT_TRUE(link(object, 0));
    // EXPECT_EXIT runs the build in a child process, which must end with exit code 3 and exactly
    // this message on stderr.
    EXPECT_EXIT(build(), ::testing::ExitedWithCode(3),
                "^Jump from 062170 to 062185 has no translated target \\(frame 8\\)\n$");
}

TEST_F(SpriteList, BootSetUpFromRom) {
    const uint8_t bytes[6] = {0x11, 0x26, 0x33, 0x44, 0x55, 0x66};  // registers 0, 2, 3, 4, 5, 6
    // The six ROM bytes are written to registers 0, 2, 3, 4, 5 and 6, in that order.
    for (uint32_t i = 0; i < 6; ++i) plant8(rom::sprite_control_bytes + i, bytes[i]);
    for (uint32_t i = 0; i < 24; ++i) plant8(rom::sprite_list_header + i, static_cast<uint8_t>(0xC0 + i));
    for (uint8_t flip : {0, 1, 0x80}) {
        SCOPED_TRACE(int{flip});
        orb_write8(var::flip_screen, flip);
        // Register 1 is preset, and so is the word after the 24-byte header, to show the routine
        // writes neither.
        orb_write8(hw::sprite_control + 2, 0x5A);
        orb_write16(hw::sprite_ram + 24, 0x7777);
        ASSERT_TRUE(run(sub_060978));
        EXPECT_EQ(orb_board.sprite_control[0], 0x11);
        EXPECT_EQ(orb_board.sprite_control[1], 0x5A) << "register 1 is not written";
        // Register 2 takes 0x25 instead of its ROM byte 0x26 for any nonzero flip byte, 1 and 0x80
        // alike.
        EXPECT_EQ(orb_board.sprite_control[2], flip ? 0x25 : 0x26);
        for (int n = 3; n <= 6; ++n) EXPECT_EQ(orb_board.sprite_control[n], bytes[n - 1]) << "register " << n;
        for (uint32_t i = 0; i < 24; ++i)
            ASSERT_EQ(ram8(hw::sprite_ram + i), 0xC0 + i) << "header byte " << i;
        EXPECT_EQ(ram16(hw::sprite_ram + 24), 0x7777);
        // Boot leaves the pointer on B with B holding only an end entry, so the first build writes
        // list A.
        EXPECT_EQ(ram32(var::sprite_list_pointer), kListB);
        EXPECT_EQ(ram16(kListB), 0xFFFF);
    }
}

}  // namespace
