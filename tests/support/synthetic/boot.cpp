// Synthetic ROM data: what start-up reads before the first frame.
#include "game/engine/object.h"
#include "game/engine/tables.h"
#include "game/hardware.h"
#include "game/routines.h"
#include "tests/support/synthetic_rom.h"

namespace synthetic {

namespace {

// Interrupt vector numbers we give the controller's five sources; the
// vector of number n lies at SBR (rom::vector_base) + 0x100 + 4n.
constexpr uint8_t kVectorBase = 0x40;
constexpr uint32_t kHandlers[5] = {
    entry::int_vblank_start,  // vblank start
    entry::int_vblank_end,    // vblank end
    entry::int_sound,         // sound board
    entry::int_timer0,        // timer 0
    entry::int_timer1,        // timer 1
};

// Where an object the pools hand out stands until its maker places it (the
// object template's world place, in world units): the left end of an area,
// on the players' start line. Every object of play that shows is placed by
// its maker but one: the progress watcher's enemy, which so comes in from
// there, across the screen's left edge on the floor wherever the camera
// stands (enemies.cpp). Not further left: the terrain test takes a negative
// x for wall, and an enemy there could not step.
constexpr int16_t kUnplacedX = 0, kUnplacedY = 600;

}  // namespace

void plant_boot(rom_builder& rom) {
    // Interrupt controller set-up copied by reset: five vector bytes, an unused
    // byte, the mask (nothing masked), the pending byte, timer 0's count (50
    // counts, re-armed by its handler) and timer 1's count (off until the main
    // loop starts it).
    for (uint8_t n = 0; n < 5; ++n) rom.put8(0x060098 + n, uint8_t(kVectorBase + n), "interrupt vectors");
    rom.put16(0x0600A0, 50, "timer 0 count");
    // Vector table: one handler per source.
    for (uint32_t n = 0; n < 5; ++n)
        rom.put32(rom::vector_base + 0x100 + 4 * (kVectorBase + n), kHandlers[n], "vector table");

    // Sprite list header, copied to the head of sprite RAM at start-up and by
    // every list reset (the service mode's entry among them): entry 0 a skip
    // entry, entry 1 (its first four words) a jump with origin (0, 0) to list
    // B's first entry (0x410020), which the reset leaves as an end entry. Each
    // built list's vblank rewrites the jump's first word to point at the list
    // it made; until then, and wherever no list is built after a reset (the
    // service mode), the picture shows no sprite, not the last list's.
    rom.put16(rom::sprite_list_header, 0x4000, "sprite list header: entry 0, skip");
    rom.put16(rom::sprite_list_header + 16, uint16_t(0xA000 | (hw::sprite_list_b - hw::sprite_ram) / 16),
              "sprite list header: entry 1, jump with origin to list B");

    // The object template, copied into every object the pools hand out: zero
    // but for the world place (kUnplacedX, kUnplacedY) and the script pointer
    // (the stalker's stun, enemies.cpp).
    rom.put16(rom::object_template + object_record::world_x, uint16_t(kUnplacedX),
              "object template: world place");
    rom.put16(rom::object_template + object_record::world_y, uint16_t(kUnplacedY),
              "object template: world place");
}

}  // namespace synthetic
