#include "tests/support/game_harness.h"

#include <cstring>

#include "board/machine.h"
#include "game/routines.h"
#include "game/engine/tables.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "runtime/guest.h"

// While null, stand_in declines every address, so routines run their own code.
GameRoutineTest* GameRoutineTest::current_ = nullptr;

namespace {

// One call of a guest routine from the host's own task, for the watchdog.
struct watched_call {
    // Constructor and destructor bracket exactly one call for the watchdog; copies are deleted so
    // no copy can end the call twice.
    watched_call() { program_watchdog_call_begin(); }
    ~watched_call() { program_watchdog_call_end(); }
    watched_call(const watched_call&) = delete;
    watched_call& operator=(const watched_call&) = delete;
};

}  // namespace

void GameRoutineTest::SetUp() {
    // Filled before orb_init takes its pointer; plant8 masks addresses into these 0x200000 bytes.
    rom_.assign(0x200000, 0);
    program_reset();
    // A clean board: no host, video or sound behind it, only the interrupt
    // line wired to the processor as the host wires it.
    orb_board.callbacks = {};
    orb_board.sound_rom = nullptr;
    orb_board.callbacks.irq_changed = program_irq_line;
    orb_init(rom_.data());
    // What a test does not plant is not zero: every work RAM byte (pools,
    // records, variables, both stacks) holds the pattern, and so does every
    // register but R25 and SP, each with its own low byte (R0 0xDEADBEC0 up
    // to R30 0xDEADBEDE). A routine that reads the wrong field or register
    // sees the pattern instead of a harmless 0.
    for (uint32_t i = 0; i < sizeof orb_board.work_ram; ++i) orb_board.work_ram[i] = kPattern[i & 3];
    for (int n = 0; n < V60_SP; ++n) cpu.reg[n] = pattern_register(n);
    // A fresh object is the allocator's template, 256 bytes of 0.
    for (uint32_t i = 0; i < 256; ++i) plant8(rom::object_template + i, 0);
    // Level 0 on the main stack, the interrupt stack ready for handlers.
    cpu.psw = 0;
    cpu.privileged[V60_ISP] = var::interrupt_stack;
    cpu.reg[V60_SP] = var::main_stack;
    // Set after the pattern loop, so R25 holds the work RAM base rather than 0xDEADBED9.
    cpu.reg[25] = var::work_ram_base;
    cpu.pc = 0;
    program_frame_done = nullptr;
    fakes_.clear();
    calls_.clear();
    log_.clear();
    current_ = this;
    // The seam is hooked only after the fakes are cleared and current_ is set.
    game_seam = stand_in;
    program_watchdog(kHungCallSeconds);
}

void GameRoutineTest::TearDown() {
    // Disarmed first, then unhooked, so later routine entries run unwatched and unfaked.
    program_watchdog(0);
    game_seam = nullptr;
    program_frame_done = nullptr;
    current_ = nullptr;
    orb_board.callbacks.irq_changed = nullptr;
}

// Addresses wrap: 0x200010 writes byte 0x10.
void GameRoutineTest::plant8(uint32_t address, uint8_t value) { rom_[address & 0x1FFFFF] = value; }

// Little-endian: plant16(a, 0x1234) puts 0x34 at a and 0x12 at a+1.
void GameRoutineTest::plant16(uint32_t address, uint16_t value) {
    plant8(address, static_cast<uint8_t>(value));
    plant8(address + 1, static_cast<uint8_t>(value >> 8));
}

void GameRoutineTest::plant32(uint32_t address, uint32_t value) {
    plant16(address, static_cast<uint16_t>(value));
    plant16(address + 2, static_cast<uint16_t>(value >> 16));
}

bool GameRoutineTest::run(v60_routine routine) {
    // With sp0 = 0x1000 the pushes leave SP at 0xFF8; a clean return pops the sentinel into PC and
    // leaves 0xFFC with the canary on top, which the checks below test in that order.
    const uint32_t sp0 = cpu.reg[V60_SP];
    guest::push(kCanary);
    guest::push(kSentinel);
    {
        const watched_call watched;
        routine();
    }
    const uint32_t sp = cpu.reg[V60_SP];
    bool back = false;
    if (sp > sp0 - 4 || cpu.pc == kCanary)
        ADD_FAILURE() << "the routine unwound past its own frame: it popped the sentinel";
    else if (cpu.pc != kSentinel)
        ADD_FAILURE() << std::hex << "the routine returned to " << cpu.pc;
    else if (sp != sp0 - 4 || ram32(sp) != kCanary)
        ADD_FAILURE() << "the routine left the stack moved";
    else
        back = true;
    // Restored on every outcome, so the canary is dropped and the next run starts from the same
    // SP.
    cpu.reg[V60_SP] = sp0;
    return back;
}

