/*
 * Drives the game's video set-up routines and its centred-layer scroll routines on the emulated
 * board, one routine per test through run(), and checks the memory each leaves behind. Regions are
 * pre-filled with a marker halfword so that first_other can tell cleared, written and untouched
 * ranges apart. ROM tables are planted with index-derived values so each copied word can be traced
 * back to its source. Tests with a cases table call SetUp and TearDown themselves around each
 * case. CentredLayers adds a planted page table, zeroed flag words and a zeroed sound ring on top
 * of the base fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board/machine.h"
#include "game/engine/tables.h"
#include "game/engine/vars.h"
#include "game/hardware.h"
#include "game/operator/vars.h"
#include "game/routines.h"
#include "tests/support/game_harness.h"

namespace {

constexpr uint32_t kRegs = hw::video_regs;
constexpr uint32_t kShadow = var::video_shadow;
constexpr uint32_t kCameras = var::camera_records;
// Fill value for memory a routine should leave alone; a halfword still equal to it afterwards was
// not overwritten with anything else.
constexpr uint16_t kMarker = 0xEEEE;

class VideoSetUp : public GameRoutineTest {
protected:
    // Halfword fill of [from, to), used both to mark regions with kMarker and to preset registers
    // to 0xFFFF.
    static void fill(uint32_t from, uint32_t to, uint16_t value = kMarker) {
        for (uint32_t a = from; a < to; a += 2) orb_write16(a, value);
    }
    // The first address in [from, to) whose halfword is not value, or to.
    static uint32_t first_other(uint32_t from, uint32_t to, uint16_t value) {
        for (uint32_t a = from; a < to; a += 2)
            if (ram16(a) != value) return a;
        return to;
    }
    // The 71 register defaults are 0x4000 + index, so register offset 2 + 2i must read 0x4000 + i
    // after a copy; the block spans offsets 0x02 to 0x8E.
    void plant_video_defaults() {
        plant16(rom::default_layer_control, 0xB0A5);
        for (uint32_t i = 0; i < 71; ++i)
            plant16(rom::video_defaults + 2 * i, static_cast<uint16_t>(0x4000 + i));
    }
};

TEST_F(VideoSetUp, LayerResetClearsVideoRamLoadsPatternsAndTheRegisters) {
    // The top nibble of the ROM default 0xB0A5 is cleared, giving 0x00A5, and any nonzero flip
    // byte (1 and 0x80 alike) adds bit 9, giving 0x02A5.
    const struct {
        uint8_t flip;
        uint16_t control;
    } cases[] = {{0, 0x00A5}, {1, 0x02A5}, {0x80, 0x02A5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.flip));
        // Re-initialises the fixture so each flip case starts from fresh memory; the matching
        // TearDown closes the case.
        SetUp();
        plant_video_defaults();
        for (uint32_t i = 0; i < 6144; ++i)
            plant16(rom::text_patterns + 2 * i, static_cast<uint16_t>(i * 7 + 1));
        // The marker reaches 0x320000, past the registers, so the last check can see that
        // registers beyond the 71-word block stay untouched.
        fill(hw::video_ram, 0x320000);
        orb_write8(var::backup_image + backup_record::flip_screen, c.flip);
        ASSERT_TRUE(run(sub_0608A8));
        EXPECT_EQ(first_other(hw::video_ram, hw::text_patterns, 0), hw::text_patterns) << "video RAM cleared";
        EXPECT_EQ(first_other(hw::text_layer, kRegs, 0), kRegs) << "text layer cleared";
        bool patterns = true;
        for (uint32_t i = 0; i < 6144 && patterns; ++i)
            patterns = ram16(hw::text_patterns + 2 * i) == static_cast<uint16_t>(i * 7 + 1);
        EXPECT_TRUE(patterns) << "text patterns from ROM";
        EXPECT_EQ(ram16(kRegs), c.control);
        EXPECT_EQ(ram16(kShadow), c.control);
        EXPECT_EQ(ram16(kRegs + 2), 0x4000);
        // The last default, index 70, lands at offset 0x8E.
        EXPECT_EQ(ram16(kShadow + 0x8E), 0x4000 + 70);
        EXPECT_EQ(first_other(kRegs + 0x90, kRegs + 0x100, kMarker), kRegs + 0x100)
            << "registers past the block kept";
        TearDown();
    }
}

TEST_F(VideoSetUp, ShadowResetRestoresCamerasAndRegisters) {
    plant_video_defaults();
    fill(kCameras, kCameras + 256);
    // This fill stops where the camera records begin, so it does not overwrite the marker planted
    // in them.
    fill(var::video_shadow, kCameras, 0xFFFF);
    fill(kRegs, kRegs + 0x100, 0xFFFF);
    ASSERT_TRUE(run(sub_0608DF));
    for (uint32_t k = 0; k < 4; ++k) {
        // Each of the four 64-byte records gets the default map header in its first longword and
        // zeros in the next 12 bytes; from byte 16 on it keeps the marker.
        const uint32_t record = kCameras + 64 * k;
        EXPECT_EQ(ram32(record), rom::default_map_header) << "camera " << k;
        EXPECT_EQ(first_other(record + 4, record + 16, 0), record + 16) << "camera " << k;
        EXPECT_EQ(ram16(record + 16), kMarker) << "camera " << k << ": the rest kept";
    }
    // Unlike the layer reset, the control word comes from the prior 0xFFFF with its top nibble
    // cleared, not from the ROM default 0xB0A5.
    EXPECT_EQ(ram16(kRegs), 0x0FFF) << "bits 12-15 cleared, wide screen off";
    EXPECT_EQ(ram16(kShadow), 0x0FFF);
    for (uint32_t i = 0; i < 71; ++i) {
        EXPECT_EQ(ram16(kRegs + 2 + 2 * i), 0x4000 + i) << "register " << i + 1;
        EXPECT_EQ(ram16(kShadow + 2 + 2 * i), 0x4000 + i) << "shadow " << i + 1;
    }
    EXPECT_EQ(ram16(kRegs + 0x90), 0xFFFF);
    EXPECT_EQ(ram16(kShadow + 0x90), 0xFFFF);
}

TEST_F(VideoSetUp, VideoRamClearLeavesTheRegistersAlone) {
    fill(hw::video_ram, 0x320000);
    ASSERT_TRUE(run(sub_060931));
    // The clear stops exactly at the register block.
    EXPECT_EQ(first_other(hw::video_ram, kRegs, 0), kRegs);
    EXPECT_EQ(first_other(kRegs, 0x320000, kMarker), 0x320000u);
}

// The routine clears a 1 KB block at the low 16 bits of R9, then steps down 0x400 until the offset
// is negative as a signed halfword. The first block is cleared before that check, so 0x8400 still
// clears once. For example, 0x0500 clears 0x500 and then 0x100, and 0x100 - 0x400 goes negative.
TEST_F(VideoSetUp, BlockClearsRunDownFromR9) {
    const struct {
        uint32_t r9;
        std::vector<uint32_t> blocks;  // offsets of the 1 KB blocks cleared
    } cases[] = {
        {0x0C00, {0x000, 0x400, 0x800, 0xC00}},
        {0x0500, {0x100, 0x500}},
        {0x0300, {0x300}},
        {0xFFFF0400, {0x000, 0x400}},  // only the low half counts
        {0x8400, {0x8400}},            // a negative offset clears once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.r9);
        SetUp();
        fill(hw::video_ram, hw::video_ram + 0x10000);
        cpu.reg[9] = c.r9;
        ASSERT_TRUE(run(sub_060953));
        std::vector<uint32_t> cleared;
        // Scans in 0x100 chunks; each chunk must be wholly zero or wholly marker, so a partial
        // clear is reported rather than counted.
        for (uint32_t offset = 0; offset < 0x10000; offset += 0x100) {
            const uint32_t a = hw::video_ram + offset;
            if (first_other(a, a + 0x100, 0) == a + 0x100)
                cleared.push_back(offset);
            else
                EXPECT_EQ(first_other(a, a + 0x100, kMarker), a + 0x100) << "partly cleared at " << offset;
        }
        // Each expected block expands to its four 0x100 chunks in ascending order, matching the
        // ascending scan, so the blocks lists must also be ascending.
        std::vector<uint32_t> want;
        for (uint32_t b : c.blocks)
            for (uint32_t q = 0; q < 4; ++q) want.push_back(b + 0x100 * q);
        EXPECT_EQ(cleared, want);
        TearDown();
    }
}

TEST_F(VideoSetUp, MixerDefaultsGoToRegistersShadowAndPendingImage) {
    for (uint32_t i = 0; i < 40; ++i) plant16(rom::mixer_defaults + 2 * i, static_cast<uint16_t>(0x0100 + i));
    fill(hw::mixer_regs, 0x610080);
    ASSERT_TRUE(run(sub_0609D3));
    for (uint32_t i = 0; i < 40; ++i) {
        EXPECT_EQ(ram16(hw::mixer_regs + 2 * i), 0x0100 + i) << i;
        EXPECT_EQ(ram16(var::mixer_shadow + 2 * i), 0x0100 + i) << i;
        EXPECT_EQ(ram16(var::mixer_pending + 2 * i), 0x0100 + i) << i;
    }
    // This halfword is inside the filled range and must keep the marker, so the 40-word copy stops
    // short of it.
    EXPECT_EQ(ram16(0x610050), kMarker);
}

TEST_F(VideoSetUp, IoChipAndSpriteBlockSetUp) {
    ASSERT_TRUE(run(sub_0609F3));
    const auto& io = orb_board.io;
    EXPECT_EQ(io.cnt, 0x84);
    EXPECT_EQ(io.direction, 0xC8);
    EXPECT_EQ(io.port_latches[3], 0xF0);
    EXPECT_EQ(io.port_latches[6], 0x00);
    EXPECT_EQ(io.port_latches[7], 0x00);
    EXPECT_EQ(io.group_register, 0x93);

    // The leading longword is the count: with 3, only three of the four planted halfwords may be
    // copied.
    plant32(rom::sprite_block_defaults, 3);
    for (uint16_t i = 0; i < 4; ++i)
        plant16(rom::sprite_block_defaults + 4 + 2 * i, static_cast<uint16_t>(0xA000 + i));
    ASSERT_TRUE(run(sub_060A1D));
    // Destination halfwords are 2 bytes apart, so the third value, 0xA002, lands at +4.
    EXPECT_EQ(ram16(hw::sprite_block), 0xA000);
    EXPECT_EQ(ram16(hw::sprite_block + 4), 0xA002);
    EXPECT_EQ(ram16(hw::sprite_block + 6), 0) << "three halfwords only";
}

class CentredLayers : public VideoSetUp {
protected:
    void SetUp() override {
        VideoSetUp::SetUp();
        // Entries -1 to 19; entry d's words carry d in their top byte.
        for (uint32_t d = 0xFFFFFFFF; d != 20; ++d) {
            plant32(rom::area_page_words + 8 * d, 0x01000000u * d + 0x11);
            plant32(rom::area_page_words + 8 * d + 4, 0x01000000u * d + 0x22);
        }
        // Start-up state the routines read: play with no game or system bits
        // set, and sound ring A empty.
        orb_write32(var::game_flags, 0);
        orb_write32(var::system_flags, 0);
        for (uint32_t i = 0; i < sound_ring::slots + 32; ++i) orb_write8(var::sound_ring_a + i, 0);
    }
    // Sets x and y, at +4 and +6, of camera records 0 and 1, which are 64 bytes apart.
    static void cameras(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
        orb_write16(kCameras + 4, x0);
        orb_write16(kCameras + 6, y0);
        orb_write16(kCameras + 64 + 4, x1);
        orb_write16(kCameras + 64 + 6, y1);
    }
    // With step 4, reads every second halfword, as the scroll-word checks do.
    static std::vector<uint16_t> words(uint32_t at, int n, uint32_t step = 2) {
        std::vector<uint16_t> out;
        for (int i = 0; i < n; ++i) out.push_back(ram16(at + step * i));
        return out;
    }
    static void where(uint8_t stage, uint8_t area) {
        orb_write8(var::stage, stage);
        orb_write8(var::area, area);
    }
};

TEST_F(CentredLayers, EnteringScrollsAboutTheCentreAndLoadsThePages) {
    cameras(2044, 4 * 100, 0xFFFC, 4 * 600);  // -4 quarter pixels: 0x1FF after the mask
    orb_write16(kShadow, 0x0201);
    orb_write32(var::game_flags, 0);
    orb_write32(var::system_flags, 0);
    where(2, 3);
    cpu.reg[9] = 1;
    ASSERT_TRUE(run(sub_0886E1));
    // Each scroll word is (camera / 4) & 0x1FF plus the centre: 2044 / 4 = 511, + 160 = 671; 400 /
    // 4 = 100, + 112 = 212; -4 masks to 511, + 160 = 671; 2400 / 4 = 600, & 0x1FF = 88, + 112 =
    // 200.
    EXPECT_EQ(words(var::scroll_words, 4, 4), (std::vector<uint16_t>{671, 212, 671, 88 + 112}));
    EXPECT_EQ(words(var::layer_centres, 4), (std::vector<uint16_t>{160, 112, 160, 112}));
    EXPECT_EQ(ram16(kShadow), 0x3201) << "NBG2 and NBG3 off";
    EXPECT_EQ(ram32(var::game_flags), 1u << 11);
    EXPECT_EQ(ram32(var::system_flags), 1u << 2);
    EXPECT_EQ(ram32(var::page_picks), 0x07000011u) << "entry (2 - 1) * 5 + 3 - 1 = 7";
    // The second longword of the picked entry, with the + 0x22 low byte, lands here.
    EXPECT_EQ(ram32(0x208244), 0x07000022u);
}

// The entry is (stage - 1) * 5 + area - R9's low byte, taken as a signed byte. For example, R9
// 0x102 acts as 2, giving 3 * 5 + 2 - 2 = 15, and stage 1, area 1 with R9 2 gives -1, the entry
// SetUp planted below the table.
TEST_F(CentredLayers, PageEntryByStageAreaAndR9) {
    const struct {
        uint8_t stage, area;
        uint32_t r9, entry;
    } cases[] = {
        {2, 3, 1, 7},      {1, 1, 1, 0},          {3, 5, 2, 13},
        {4, 2, 0x102, 15}, {1, 1, 2, 0xFFFFFFFF},  // d = 255 is a signed byte: the entry below the table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.stage) << "-" << int(c.area) << " R9 " << c.r9);
        SetUp();
        where(c.stage, c.area);
        cpu.reg[9] = c.r9;
        ASSERT_TRUE(run(sub_0887E6));
        EXPECT_EQ(ram32(var::page_picks), 0x01000000u * c.entry + 0x11);
        EXPECT_EQ(ram32(0x208244), 0x01000000u * c.entry + 0x22);
        TearDown();
    }
}

TEST_F(CentredLayers, LeavingUncentresAndRestoresTheLayers) {
    const uint16_t scrolls[] = {671, 5, 160, 623};
    for (uint32_t i = 0; i < 4; ++i) orb_write16(var::scroll_words + 4 * i, scrolls[i]);
    for (uint32_t i = 0; i < 4; ++i) orb_write16(var::layer_centres + 2 * i, 160);
    orb_write16(kShadow, 0xF2A5);
    orb_write16(var::nbg0_zoom, 0x100);
    orb_write16(var::nbg1_zoom, 0x100);
    orb_write32(var::game_flags, 1u << 11 | 1u << 8);
    orb_write32(var::system_flags, 1u << 11 | 1u << 3);
    ASSERT_TRUE(run(sub_08865E));
    // Uncentring subtracts 160 from the x words and 112 from the y words, even though every stored
    // centre is 160, and then masks to 9 bits: 5 - 112 = -107 gives 405, and 623 - 112 = 511.
    EXPECT_EQ(words(var::scroll_words, 4, 4), (std::vector<uint16_t>{511, 405, 0, 511}));
    EXPECT_EQ(words(var::nbg0_zoom, 2, 4), (std::vector<uint16_t>{0x200, 0x200}));
    EXPECT_EQ(words(var::layer_centres, 4), (std::vector<uint16_t>{0, 0, 0, 0}));
    // Bits 12 and 13 are cleared (0xF2A5 becomes 0xC2A5), undoing what entering sets; bits 14 and
    // 15 stay.
    EXPECT_EQ(ram16(kShadow), 0xC2A5);
    EXPECT_EQ(ram32(var::game_flags), 1u << 8);
    // Game bit 11 and system bit 11 are cleared, bits 8 and 3 survive, and system bit 2 is set.
    EXPECT_EQ(ram32(var::system_flags), 1u << 3 | 1u << 2);
}

TEST_F(CentredLayers, ZoomBackWithoutUncentring) {
    orb_write16(var::nbg0_scroll_x, 671);
    orb_write16(var::layer_centres, 160);
    orb_write16(var::nbg0_zoom, 0x100);
    orb_write16(var::nbg1_zoom, 0x100);
    orb_write32(var::game_flags, 1u << 11);
    ASSERT_TRUE(run(sub_08878F));
    // Zooming back resets the zooms, the centre and game bit 11, but the scroll word is left as it
    // was.
    EXPECT_EQ(ram16(var::nbg0_scroll_x), 671);
    EXPECT_EQ(ram16(var::layer_centres), 0);
    EXPECT_EQ(words(var::nbg0_zoom, 2, 4), (std::vector<uint16_t>{0x200, 0x200}));
    EXPECT_EQ(ram32(var::game_flags), 0u);
    EXPECT_EQ(ram32(var::system_flags), 1u << 2);
}

TEST_F(CentredLayers, ZoomingOutQueuesItsSoundAndCentresWithTwoAreasBack) {
    cameras(0, 0, 0, 0);
    where(3, 4);
    ASSERT_TRUE(run(sub_088626));
    EXPECT_EQ(words(var::nbg0_zoom, 2, 4), (std::vector<uint16_t>{0x100, 0x100}));
    EXPECT_EQ(ram8(var::sound_ring_a + sound_ring::write), 1);
    // The queued code 0x9E sits in the first slot, and the write index moves to 1.
    EXPECT_EQ(ram8(var::sound_ring_a + sound_ring::slots), 0x9E);
    // The routine leaves R9 at 2, and that value gives the page entry (3 - 1) * 5 + 4 - 2 = 12.
    EXPECT_EQ(r(9), 2u);
    EXPECT_EQ(ram32(var::page_picks), 0x01000000u * 12 + 0x11) << "entry (3 - 1) * 5 + 4 - 2";
    // With all cameras at 0, the scroll words equal the centres, 160 and 112.
    EXPECT_EQ(words(var::scroll_words, 4, 4), (std::vector<uint16_t>{160, 112, 160, 112}));
    EXPECT_EQ(ram32(var::game_flags), 1u << 11);
}

TEST_F(CentredLayers, CameraShiftOnlyAtStage4Area3) {
    const struct {
        uint8_t stage, area;
        uint16_t after;
    } cases[] = {{4, 3, 0xFD00}, {4, 2, 0x0100}, {3, 3, 0x0100}, {0, 0, 0x0100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.stage) << "-" << int(c.area));
        SetUp();
        where(c.stage, c.area);
        cameras(0x0100, 0x0100, 0x0100, 0x0100);
        ASSERT_TRUE(run(sub_0887CF));
        EXPECT_EQ(words(kCameras + 4, 2), (std::vector<uint16_t>{c.after, 0x0100}));
        EXPECT_EQ(ram16(kCameras + 64 + 4), 0x0100);
        TearDown();
    }
}

}  // namespace
