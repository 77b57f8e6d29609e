// The guest bus: byte lanes, widths, the address map, the palette layouts, the
// random port, unmapped accesses and the state hash.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/board_fixture.h"

namespace {

// Gathers each line the board logs once a test sets callbacks.log to capture_log. SetUp empties
// it, so every test counts its lines from zero.
std::vector<std::string> log_lines;
void capture_log(const char* text) { log_lines.emplace_back(text); }

class Bus : public BoardFixture {
protected:
    void SetUp() override {
        // Each program byte holds the low 8 bits of its own index. So a read at offset 0x123456
        // gives 0x56, and a 32-bit read at 0x000100 gives 0x03020100.
        for (size_t i = 0; i < program.size(); ++i) program[i] = uint8_t(i);
        BoardFixture::SetUp();
        // Emptied after the base SetUp, so any line logged while the board is set up does not
        // count against a test.
        log_lines.clear();
    }
};

TEST_F(Bus, LanesAndWidthsAreLittleEndian) {
    // No alignment is needed. A word written at the odd address 0x200001 puts its low byte 0x34 in
    // work_ram[1] and its high byte 0x12 in work_ram[2].
    orb_write16(0x200001, 0x1234);
    EXPECT_EQ(orb_board.work_ram[1], 0x34);
    EXPECT_EQ(orb_board.work_ram[2], 0x12);
    EXPECT_EQ(orb_read16(0x200001), 0x1234);

    orb_write8(0x200010, 0x11);
    orb_write8(0x200011, 0x22);
    orb_write8(0x200012, 0x33);
    orb_write8(0x200013, 0x44);
    EXPECT_EQ(orb_read32(0x200010), 0x44332211u);
    // The read at 0x200011 takes bytes 0x11 to 0x14. Nothing was written at 0x200014, so the top
    // byte reads 0.
    EXPECT_EQ(orb_read32(0x200011), 0x00443322u);
    orb_write32(0x200021, 0xA1B2C3D4);
    EXPECT_EQ(orb_board.work_ram[0x21], 0xD4);
    EXPECT_EQ(orb_board.work_ram[0x24], 0xA1);
    EXPECT_EQ(orb_read32(0x200021), 0xA1B2C3D4u);
    EXPECT_EQ(orb_read16(0x200022), 0xB2C3);
}

// Each address here reaches the byte written at its region's base. Work RAM answers anywhere up to
// 0x2F0010, the region at 0x700000 answers again 0x2000 bytes on, and the one at 0x300000 answers
// again 0x20000 bytes on.
TEST_F(Bus, RegionsMirrorThroughTheirMegabyte) {
    orb_write8(0x200010, 0x5A);
    EXPECT_EQ(orb_read8(0x210010), 0x5A);
    EXPECT_EQ(orb_read8(0x2F0010), 0x5A);
    EXPECT_EQ(orb_read8(0xFF200010), 0x5A) << "bits 24-31 of an address are ignored";
    orb_write8(0x700010, 0x77);
    EXPECT_EQ(orb_read8(0x702010), 0x77);
    orb_write16(0x300000, 0xBEEF);
    EXPECT_EQ(orb_read16(0x320000), 0xBEEF);
}

TEST_F(Bus, ProgramRomIsReadOnlyAndMirroredAtTheTop) {
    // 0xFFFFF0 lies in the top megabyte and reads program offset 0x0FFFF0, whose fill byte is
    // 0xF0. The word read adds 0xF1 above it.
    EXPECT_EQ(orb_read8(0xFFFFF0), 0xF0);
    EXPECT_EQ(orb_read16(0xFFFFF0), 0xF1F0);
    EXPECT_EQ(orb_read32(0x000100), 0x03020100u);
    EXPECT_EQ(orb_read8(0x1FFFFF), 0xFF);
    // Covers the first, a middle, the last and the top-mirror addresses at two widths. Writes
    // there leave the program bytes unchanged and do not count as unmapped.
    for (uint32_t a : {0x000000u, 0x123456u, 0x1FFFFEu, 0xF00000u, 0xFFFFFFu}) {
        orb_write32(a, 0xDEADBEEF);
        orb_write8(a, 0);
    }
    EXPECT_EQ(program[0x123456], 0x56);
    EXPECT_EQ(orb_read32(0x000000), 0x03020100u);
    EXPECT_EQ(orb_board.unmapped_writes, 0u);
    EXPECT_EQ(orb_board.unmapped_reads, 0u);
}

// The top megabyte repeats the first megabyte of the program region, not the
// second: the same offsets in each hold different bytes here.
TEST_F(Bus, TopMirrorReadsTheFirstMegabyteOnly) {
    // The first and last 8 bytes of the first megabyte get 0xA0 upward. The same offsets in the
    // second megabyte get 0x50 upward, so each read shows which megabyte answered.
    for (uint32_t offset : {0x000000u, 0x0FFFF0u}) {
        for (uint32_t i = 0; i < 8; ++i) {
            program[offset + i] = static_cast<uint8_t>(0xA0 + i);
            program[0x100000 + offset + i] = static_cast<uint8_t>(0x50 + i);
        }
    }
    // 0x1FFFF0 is offset 0x0FFFF0 of the second megabyte, which holds 0x50 to 0x53.
    EXPECT_EQ(orb_read32(0x1FFFF0), 0x53525150u) << "the second megabyte itself";
    for (uint32_t mirror : {0xF00000u, 0xFFFFF0u}) {
        SCOPED_TRACE(testing::Message() << "at " << std::hex << mirror);
        EXPECT_EQ(orb_read8(mirror), 0xA0);
        EXPECT_EQ(orb_read8(mirror + 1), 0xA1);
        EXPECT_EQ(orb_read16(mirror), 0xA1A0);
        EXPECT_EQ(orb_read16(mirror + 1), 0xA2A1);
        EXPECT_EQ(orb_read32(mirror), 0xA3A2A1A0u);
        EXPECT_EQ(orb_read32(mirror + 1), 0xA4A3A2A1u);
    }
}

TEST_F(Bus, PaletteLayoutsAndMirror) {
    // Register 0x27 is cleared so the palette mirror stays off. 0x600000 and 0x608000 then reach
    // the same entry 0, the second through the alternate layout.
    orb_board.mixer_regs[0x27] = 0;
    orb_write16(0x600000, 0x7FFF);
    EXPECT_EQ(orb_read16(0x608000), 0x7FFF);
    orb_write16(0x608000, 0x0001);
    EXPECT_EQ(orb_board.palette[0], 0x0002) << "alternate bits 3-0 are red bits 4-1";
    orb_write16(0x608000, 0x1000);
    EXPECT_EQ(orb_board.palette[0], 0x0001) << "alternate bit 12 is red bit 0";

    // Every stored word survives the trip through the alternate layout.
    for (uint32_t v = 0; v < 0x10000; ++v)
        ASSERT_EQ(orb_palette_from_alternate(orb_palette_to_alternate(uint16_t(v))), v);

    // Byte lanes merge in the layout of the write.
    orb_board.palette[3] = 0;
    // (0x608007 - 0x608000) / 2 is entry 3. A byte at the odd address merges into the entry's high
    // byte, so bit 7 of the byte lands in bit 15.
    orb_write8(0x608007, 0x80);  // alternate high byte: the flag
    EXPECT_EQ(orb_board.palette[3], 0x8000);

    // The mirror follows mixer register 0x27 (bits 7 or 11), both ways.
    orb_write16(0x61004E, 0x0080);
    // Register 0x27 at 0x61004E has bit 7 set here. Entry 5 (0x0A / 2) is paired with entry
    // 0x2005, so both take the word.
    orb_write16(0x60000A, 0x1234);
    EXPECT_EQ(orb_board.palette[5], 0x1234);
    EXPECT_EQ(orb_board.palette[0x2005], 0x1234);
    orb_write16(0x604014, 0x0777);  // entry 0x200A mirrors down to 0x000A
    EXPECT_EQ(orb_board.palette[0x000A], 0x0777);
    // Bit 11 alone turns the pairing on just as bit 7 did: entry 6 copies to entry 0x2006.
    orb_write16(0x61004E, 0x0800);
    orb_write16(0x60000C, 0x0042);
    EXPECT_EQ(orb_board.palette[0x2006], 0x0042);
    // With both bits clear, entry 7 is written alone and entry 0x2007 keeps its 0.
    orb_write16(0x61004E, 0x0000);
    orb_write16(0x60000E, 0x0055);
    EXPECT_EQ(orb_board.palette[7], 0x0055);
    EXPECT_EQ(orb_board.palette[0x2007], 0);
}

TEST_F(Bus, MixerMergesLanes) {
    EXPECT_EQ(orb_read16(0x610000), 0xFFFF) << "mixer registers start all ones";
    // In a mixer register the odd address is the high byte. So 0x12 over the initial 0xFFFF gives
    // 0x12FF.
    orb_write8(0x610001, 0x12);
    EXPECT_EQ(orb_board.mixer_regs[0], 0x12FF);
    orb_write8(0x610000, 0x34);
    EXPECT_EQ(orb_read16(0x610000), 0x1234);
    EXPECT_EQ(orb_read16(0x610080), 0x1234) << "64 registers repeat";
}

TEST_F(Bus, SpriteControlAndIoTakeTheLowLaneOnly) {
    // A byte at the odd address 0x500003 is dropped. From the word 0xAB03 only the low byte 0x03
    // is kept.
    orb_write8(0x500003, 0x55);
    EXPECT_EQ(orb_board.sprite_control[1], 0);
    orb_write16(0x500006, 0xAB03);
    EXPECT_EQ(orb_board.sprite_control[3], 0x03);
    struct Case {
        uint32_t reg;
        uint8_t latched;
        uint16_t expect;
    };
    // With sprite_status at 1, each case sets one register's latched byte and checks the word
    // read. In every case the odd byte reads 0xFF.
    orb_board.sprite_status = 1;
    for (Case c : {Case{0, 0, 0xFFFD}, Case{1, 0, 0xFFFD}, Case{2, 0xFE, 0xFFFE}, Case{5, 0x03, 0xFFFF},
                   Case{6, 0x02, 0xFFFC}, Case{6, 0x03, 0xFFFD}, Case{7, 0xFF, 0xFFFC}}) {
        orb_board.sprite_latched[c.reg] = c.latched;
        EXPECT_EQ(orb_read16(0x500000 + 2 * c.reg), c.expect) << "register " << c.reg;
        EXPECT_EQ(orb_read8(0x500001 + 2 * c.reg), 0xFF);
    }
    // The I/O chip at 0xC00000 reads 0xFF in its odd byte and in the high byte of the word.
    EXPECT_EQ(orb_read8(0xC00001), 0xFF);
    EXPECT_EQ(orb_read16(0xC00000) & 0xFF00, 0xFF00);
}

// The fixture cleared the record before orb_init: register 0's status bit
// reads 1 with nothing set by hand, so the game's first read sees 0xFFFD.
TEST_F(Bus, SpriteStatusReadsOneStraightAfterInit) {
    // Register 0 with a zero latched byte gives the same 0xFFFD as the first loop case. The byte
    // at the even address gives its low half, 0xFD.
    EXPECT_EQ(orb_read16(0x500000), 0xFFFD);
    EXPECT_EQ(orb_read8(0x500000), 0xFD);
}

TEST_F(Bus, InterruptControllerReadsAllOnesAndTakesBothLanes) {
    // Both lanes are written: the even address is byte 0, so 0x3412 leaves 0x12 then 0x34.
    EXPECT_EQ(orb_read16(0xD00000), 0xFFFF);
    orb_write16(0xD00000, 0x3412);
    EXPECT_EQ(orb_board.int_control[0], 0x12);
    EXPECT_EQ(orb_board.int_control[1], 0x34);
    orb_write8(0xD00013, 0x56);  // repeats every 16 bytes
    EXPECT_EQ(orb_board.int_control[3], 0x56);
}

TEST_F(Bus, RandomPortSteps) {
    // Mirrors the port's generator: one linear congruential step, then the state is xor-ed with
    // itself shifted right by 15.
    auto step = [](uint32_t& s) {
        s = s * 1664525u + 1013904223u;
        return s ^ (s >> 15);
    };
    // The tests expect the fixture to leave rng_state at this value.
    uint32_t s = 0x9D14ABD7;
    uint32_t r1 = step(s);
    EXPECT_EQ(orb_read16(0xD80000), r1 & 0xFFFF);
    uint32_t r2 = step(s);
    // A byte read at the odd address takes bits 8 to 15 of one fresh step. So each 16-bit lane
    // read advances the generator once.
    EXPECT_EQ(orb_read8(0xD80001), (r2 >> 8) & 0xFF);
    uint32_t r3 = step(s), r4 = step(s);
    // A 32-bit read costs two steps: the first fills the low half and the second the high half.
    // 0xDFFFF0 still lies in the port.
    EXPECT_EQ(orb_read32(0xDFFFF0), (r3 & 0xFFFF) | (r4 & 0xFFFF) << 16);
    orb_write16(0xD80000, 0);
    EXPECT_EQ(orb_board.rng_state, s) << "writes do not touch the generator";
    EXPECT_EQ(orb_board.unmapped_writes, 0u);
}

// The random port takes the upper half of the interrupt controller's region:
// a write anywhere in it, its first address included, is dropped and reaches
// neither the controller nor anything else of the board.
TEST_F(Bus, RandomPortWritesChangeNothing) {
    orb_write16(0xD7FFF0, 0x3412);  // the controller's last mirror still takes writes
    ASSERT_EQ(orb_board.int_control[0], 0x12);
    ASSERT_EQ(orb_board.int_control[1], 0x34);
    // Snapshot of the whole board record. It is compared byte by byte below to report the first
    // offset that changed.
    std::vector<uint8_t> before(sizeof orb_board);
    std::memcpy(before.data(), &orb_board, sizeof orb_board);
    const std::vector<uint8_t> controller(orb_board.int_control, orb_board.int_control + 16);

    // Every even address of the port's half, 0xD80000 to 0xDFFFFE, is written as a word and as
    // both bytes.
    for (uint32_t a = 0xD80000; a < 0xE00000; a += 2) {
        orb_write16(a, 0x1234);
        orb_write8(a, 0x56);
        orb_write8(a + 1, 0x78);
    }
    // Writes at odd addresses and long writes are dropped too.
    orb_write16(0xD80001, 0x9ABC);
    orb_write32(0xD80000, 0xDEF01234);
    orb_write32(0xDFFFF9, 0x13579BDF);

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(orb_board.int_control[i], controller[i]) << "controller byte " << i;
    EXPECT_EQ(orb_board.sound_irq_writes, 0u);
    EXPECT_EQ(orb_board.unmapped_writes, 0u);
    const auto* after = reinterpret_cast<const uint8_t*>(&orb_board);
    size_t first = 0;
    while (first < before.size() && after[first] == before[first]) ++first;
    EXPECT_EQ(first, before.size()) << "the board record changed first at byte " << first;
}

TEST_F(Bus, UnmappedAccessesAreLoggedSixtyFourTimes) {
    orb_board.callbacks.log = capture_log;
    // An odd byte read is logged at its word address, 0x800000. The 32-bit read at 0xE00000 is
    // logged as two word reads, at E00000 and E00002, which makes 3 lines.
    EXPECT_EQ(orb_read8(0x800001), 0xFF);
    EXPECT_EQ(orb_read32(0xE00000), 0xFFFFFFFFu);
    ASSERT_EQ(log_lines.size(), 3u);
    EXPECT_EQ(log_lines[0], "unmapped read 800000 at PC 000000");
    EXPECT_EQ(log_lines[2], "unmapped read E00002 at PC 000000");
    // The counter keeps going to 73 while the log stops at 64 lines.
    for (int i = 0; i < 70; ++i) EXPECT_EQ(orb_read16(0x900000 + 2 * i), 0xFFFF);
    EXPECT_EQ(orb_board.unmapped_reads, 73u);
    EXPECT_EQ(log_lines.size(), 64u);

    log_lines.clear();
    // The byte at odd 0xA00003 is logged at word 0xA00002, in the high lane with mask FF00. The
    // even 0xA00004 takes the low lane with mask 00FF.
    orb_write8(0xA00003, 0x5A);
    orb_write8(0xA00004, 0x5A);
    orb_write16(0xB00000, 0x1234);
    ASSERT_EQ(log_lines.size(), 3u);
    EXPECT_EQ(log_lines[0], "unmapped write A00002 = 5A00 & FF00 at PC 000000");
    EXPECT_EQ(log_lines[1], "unmapped write A00004 = 005A & 00FF at PC 000000");
    EXPECT_EQ(log_lines[2], "unmapped write B00000 = 1234 & FFFF at PC 000000");
    // Reads had already filled 64 lines, yet writes log their own lines again. So writes stop at
    // 64 of their own.
    for (int i = 0; i < 70; ++i) orb_write8(0xE00000, 1);
    EXPECT_EQ(orb_board.unmapped_writes, 73u);
    EXPECT_EQ(log_lines.size(), 64u);
}

// FNV-1a written out independently over the same bytes.
uint64_t reference_hash() {
    // The standard 64-bit FNV-1a offset basis and prime. Bytes are fed in the same order as
    // orb_state_hash, since the test compares the two for equality.
    uint64_t h = 0xcbf29ce484222325ull;
    auto feed = [&](uint8_t b) { h = (h ^ b) * 0x100000001b3ull; };
    // 0xFE00 is 64 KiB less 512 bytes, which leaves out the tail that the test below shows has no
    // effect on the hash.
    for (int i = 0; i < 0xFE00; ++i) feed(orb_read8(0x200000 + i));
    for (int i = 0; i < 0x20000; ++i) feed(orb_read8(0x300000 + i));
    for (int i = 0; i < 0x20000; ++i) feed(orb_read8(0x400000 + i));
    // Palette words are read at the standard-layout address and fed low byte first. The 64 mixer
    // registers below are fed the same way.
    for (int i = 0; i < 0x4000; ++i) {
        uint16_t e = orb_read16(0x600000 + 2 * i);
        feed(uint8_t(e));
        feed(uint8_t(e >> 8));
    }
    for (int i = 0; i < 64; ++i) {
        uint16_t r = orb_read16(0x610000 + 2 * i);
        feed(uint8_t(r));
        feed(uint8_t(r >> 8));
    }
    return h;
}

TEST_F(Bus, StateHashCoversRamPaletteAndMixer) {
    orb_write16(0x600010, 0x1357);
    orb_write16(0x610010, 0x2468);
    // 0x41FFFF is the last byte of the 0x20000-byte region at 0x400000, the end of the hashed
    // range.
    orb_write8(0x41FFFF, 9);
    EXPECT_EQ(orb_state_hash(), reference_hash());
    const uint64_t before = orb_state_hash();
    orb_write8(0x20FE00, 1);  // the last 512 bytes of work RAM are left out
    EXPECT_EQ(orb_state_hash(), before);
    // 0x20FDFF is the last work RAM byte inside the hash, so changing it must change the result.
    orb_write8(0x20FDFF, 1);
    EXPECT_NE(orb_state_hash(), before);
}

// Count and record each irq_changed report made through count_irq.
int irq_reports;
int last_level;
void count_irq(int level) {
    ++irq_reports;
    last_level = level;
}
// Does nothing; only its address is compared after orb_init.
void a_frame() {}

TEST_F(Bus, InitKeepsCallbacksAndResetsState) {
    // All zeros; only the pointer is checked, to show orb_init keeps sound_rom.
    static const uint8_t sound[16] = {};
    orb_board.callbacks.irq_changed = count_irq;
    orb_board.callbacks.frame = a_frame;
    orb_board.sound_rom = sound;
    orb_board.eeprom_instant = 1;
    orb_board.work_ram[5] = 9;
    irq_reports = 0;
    last_level = -1;
    orb_init(program.data());
    EXPECT_EQ(orb_board.callbacks.irq_changed, count_irq);
    EXPECT_EQ(orb_board.callbacks.frame, a_frame);
    EXPECT_EQ(orb_board.sound_rom, sound);
    EXPECT_EQ(orb_board.eeprom_instant, 1);
    EXPECT_EQ(orb_board.work_ram[5], 0);
    // orb_init reports the interrupt level once, as 0, through the callback it kept.
    EXPECT_EQ(irq_reports, 1);
    EXPECT_EQ(last_level, 0);
    EXPECT_EQ(orb_board.video_ram[0x1FF01], 0x80);
    EXPECT_EQ(orb_board.eeprom[63], 0xFFFF);
    EXPECT_EQ(orb_board.pcm_ram[0xFFFF], 0xFF);
    EXPECT_EQ(orb_board.io.io_inputs[7], 0xFF);
    EXPECT_EQ(orb_board.next_deadline, ~0ull);
    EXPECT_EQ(orb_board.int_control[6], 0xFF);
}

}  // namespace