bool GameRoutineTest::run_handler(v60_routine handler) {
    const uint32_t sp0 = cpu.reg[V60_SP];
    const uint32_t old = v60_read_psw();
    v60_write_psw((old & 0xD4F8FFFF) | 0x90000000);
    guest::push(old);
    guest::push(kSentinel);
    {
        const watched_call watched;
        handler();
    }
    // Each check reports on its own, but the result ignores the stack-selection check.
    EXPECT_EQ(cpu.pc, kSentinel) << "the handler returned elsewhere";
    EXPECT_EQ(cpu.reg[V60_SP], sp0) << "the handler left the stack moved";
    EXPECT_EQ(cpu.psw & V60_PSW_IS, old & V60_PSW_IS) << "the handler stayed on the interrupt stack";
    return cpu.pc == kSentinel && cpu.reg[V60_SP] == sp0;
}

void GameRoutineTest::call_routine(v60_routine routine) {
    constexpr uint32_t kFakeReturn = 0xFEED10;
    const watched_call watched;
    // The result reports whether the routine came back to kFakeReturn.
    EXPECT_TRUE(guest::call(routine, kFakeReturn, kFakeReturn))
        << "a routine called by a stand-in returned elsewhere";
}

bool GameRoutineTest::try_call(v60_routine routine) {
    constexpr uint32_t kFakeReturn = 0xFEED10;
    const watched_call watched;
    return guest::call(routine, kFakeReturn, kFakeReturn);
}

// Keys keep the low 24 bits; faking an address again replaces its body.
void GameRoutineTest::fake(uint32_t address, body_fn body) { fakes_[address & 0xFFFFFF] = std::move(body); }

void GameRoutineTest::fake_all(std::initializer_list<uint32_t> addresses) {
    for (uint32_t address : addresses) fake(address);
}

// Linear search, first match wins; on a miss the fake lands on kSentinel, where no routine starts.
uint32_t GameRoutineTest::entry_of(v60_routine routine) {
    for (uint64_t i = 0; i < v60_code_entry_count; ++i)
        if (v60_code_entries[i].function == routine) return v60_code_entries[i].address;
    ADD_FAILURE() << "a stand-in names a routine that the table of translated routines does not hold";
    return kSentinel;
}

void GameRoutineTest::fake_all(std::initializer_list<v60_routine> routines) {
    for (v60_routine routine : routines) fake(routine);
}

int GameRoutineTest::calls(uint32_t address) const {
    auto it = calls_.find(address);
    return it == calls_.end() ? 0 : it->second;
}

bool GameRoutineTest::stand_in(uint32_t address) {
    if (!current_) return false;
    auto it = current_->fakes_.find(address);
    if (it == current_->fakes_.end()) return false;
    // Counted and logged before the body runs, so routines the body calls log after this one.
    ++current_->calls_[address];
    current_->log_.push_back(address);
    // An empty body, as fake(address) leaves, makes the routine return at once.
    const ended how = it->second ? it->second() : ended::by_return;
    if (how == ended::by_return) guest::ret();
    return true;
}

uint8_t GameRoutineTest::ram8(uint32_t address) { return orb_read8(address); }
uint16_t GameRoutineTest::ram16(uint32_t address) { return orb_read16(address); }
uint32_t GameRoutineTest::ram32(uint32_t address) { return orb_read32(address); }

// ASSERT_TRUE only leaves this helper; the calling test goes on unless it checks HasFatalFailure.
void GameRoutineTest::init_objects() { ASSERT_TRUE(run(sub_088B7C)); }

uint32_t GameRoutineTest::spawn(uint32_t routine, v60_routine allocator) {
    call_routine(allocator);
    // Z set means the pool was empty; R21 is still read and written to.
    EXPECT_FALSE(cpu.z) << "the pool is empty";
    const uint32_t object = cpu.reg[21];
    // The routine is stored before sub_088CA5 links the object into the ring.
    orb_write32(object + object_record::routine, routine);
    call_routine(sub_088CA5);
    return object;
}

std::vector<uint32_t> GameRoutineTest::ring() {
    std::vector<uint32_t> objects;
    const uint16_t count = orb_read16(var::active_count);
    // The head is a 16-bit offset: 0x1234 gives 0x201234. The walk stops after active_count
    // objects, not when it reaches the head again.
    uint32_t object = 0x200000 | orb_read16(var::active_head);
    for (uint16_t i = 0; i < count; ++i) {
        objects.push_back(object);
        object = linked(object, object_record::next);
    }
    return objects;
}
