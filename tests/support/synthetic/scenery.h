#pragma once
// What the scenery writer shares with the tests of the routines it feeds: the
// passers-by's state tables, planted from here into the synthetic set and
// into a test's program region alike.
#include <cstdint>
#include <functional>

namespace synthetic {

// The state tables of the passers-by (types 49 to 53, type 49's part and type
// 53's gun): at each one's table in ROM, for every state in order, the
// continuation its state dispatch jumps to (the gun's first state is its
// set-up routine). `put32` stores one entry.
void plant_passer_state_tables(const std::function<void(uint32_t address, uint32_t entry)>& put32);

}  // namespace synthetic
