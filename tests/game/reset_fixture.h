// A fixture for running the game from reset on a fixture program region: the
// interrupt vectors and the interrupt controller's reset table planted, and
// stand-ins for the callees of the start-up, the interrupt handlers and the
// main loop. Each test names the routines of that list it runs for real (or
// has stood in for already, with a body of its own); a stand-in it sets
// afterwards takes the place of the plain one.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "board/machine.h"
#include "game/engine/tables.h"
#include "game/routines.h"
#include "runtime/v60.h"
#include "tests/support/game_harness.h"

class FromReset : public GameRoutineTest {
protected:
    static constexpr uint32_t kResetEntry = 0xFFFFFFF0;
    // The handlers' vectors: the vector base's entries from 0x100 on.
    static constexpr uint32_t kInterruptVectors = rom::vector_base + 0x100;
    // The table reset copies into the interrupt controller.
    static constexpr uint32_t kControllerTable = 0x060098;

    // Plants the tables reset reads and stands in for every callee of the
    // list below but the routines in `real`.
    void set_up_reset(std::initializer_list<v60_routine> real) {
        const uint32_t handlers[] = {entry::int_vblank_start, entry::int_vblank_end, entry::int_sound,
                                     entry::int_timer0, entry::int_timer1};
        for (uint32_t n = 0; n < 5; ++n) plant32(kInterruptVectors + 4 * n, handlers[n]);
        plant_controller_table(kControllerTable);
        const v60_routine callees[] = {sub_0609F3 /* io set up */,
                                       sub_089389 /* backup data */,
                                       sub_0609D3 /* mixer set up */,
                                       sub_089674 /* fixed palettes */,
                                       sub_060978 /* sprite header */,
                                       sub_0608A8 /* layers */,
                                       sub_061077 /* bookkeeping check */,
                                       sub_060CCE /* settings */,
                                       sub_08A1F2 /* ranking tables */,
                                       sub_088F58 /* sound rings */,
                                       sub_063402 /* player records */,
                                       sub_0604CF /* player inputs */,
                                       sub_060480 /* system inputs */,
                                       sub_060148 /* mode machine */,
                                       sub_0633C0 /* player slots */,
                                       sub_062121 /* sprite list */,
                                       sub_09F6E2 /* sound hand off */,
                                       sub_060D76 /* coins */,
                                       sub_0610E1 /* bookkeeping verify */,
                                       sub_0610CF /* check value store */,
                                       sub_08973C /* fade step */,
                                       sub_0896CB /* palette drain */,
                                       sub_0609AA /* sprite list reset */,
                                       sub_060942 /* text clear */,
                                       sub_088F98 /* sound a */,
                                       sub_0896F1 /* palette block */};
        const auto listed = [&](v60_routine routine) {
            return std::find(std::begin(callees), std::end(callees), routine) != std::end(callees);
        };
        for (v60_routine routine : real)
            if (!listed(routine))
                ADD_FAILURE() << "routine at " << std::hex << entry_of(routine) << " has no stand-in here";
        const auto is_real = [&](v60_routine routine) {
            return std::find(real.begin(), real.end(), routine) != real.end();
        };
        for (v60_routine routine : callees)
            if (!is_real(routine)) fake(routine);
        // The service palette continues after the block it copies.
        if (!is_real(sub_0896F1)) fake(sub_0896F1 /* palette block */, [] { cpu.reg[27] = 0x600040; });
    }

    // Vector numbers 0-4, byte 5, mask (every source on), pending, timer counts.
    void plant_controller_table(uint32_t at, uint8_t mask = 0) {
        const uint8_t controller[12] = {0, 1, 2, 3, 4, 0, mask, 0x00, 50, 0, 57, 0};
        for (uint32_t i = 0; i < 12; ++i) plant8(at + i, controller[i]);
    }

    // Runs the game from `entry` (reset unless said otherwise); frame_done
    // sees every frame's end and stops the program.
    static void run_game(void (*frame_done)(), uint32_t entry = kResetEntry) {
        cpu.psw = V60_PSW_IS;
        cpu.reg[V60_SP] = 0;
        cpu.pc = entry;
        program_frame_done = frame_done;
        program_run();
    }
};
