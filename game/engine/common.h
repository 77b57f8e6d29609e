// Helpers shared by the engine's translated routines.
#pragma once
#include <cstdint>

#include "board/machine.h"
#include "game/engine/vars.h"
#include "runtime/guest.h"

namespace engine {

// Zeroes guest memory [from, to) a 32-bit word at a time, ascending, as the
// guest's clear loops do (whether they store one word a pass or four).
inline void clear_words(uint32_t from, uint32_t to) {
    for (uint32_t a = from; a < to; a += 4) orb_write32(a, 0);
}

}  // namespace engine

// Starts a fade: the preset the next fade step loads, and the running bit
// (SET1), which the step clears when the level reaches its target.
inline void start_fade(uint8_t preset) {
    orb_write8(var::fade_preset, preset);
    guest::set_bit(var::system_flags, system_flag::fade_running);
}

// The playfield's camera_record, as camera_pointer names it.
inline uint32_t camera() { return orb_read32(var::camera_pointer); }

// A game_flags bit tested (TEST1: CY = the bit, Z = its opposite).
inline bool game_flag_set(unsigned bit) { return guest::test_bit(var::game_flags, bit); }

// The 32-bit entry of a ROM table with one entry per stage and area, five
// areas to a stage: entry (stage - 1) × 5 + (area - 1).
inline uint32_t area_table_entry(uint32_t table) {
    const uint32_t index = (orb_read8(var::stage) - 1u) * 5u + orb_read8(var::area) - 1u;
    return orb_read32(table + 4u * index);
}
