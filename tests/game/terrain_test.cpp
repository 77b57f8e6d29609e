/*
 * Checks three terrain routines of the guest program against a map of one bit per cell. sub_087786
 * expands an area's list of pattern bytes into 32-bit row patterns in the terrain map. sub_0877D1
 * turns a position in R3 and R4 into a byte and a bit of that map and reports the cell in the Z
 * flag. sub_08784E returns the row length and the map address. Before each test the fixture plants
 * the map header, the camera pointer, the stage, the area and the ROM tables.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "board/machine.h"
#include "game/engine/tables.h"
#include "game/engine/vars.h"
#include "game/routines.h"
#include "runtime/guest.h"
#include "tests/support/game_harness.h"

namespace {

// The map header holds width W in byte 0 and height H in byte 1, both written by set_header.
constexpr uint32_t kHeader = 0x100000;
// The area's list of pattern bytes; entry 16 of the list table points here only in tests that
// plant it.
constexpr uint32_t kList = 0x100100;

// Gives a different value for each byte b, so a slot filled from the wrong list byte fails its
// compare.
uint32_t pattern(uint32_t b) { return 0x01000193u * (b + 1) ^ b << 24; }

// The playfield camera at 0x208340 with a W = 2, H = 1 map header; stage 4,
// area 2 (entry 16 of the list table). Memory after the map holds a marker.
class Terrain : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        set_header(2, 1);
        orb_write32(var::camera_pointer, var::playfield_camera);
        orb_write32(var::playfield_camera + camera_record::map_header, kHeader);
        orb_write8(var::stage, 4);
        orb_write8(var::area, 2);
        // All 256 row patterns are planted, so any list byte indexes a known value.
        for (uint32_t b = 0; b < 256; ++b) plant32(rom::terrain_row_patterns + 4 * b, pattern(b));
        // 64 list bytes of i × 37 + 5, cut to 8 bits; for example, byte 7 is 264 mod 256 = 8.
        for (uint32_t i = 0; i < 64; ++i) plant8(kList + i, static_cast<uint8_t>(i * 37 + 5));
        // Every map byte gets the 0xEE marker, so bytes the routine leaves alone can still be
        // recognised.
        for (uint32_t a = var::terrain_map; a < var::terrain_map + 0x200; ++a) orb_write8(a, 0xEE);
    }
    void set_header(uint8_t w, uint8_t h) {
        plant8(kHeader, w);
        plant8(kHeader + 1, h);
    }
};

TEST_F(Terrain, ExpansionWritesOnePatternPerListByte) {
    plant32(rom::terrain_lists + 4 * 16, kList);
    ASSERT_TRUE(run(sub_087786));
    // With W = 2, each of the first 32 list bytes fills one 4-byte slot, in list order.
    for (uint32_t i = 0; i < 32; ++i)
        ASSERT_EQ(ram32(var::terrain_map + 4 * i), pattern(static_cast<uint8_t>(i * 37 + 5)))
            << "pattern " << i;
    EXPECT_EQ(ram8(var::terrain_map + 128), 0xEE) << "16 rows of 2 patterns, 128 bytes";
}

TEST_F(Terrain, AreaWithoutAListWritesNothing) {
    // The list-table entry for area 16 is never planted here, so the map must keep its marker
    // everywhere.
    ASSERT_TRUE(run(sub_087786));
    for (uint32_t a = var::terrain_map; a < var::terrain_map + 0x200; ++a) ASSERT_EQ(ram8(a), 0xEE);
}

TEST_F(Terrain, TestReadsTheCellsBit) {
    const struct {
        const char* name;
        uint32_t x, y;
        uint32_t byte, bit;
    } cases[] = {
        {"x 2,880, y 192: cell (45, 3), n 237", 2880, 192, 29, 5},
        {"first cell", 63, 63, 0, 0},
        {"last cell of row 0", 4095, 0, 7, 7},
        {"upper half of R3 and R4 ignored", 0xABCD0040, 0x12340040, 8, 1},
    };
    // Cells are 64 units square and a row holds 32 × W cells, so with W = 2 the cell number is n =
    // 64 × (y / 64) + x / 64, the byte is n / 8 and the bit is n mod 8; (2880, 192) gives n = 237,
    // byte 29, bit 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every bit but the cell's set, then only the cell's.
        for (uint32_t a = var::terrain_map; a < var::terrain_map + 0x200; ++a) orb_write8(a, 0xFF);
        // In the first run every other bit is set, so a set Z proves that only the cell's own bit
        // was tested.
        orb_write8(var::terrain_map + c.byte, static_cast<uint8_t>(~(1u << c.bit)));
        cpu.reg[3] = c.x;
        cpu.reg[4] = c.y;
        ASSERT_TRUE(run(sub_0877D1));
        EXPECT_TRUE(cpu.z) << "free";
        EXPECT_EQ(r(8), c.bit);
        EXPECT_EQ(r(9), c.byte);
        // The second run inverts the map so that only the cell's bit is set; a clear Z then shows
        // that bit was read.
        orb_write8(var::terrain_map + c.byte, static_cast<uint8_t>(1u << c.bit));
        for (uint32_t a = var::terrain_map; a < var::terrain_map + 0x200; ++a)
            if (a != var::terrain_map + c.byte) orb_write8(a, 0);
        ASSERT_TRUE(run(sub_0877D1));
        EXPECT_FALSE(cpu.z) << "blocked";
    }
}

TEST_F(Terrain, NegativeXIsBlockedWithoutALook) {
    for (uint32_t a = var::terrain_map; a < var::terrain_map + 0x200; ++a) orb_write8(a, 0);
    // Each x has bit 15 of its low half set; the result is blocked with R8 and R9 untouched,
    // although the zeroed map would read free.
    for (uint32_t x : {0xFFFFu, 0x8000u, 0x0001C000u}) {
        SCOPED_TRACE(x);
        cpu.reg[3] = x;
        cpu.reg[4] = 0;
        cpu.reg[8] = 0x88;
        cpu.reg[9] = 0x99;
        // Z starts set, so the later expect proves the routine cleared it.
        cpu.z = 1;
        ASSERT_TRUE(run(sub_0877D1));
        EXPECT_FALSE(cpu.z);
        EXPECT_EQ(r(8), 0x88u);
        EXPECT_EQ(r(9), 0x99u);
    }
}

TEST_F(Terrain, RowLengthAndMapAddress) {
    for (uint8_t w : {2, 5, 0}) {
        SCOPED_TRACE(static_cast<int>(w));
        set_header(w, 1);
        ASSERT_TRUE(run(sub_08784E));
        // R9 is the row length in cells, 32 per unit of W, so W = 0 gives 0.
        EXPECT_EQ(r(9), 32u * w);
        EXPECT_EQ(r(10), var::terrain_map);
    }
}

// A wider map: the row length comes from the header.
TEST_F(Terrain, RowsAreWTimes32CellsLong) {
    set_header(5, 1);
    orb_write8(var::terrain_map + 61, 1 << 2);  // n = 490 = 3 × 160 + 10
    cpu.reg[3] = 10 * 64;
    cpu.reg[4] = 3 * 64;
    ASSERT_TRUE(run(sub_0877D1));
    EXPECT_FALSE(cpu.z);
    // Byte 61 is 490 / 8 and bit 2 is 490 mod 8.
    EXPECT_EQ(r(9), 61u);
    EXPECT_EQ(r(8), 2u);
}

}  // namespace
