// The in-game flow: one step a frame of the state machine that leads a game
// (and the demo) from character select through the stages and their areas to
// stage clear, the ending and game over; in play the rank schedule, the
// target-slot bookkeeping and the target points. Also the routine that hands
// every slot in play a new routine.
#include "game/actors/tables.h"
#include "game/continuations.h"
#include "game/engine/common.h"
#include "game/engine/states.h"
#include "game/engine/tables.h"
#include "game/engine/vars.h"
#include "game/flow/players.h"
#include "game/flow/tables.h"
#include "game/flow/vars.h"
#include "game/hardware.h"
#include "game/operator/vars.h"
#include "game/routines.h"
#include "runtime/guest.h"

using namespace guest;

namespace {

// Frames for the select_choose countdown. It leaves only when the decrement goes negative, so from
// 1200 the 1201st step (0 to 0xFFFF) ends it.
constexpr uint16_t kSelectFrames = 1200;
// Reloaded into flow_countdown for select_pause and after the stage and ending fade-ins. States
// that leave at zero wait 60 frames from this value.
constexpr uint16_t kShortWait = 60;
// Set by results_wait_in for results_countdown, which leaves once the count falls to zero or
// below.
constexpr uint16_t kResultsFrames = 1200;
// Set by game_over_wait_in for game_over_countdown.
constexpr uint16_t kGameOverFrames = 320;
// Target of terrain_zoom_in and start value of zoom_change. The zoom states compare with != and
// step by 8, so both zoom ends must differ by a multiple of 8 or the stepping never stops.
constexpr uint16_t kZoomFull = 512;
// End of zoom_change_out. From 512, steps of -8 reach 256 after 32 frames.
constexpr uint16_t kZoomHalf = 256;
// Energy given to each demo player record.
constexpr uint16_t kDemoEnergy = 1280;
constexpr uint32_t kRankingPageTop = 4096;  // R9 for sub_060953: 0x300000-0x3013FF
// Code passed to start_fade to start a fade in; the wait states then poll fade_running until it
// ends.
constexpr uint8_t kFadeIn = 3;
// Code passed to start_fade to start a fade out.
constexpr uint8_t kFadeOut = 0;

// The flow state is one byte, so next() wraps 255 to 0. Every state that uses next() relies on its
// successor being the following number in flow_state.
uint8_t ingame_state() { return orb_read8(var::ingame_state); }
void go(uint8_t s) { orb_write8(var::ingame_state, s); }
void next() { go(static_cast<uint8_t>(ingame_state() + 1)); }

// States that wait on a fade stay put (break) while this bit is set and move on in a later frame.
bool fade_running() { return test_bit(var::system_flags, system_flag::fade_running); }

// Undoes fade_change_out: it sets play_running again and clears area_changing.
void play_on() {
    set_bit(var::game_flags, game_flag::play_running);
    clear_bit(var::system_flags, system_flag::area_changing);
}

// Writes one byte to hw::io_unused. Area start writes a per-stage byte and then 22; the zoom
// change writes 23 and game over writes 31.
void port_74(uint8_t value) { orb_write8(hw::io_unused, value); }

// The area byte wraps at 8 bits; each area start or area change adds exactly 1.
void add_area(int8_t delta) {
    orb_write8(var::area, add<uint8_t>(orb_read8(var::area), static_cast<uint8_t>(delta)));
}

// R0 = the area's music code, R19 and R9 for sub_063CC3, R0 for a sound.
void area_music_code() {
    // Five entries per stage, both counts from 1. Stage 1 area 1 gives index 0; stage 2 area 3
    // gives 5 + 3 - 1 = 7. It is called after add_area, so it picks the new area's entry.
    const uint32_t index = (orb_read8(var::stage) - 1u) * 5u + orb_read8(var::area) - 1u;
    set8(cpu.reg[0], orb_read8(rom::area_music + index));
}
// Only R9's low byte is set, and it is the state sub_063CC3 stores, so every live slot starts the
// installed routine in state 0.
void install_args(uint32_t routine) {
    cpu.reg[19] = routine;
    set8(cpu.reg[9], 0);
}
// Only R0's low byte changes. The code is always followed by a call of sub_088F98; code 0 is sent
// when a stage or the game ends.
void sound_code(uint8_t code) { set8(cpu.reg[0], code); }

// Steps both zoom words by delta and asks for a full video-register upload.
void step_zoom(int16_t delta) {
    // NBG0 and NBG1 move together. The zoom states test only nbg0_zoom, so both words must start
    // equal.
    orb_write16(var::nbg0_zoom, add<uint16_t>(orb_read16(var::nbg0_zoom), static_cast<uint16_t>(delta)));
    orb_write16(var::nbg1_zoom, add<uint16_t>(orb_read16(var::nbg1_zoom), static_cast<uint16_t>(delta)));
    set_bit(var::system_flags, system_flag::video_upload_all);
}

// Eight 4-byte claim entries. 0xFFFFFFFF, or any value negative as int32, marks the slot free.
uint32_t slot_distance(unsigned i) { return var::target_slot_distances + 4u * i; }
// Holders are stored as the low 16 bits of the object address (see claim_target_slots); kHigh
// restores the upper part.
uint32_t slot_holder(unsigned i) { return kHigh | orb_read16(var::target_slot_holders + 2u * i); }

// Target slots, refresh: a held slot keeps its holder's current claim while
// the holder is an enemy alive (flags bits 15 and 0) that still claims it;
// anything else frees the slot.
void refresh_target_slots() {
    // The first of three passes over the target slots, run each play frame in this order: refresh,
    // then claims, then promotion.
    for (unsigned i = 0; i < 8; ++i) {
        // Free unless the holder below proves it still claims this slot.
        uint32_t distance = 0xFFFFFFFF;
        // Only held slots (non-negative) look at their holder; a free slot stays 0xFFFFFFFF.
        if (static_cast<int32_t>(test<uint32_t>(orb_read32(slot_distance(i)))) >= 0) {
            const uint32_t holder = slot_holder(i);
            const uint32_t flags = orb_read32(holder + object_record::flags);
            // Both the enemy and alive bits must be set, and the holder's target_slot byte must
            // name this slot i. A holder that has moved to another slot frees this one.
            if ((flags & flag_mask(object_flag::enemy, object_flag::alive)) ==
                    flag_mask(object_flag::enemy, object_flag::alive) &&
                orb_read8(holder + object_record::target_slot) == i)
                distance = orb_read32(holder + object_record::target_distance);
        }
        // The claim is taken fresh from the holder's target_distance, so a holder moving away is
        // seen by the claims pass with its new distance.
        orb_write32(slot_distance(i), distance);
    }
}

// Target slots, claims: one walk of the ring from the object after the tail
// to the tail. A free slot or a smaller claim (unsigned) takes the slot, the
// previous holder going back from holding to waiting.
void claim_target_slots() {
    // With no active objects the ring is not walked; the tail field may not name a ring member
    // then.
    if (test<uint16_t>(orb_read16(var::active_count)) == 0) return;
    // The walk starts at the tail's next object and stops after handling the tail itself. For a
    // ring A→B→C with tail C, it visits A, B, C.
    const uint32_t tail = kHigh | orb_read16(var::active_tail);
    uint32_t object = tail;
    do {
        object = linked(object, object_record::next);
        // continue in a do-while still goes through the while test, so skipping the tail still
        // ends the walk.
        if (!(orb_read32(object + object_record::flags) & flag_mask(object_flag::enemy))) continue;
        const uint8_t slot = orb_read8(object + object_record::target_slot);
        // Bit 7 set means the enemy claims no slot; otherwise the byte indexes the eight entries.
        if (slot & 0x80) continue;
        const uint32_t claim = orb_read32(object + object_record::target_distance);
        const uint32_t held = orb_read32(slot_distance(slot));
        // A free slot skips the comparison and goes straight to the claimant.
        if (static_cast<int32_t>(held) >= 0) {
            cmp<uint32_t>(claim, held);
            // Unsigned compare: no carry means claim ≥ held, so ties keep the current holder. With
            // held 300 and claim 120, the borrow is set and the claimant takes the slot.
            if (no_carry()) continue;
        }
        // For a held slot this is the enemy being displaced. Only one in slot_granted drops back
        // to slot_chosen; other states are left alone.
        const uint32_t previous = slot_holder(slot);
        if (orb_read8(previous + object_record::state) == enemy_state::slot_granted)
            orb_write8(previous + object_record::state, enemy_state::slot_chosen);
        // The claim is stored at once, so a later object in the same walk must beat this value,
        // not the old one.
        orb_write32(slot_distance(slot), claim);
        // Only the low 16 bits are kept, which slot_holder completes with kHigh.
        orb_write16(var::target_slot_holders + 2u * slot, static_cast<uint16_t>(object));
    } while ((object & 0xFFFF) != (tail & 0xFFFF));
}

// Target slots, promotion: a waiting holder of a slot with a claim above 0
// (signed) now holds it.
void promote_target_slots() {
    // Runs after all claims are settled, so only the final holder of each slot is promoted.
    for (unsigned i = 0; i < 8; ++i) {
        // Signed test: free slots (0xFFFFFFFF), a claim of 0, and any claim with bit 31 set are
        // all passed over.
        if (static_cast<int32_t>(orb_read32(slot_distance(i))) <= 0) continue;
        const uint32_t holder = slot_holder(i);
        // Only a holder waiting in slot_chosen moves on; a holder already in slot_granted or in
        // any other state is unchanged.
        if (orb_read8(holder + object_record::state) == enemy_state::slot_chosen)
            orb_write8(holder + object_record::state, enemy_state::slot_granted);
    }
}

}  // namespace

// In-game flow: one step of the state in ingame_state. States 2 and 9, and
// play's area-change requests, run the following state's step in the same
// frame. A state past the table has no branch and ends the run.
void sub_062246() {
    ROUTINE_ENTRY(0x062246);
    // A case that ends with continue runs the new state's case in the same frame. A case that ends
    // with break falls to the break after the switch, which leaves the loop and returns.
    for (;;) {
        switch (ingame_state()) {
        case flow_state::select_start:
        case flow_state::select_again:  // character select: the scene, its palette and music
            if (fade_running()) break;
            // Five bytes of the power-on time are saved as the game's start time. game_end later
            // passes both to sub_08909C and the start time to sub_089050.
            for (uint32_t i = 0; i < 5; ++i)
                orb_write8(var::game_start_time + i, orb_read8(var::power_on_time + i));
            // Clears io_control bit 1 while the scene is built; select_display_on sets it again
            // once the fade in has started.
            orb_write8(hw::io_control, orb_read8(hw::io_control) & ~0x02u);
            set_bit(var::system_flags, system_flag::mixer_take_pending);
            // The same four calls open every new scene: select, stage start, area start, results,
            // ending and game over (in their own order for the last two).
            if (!call(sub_088B2D, 0x06230A, 0x062306)) return;
            if (!call(sub_0608DF, 0x062312, 0x06230E)) return;
            if (!call(sub_060942, 0x06231A, 0x062316)) return;
            if (!call(sub_0609AA, 0x062322, 0x06231E)) return;
            // Stage 0 with area 2 here, area 1 for the ending and area 3 for game over. These are
            // the values sub_088BED finds when it runs for these scenes.
            orb_write8(var::stage, 0);
            orb_write8(var::area, 2);
            orb_write16(var::flow_countdown, kSelectFrames);
            // R19 carries the palette address into sub_0896A9.
            cpu.reg[19] = rom::menu_palette;
            if (!call(sub_0896A9, 0x06232A, 0x062326)) return;
            if (!call(sub_088BED, 0x062332, 0x06232E)) return;
            sound_code(0x8E);
            if (!call(sub_088F98, 0x06233A, 0x062336)) return;
            next();
            break;
        case flow_state::select_fade_in:
        case flow_state::stage_fade_in:
        case flow_state::ending_fade_in:
        case flow_state::game_over_fade_in:
            // Each fade-in state starts the fade and moves straight on to its wait state, which
            // polls fade_running.
            start_fade(kFadeIn);
            next();
            break;
        case flow_state::select_display_on:
            // continue lets select_wait_in run in this same frame.
            orb_write8(hw::io_control, orb_read8(hw::io_control) | 0x02u);
            next();
            continue;
        case flow_state::select_wait_in:
        case flow_state::select_wait_out:
        case flow_state::intro_wait_out:
        case flow_state::ending_wait_out:
        case flow_state::game_over_wait_out:
            // All five wait states share this: they advance only in a frame where no fade runs.
            if (!fade_running()) next();
            break;
        case flow_state::select_choose:  // leaves when the countdown goes below zero
            // Reads, decrements and stores in one step. negative() is then tested on the flags of
            // the new value.
            orb_write16(var::flow_countdown, dec<uint16_t>(orb_read16(var::flow_countdown)));
            if (negative()) {
                // select_pause then waits 60 more frames before the fade out.
                orb_write16(var::flow_countdown, kShortWait);
                next();
            }
            break;
        case flow_state::select_pause:
        case flow_state::results_countdown:
        case flow_state::game_over_countdown:  // leaves when the countdown reaches zero
            orb_write16(var::flow_countdown, dec<uint16_t>(orb_read16(var::flow_countdown)));
            // less_equal() after the decrement: from 60 this leaves on the 60th frame; from 1 it
            // leaves at once.
            if (less_equal()) next();
            break;
        case flow_state::select_fade_out:
        case flow_state::intro_fade_out:
        case flow_state::ending_fade_out:
        case flow_state::game_over_fade_out:
            // Fade outs use code 0; the following wait state advances once the fade has finished.
            start_fade(kFadeOut);
            next();
            break;
        case flow_state::first_stage:
            // Stage and area start at 0 because stage_start and area_start each add 1 before use,
            // giving stage 1 area 1.
            orb_write8(var::stage, 0);
            orb_write8(var::area, 0);
            next();
            break;
        case flow_state::next_stage:
            sound_code(0);
            if (!call(sub_088F98, 0x062342, 0x06233E)) return;
            // Area 0 again, so area_start's add_area gives area 1 of the new stage.
            orb_write8(var::area, 0);
            next();
            // stage_start runs in this frame, but it breaks while the fade out started by
            // results_end still runs.
            continue;
        case flow_state::stage_start:  // the next stage, or past the last one the ending
            if (fade_running()) break;
            clear_bit(var::game_flags, game_flag::play_running);
            // After the fourth stage's results the stage becomes 5, which is greater than 4 and
            // goes to the ending.
            orb_write8(var::stage, inc<uint8_t>(orb_read8(var::stage)));
            cmp<uint8_t>(orb_read8(var::stage), 4);
            if (greater()) {
                // game_ended stays set; in play it sends the flow to game over, and only
                // game_end's clearing of system_flags removes it.
                set_bit(var::system_flags, system_flag::game_ended);
                go(flow_state::ending);
                break;
            }
            // play_over must be cleared for the new stage; while it is set, indicators remove
            // themselves each frame.
            clear_bit(var::game_flags, game_flag::play_over);
            if (!call(sub_088B2D, 0x06234A, 0x062346)) return;
            if (!call(sub_0608DF, 0x062352, 0x06234E)) return;
            if (!call(sub_060942, 0x06235A, 0x062356)) return;
            if (!call(sub_0609AA, 0x062362, 0x06235E)) return;
            if (!call(sub_085118, 0x06236A, 0x062366)) return;
            if (!call(sub_084CE2, 0x062372, 0x06236E)) return;
            // Reset again after the stage calls, since area_start adds 1 to reach area 1.
            orb_write8(var::area, 0);
            if (!call(sub_088BED, 0x06237A, 0x062376)) return;
            next();
            break;
        case flow_state::stage_wait_in:
        case flow_state::ending_wait_in:
            if (fade_running()) break;
            // Gives the stage intro and the ending scene a 60-frame flow_countdown to work with.
            orb_write16(var::flow_countdown, kShortWait);
            next();
            break;
        case flow_state::stage_intro:
        case flow_state::ending_scene:  // the stage intro and the ending scene move the flow on
            break;
        case flow_state::intro_done:
        // Reached only when another routine has moved the flow to these states; this just steps to
        // the fade out.
        case flow_state::ending_done: next(); break;
        case flow_state::area_start:  // area start
            if (fade_running()) break;
            if (!call(sub_088B2D, 0x062382, 0x06237E)) return;
            if (!call(sub_0608DF, 0x06238A, 0x062386)) return;
            if (!call(sub_060942, 0x062392, 0x06238E)) return;
            if (!call(sub_0609AA, 0x06239A, 0x062396)) return;
            if (!call(sub_089692, 0x0623A2, 0x06239E)) return;
            // The area number is raised before sub_0851BC and the terrain or placed-object set-up,
            // so they see the new area.
            add_area(1);
            if (!call(sub_0851BC, 0x0623AA, 0x0623A6)) return;
            // Odd areas (1, 3, 5) clear placed_objects and use sub_087786. Even areas set it and
            // use sub_08787D. Indicators do not show special attacks while placed_objects is set.
            if (orb_read8(var::area) & 1) {
                clear_bit(var::game_flags, game_flag::placed_objects);
                if (!call(sub_087786, 0x0623B2, 0x0623AE)) return;
            } else {
                set_bit(var::game_flags, game_flag::placed_objects);
                if (!call(sub_08787D, 0x0623BA, 0x0623B6)) return;
            }
            if (!call(sub_06313A, 0x0623C2, 0x0623BE)) return;
            if (!call(sub_068FD2, 0x0623CA, 0x0623C6)) return;
            if (!call(sub_088BED, 0x0623D2, 0x0623CE)) return;
            // next() comes before the port writes and the music, so the state has already moved on
            // even when a later call returns early.
            next();
            // The byte is indexed by stage alone, counting from entry 0 for stage 0.
            port_74(orb_read8(rom::area_port_bytes + orb_read8(var::stage)));
            port_74(22);
            area_music_code();
            if (!call(sub_088F98, 0x0623DA, 0x0623D6)) return;
            break;
        case flow_state::area_fade_in:
        case flow_state::fade_change_in:
            // Shared by area start and the fade change; both step to a wait state that turns play
            // on once the fade ends.
            next();
            start_fade(kFadeIn);
            break;
        case flow_state::area_wait_in:
            if (fade_running()) break;
            // play_running is set only after the fade in has finished.
            play_on();
            next();
            break;
        case flow_state::play:  // play
            // sub_06316E runs every play frame before the requests are checked.
            if (!call(sub_06316E, 0x0623E2, 0x0623DE)) return;
            // game_ended outranks every other request and starts the fade out to game over.
            if (test_bit(var::system_flags, system_flag::game_ended)) {
                go(flow_state::game_over);
                start_fade(kFadeOut);
                break;
            }
            // clear_bit both tests and clears slot_out. While it was set, the stage-clear, terrain
            // and zoom requests are not looked at and their bits stay pending for a later frame.
            if (!clear_bit(var::game_flags, game_flag::slot_out)) {
                if (clear_bit(var::system_flags, system_flag::stage_cleared)) {
                    go(flow_state::stage_cleared);
                    start_fade(kFadeOut);
                    break;
                }
                if (clear_bit(var::system_flags, system_flag::area_change_by_terrain)) {
                    go(flow_state::terrain_change);
                    // continue runs terrain_change in this frame, and the target slots are not
                    // updated.
                    continue;
                }
                if (clear_bit(var::system_flags, system_flag::area_change_by_zoom)) {
                    go(flow_state::zoom_change);
                    continue;
                }
            }
            // The fade change request is checked whether or not slot_out was set.
            if (clear_bit(var::system_flags, system_flag::area_change_with_fade)) {
                go(flow_state::fade_change);
                continue;
            }
            // The three passes must run in this order: stale holders are freed first, then claims
            // compete, then winners are promoted.
            refresh_target_slots();
            claim_target_slots();
            promote_target_slots();
            // Target points: per player in play his world y and, on each side
            // whose screen point is on screen, the world x 200 away unless
            // the terrain there is marked.
            for (uint32_t n = 0; n < 4; ++n) {
                // Player records are found from R25 plus a 16-bit offset per player taken from
                // ROM.
                const uint32_t player = cpu.reg[25] + orb_read16(rom::target_player_offsets + 2u * n);
                const uint32_t entry = var::target_points + target_point_entry::size * n;
                // A player not in play gets 0xFFFF on both sides; the y field keeps its old value.
                if (!test_bit(player + object_record::flags, object_flag::alive)) {
                    orb_write16(entry + target_point_entry::left_x, 0xFFFF);
                    orb_write16(entry + target_point_entry::right_x, 0xFFFF);
                    continue;
                }
                orb_write16(entry + target_point_entry::y, orb_read16(player + object_record::world_y));
                for (uint32_t side = 0; side < 2; ++side) {
                    const uint32_t field = side ? target_point_entry::right_x : target_point_entry::left_x;
                    // 0xFFCE is -50 in 16 bits. The left side tests screen x - 50 and the right
                    // side screen x + 50.
                    const uint16_t screen =
                        add<uint16_t>(orb_read16(player + object_record::screen_x), side ? 50 : 0xFFCE);
                    // Unsigned: a result of 320 or more, including a wrap below zero, is off
                    // screen. Screen x 30 gives left 0xFFEC (none) and right 80 (tested).
                    cmp<uint16_t>(screen, 320);
                    if (no_carry()) {
                        orb_write16(entry + field, 0xFFFF);
                        continue;
                    }
                    // R3 and R4 are the world point 200 units to the side at the player's height,
                    // passed to sub_0877D1.
                    cpu.reg[3] = load_sx16(player + object_record::world_x) +
                                 (side ? 200u : static_cast<uint32_t>(-200));
                    cpu.reg[4] = load_sx16(player + object_record::world_y);
                    if (!call(sub_0877D1, 0x0623EA, 0x0623E6)) return;
                    // The stored x is R3 as sub_0877D1 leaves it, and only when it returns with Z
                    // set.
                    orb_write16(entry + field, eq() ? static_cast<uint16_t>(cpu.reg[3]) : 0xFFFF);
                }
            }
            break;
        case flow_state::terrain_change:  // area change by terrain: the playfield zooms out
            // Interrupts stay off while the area changes and are turned back on only after
            // sub_088626.
            disable_interrupts();
            add_area(1);
            clear_bit(var::game_flags, game_flag::placed_objects);
            if (!call(sub_0851BC, 0x0623F2, 0x0623EE)) return;
            if (!call(sub_087786, 0x0623FA, 0x0623F6)) return;
            // The next state is terrain_zoom_in, which steps both zooms by +8 each frame until
            // nbg0_zoom is exactly 512.
            next();
            // Every player slot in play gets this continuation with state 0.
            install_args(continuation::area_change_by_terrain);
            if (!call(sub_063CC3, 0x062402, 0x0623FE)) return;
            if (!call(sub_088626, 0x06240A, 0x062406)) return;
            enable_interrupts();
            break;
        case flow_state::terrain_zoom_in:  // ... and back in, then play
            if (orb_read16(var::nbg0_zoom) != kZoomFull) {
                step_zoom(8);
                break;
            }
            // Once at full zoom, live slots get the continuation that ends the change.
            install_args(continuation::area_changed_by_terrain);
            if (!call(sub_063CC3, 0x062412, 0x06240E)) return;
            if (!call(sub_06313A, 0x06241A, 0x062416)) return;
            if (!call(sub_068FD2, 0x062422, 0x06241E)) return;
            if (!call(sub_088BED, 0x06242A, 0x062426)) return;
            play_on();
            port_74(22);
            // The flow returns to play directly; play_on has already restored play_running.
            go(flow_state::play);
            if (!call(sub_08865E, 0x062432, 0x06242E)) return;
            area_music_code();
            if (!call(sub_088F98, 0x06243A, 0x062436)) return;
            break;
        case flow_state::zoom_change:  // area change by zoom
            // The next state, zoom_change_out, steps by -8 from the 512 set here: 32 frames down
            // to 256, then the new area loads.
            next();
            install_args(continuation::area_change_by_zoom);
            if (!call(sub_063CC3, 0x062442, 0x06243E)) return;
            orb_write16(var::nbg0_zoom, kZoomFull);
            orb_write16(var::nbg1_zoom, kZoomFull);
            sound_code(0x9F);
            if (!call(sub_088F98, 0x06244A, 0x062446)) return;
            // R9 = 1 is passed to sub_0887CF; sub_0886E1 follows in the same step.
            cpu.reg[9] = 1;
            if (!call(sub_0887CF, 0x062452, 0x06244E)) return;
            if (!call(sub_0886E1, 0x06245A, 0x062456)) return;
            break;
        case flow_state::zoom_change_out:
            if (orb_read16(var::nbg0_zoom) != kZoomHalf) {
                step_zoom(-8);
                break;
            }
            disable_interrupts();
            add_area(1);
            // A zoom change always leads into a placed-object area, mirroring even areas at area
            // start.
            set_bit(var::game_flags, game_flag::placed_objects);
            if (!call(sub_0851BC, 0x062462, 0x06245E)) return;
            if (!call(sub_08787D, 0x06246A, 0x062466)) return;
            install_args(continuation::area_changed_by_zoom);
            if (!call(sub_063CC3, 0x062472, 0x06246E)) return;
            if (!call(sub_06313A, 0x06247A, 0x062476)) return;
            if (!call(sub_068FD2, 0x062482, 0x06247E)) return;
            if (!call(sub_088BED, 0x06248A, 0x062486)) return;
            play_on();
            port_74(23);
            go(flow_state::play);
            if (!call(sub_08878F, 0x062492, 0x06248E)) return;
            enable_interrupts();
            area_music_code();
            if (!call(sub_088F98, 0x06249A, 0x062496)) return;
            break;
        case flow_state::demo_setup:
            {  // demo set-up
                // The demo flag is set before any scene call, so the calls below already see it.
                set_bit(var::game_flags, game_flag::demo_play);
                if (!call(sub_088B2D, 0x0624A2, 0x06249E)) return;
                if (!call(sub_0608DF, 0x0624AA, 0x0624A6)) return;
                if (!call(sub_0609AA, 0x0624B2, 0x0624AE)) return;
                const uint32_t players = players::player_count();
                // One table per player count, four bytes a row: the stage, the area, and a 16-bit
                // word ORed into game_flags.
                const uint32_t row =
                    orb_read32(rom::demo_setups + 4u * players) + 4u * orb_read8(var::demo_index);
                orb_write8(var::stage, orb_read8(row));
                orb_write8(var::area, orb_read8(row + 1));
                // The OR only adds bits. Bits 0 to 3 of game_flags then select which player
                // records the loop below sets up.
                orb_write16(var::game_flags,
                            logic<uint16_t>(orb_read16(var::game_flags) | orb_read16(row + 2)));
                if (!call(sub_085118, 0x0624BA, 0x0624B6)) return;
                if (!call(sub_0851BC, 0x0624C2, 0x0624BE)) return;
                if (!call(sub_087786, 0x0624CA, 0x0624C6)) return;
                if (!call(sub_08787D, 0x0624D2, 0x0624CE)) return;
                if (!call(sub_068FD2, 0x0624DA, 0x0624D6)) return;
                if (!call(sub_088BED, 0x0624E2, 0x0624DE)) return;
                if (!call(sub_089692, 0x0624EA, 0x0624E6)) return;
                const uint32_t characters =
                    orb_read32(rom::demo_characters + 4u * players) + 4u * orb_read8(var::demo_index);
                for (uint32_t n = 0; n < 4; ++n) {
                    if (!test_bit(var::game_flags, n)) continue;
                    const uint32_t player = var::player_records + player_record::size * n;
                    // Each chosen player gets the wait-for-play routine, state 0, flags 7 (this
                    // includes the alive bit that sub_063CC3 tests), a character from the demo
                    // table and 1280 energy.
                    orb_write32(player + object_record::routine, entry::sub_0638B4 /* wait for play */);
                    orb_write8(player + object_record::state, 0);
                    orb_write16(player + object_record::flags, 7);
                    orb_write8(player + player_record::character, orb_read8(characters + n));
                    orb_write16(player + object_record::energy, kDemoEnergy);
                }
                // demo_index cycles 0, 1, 2, 3, then back to 0, so each demo uses the next of four
                // rows.
                orb_write8(var::demo_index, (orb_read8(var::demo_index) + 1u) & 3u);
                // The demo goes straight to play without the area fade states.
                go(flow_state::play);
                break;
            }
        case flow_state::fade_change:  // area change with fade
            next();
            // Bit 14 of the mixer word is cleared for the change; fade_change_wait sets it again,
            // and mixer_upload requests the write each time.
            orb_write16(var::fade_mixer_word, orb_read16(var::fade_mixer_word) & ~0x4000u);
            set_bit(var::system_flags, system_flag::mixer_upload);
            break;
        case flow_state::fade_change_out:
            next();
            start_fade(kFadeOut);
            clear_bit(var::game_flags, game_flag::play_running);
            // area_changing stays set until play_on at the end of the change.
            set_bit(var::system_flags, system_flag::area_changing);
            break;
        case flow_state::fade_change_dark:
            if (fade_running()) break;
            next();
            // area_change is set here and cleared at the start of the next state, so it holds for
            // one frame between them.
            set_bit(var::game_flags, game_flag::area_change);
            break;
        case flow_state::fade_change_area:
            clear_bit(var::game_flags, game_flag::area_change);
            add_area(1);
            if (!call(sub_0851BC, 0x0624F2, 0x0624EE)) return;
            clear_bit(var::game_flags, game_flag::placed_objects);
            if (!call(sub_087786, 0x0624FA, 0x0624F6)) return;
            install_args(continuation::area_changed_with_fade);
            if (!call(sub_063CC3, 0x062502, 0x0624FE)) return;
            if (!call(sub_068FD2, 0x06250A, 0x062506)) return;
            if (!call(sub_088BED, 0x062512, 0x06250E)) return;
            // next() leads through fade_change_in, which starts the fade in, to fade_change_wait.
            next();
            port_74(22);
            area_music_code();
            if (!call(sub_088F98, 0x06251A, 0x062516)) return;
            break;
        case flow_state::fade_change_wait:
            if (fade_running()) break;
            play_on();
            go(flow_state::play);
            orb_write16(var::fade_mixer_word, orb_read16(var::fade_mixer_word) | 0x4000u);
            set_bit(var::system_flags, system_flag::mixer_upload);
            break;
        case flow_state::stage_cleared:  // stage cleared
            if (fade_running()) break;
            sound_code(0);
            // Code 0 is sent after the fade out from play has ended.
            if (!call(sub_088F98, 0x062522, 0x06251E)) return;
            next();
            break;
        case flow_state::results:  // the results in a 256-byte object (none when the pool is empty)
            clear_bit(var::game_flags, game_flag::play_running);
            if (!call(sub_088B2D, 0x06252A, 0x062526)) return;
            if (!call(sub_0608DF, 0x062532, 0x06252E)) return;
            if (!call(sub_060942, 0x06253A, 0x062536)) return;
            if (!call(sub_0609AA, 0x062542, 0x06253E)) return;
            sound_code(0xB8);
            if (!call(sub_088F98, 0x06254A, 0x062546)) return;
            if (!call(sub_088C57, 0x062552, 0x06254E)) return;
            // Flags from sub_088C57: ne() means an object is free, and sub_088CA5 then supplies it
            // in R21.
            if (ne()) {
                if (!call(sub_088CA5, 0x06255A, 0x062556)) return;
                orb_write32(cpu.reg[21] + object_record::routine, entry::sub_084708 /* results */);
            }
            next();
            // The fade in starts in the same frame, whether or not the results object was made.
            start_fade(kFadeIn);
            break;
        case flow_state::results_wait_in:
            if (fade_running()) break;
            orb_write16(var::flow_countdown, kResultsFrames);
            next();
            break;
        case flow_state::results_end:
            // next_stage is entered with a fade out running, so its stage_start waits for it.
            go(flow_state::next_stage);
            start_fade(kFadeOut);
            break;
        case flow_state::ending_37:
        case flow_state::ending_38:
        case flow_state::ending_39:
        case flow_state::ending_40:
        case flow_state::ending_41:
        case flow_state::ending_42:
        case flow_state::ending:  // the ending scene
            if (fade_running()) break;
            if (!call(sub_0608DF, 0x062562, 0x06255E)) return;
            if (!call(sub_060942, 0x06256A, 0x062566)) return;
            if (!call(sub_0609AA, 0x062572, 0x06256E)) return;
            if (!call(sub_088B2D, 0x06257A, 0x062576)) return;
            orb_write8(var::stage, 0);
            orb_write8(var::area, 1);
            if (!call(sub_088BED, 0x062582, 0x06257E)) return;
            clear_bit(var::game_flags, game_flag::play_running);
            // Every slot in play gets the ending continuation with state 0.
            install_args(continuation::ending);
            if (!call(sub_063CC3, 0x06258A, 0x062586)) return;
            // The state moves on before the music is started.
            next();
            sound_code(0x8F);
            if (!call(sub_088F98, 0x062592, 0x06258E)) return;
            break;
        case flow_state::game_over:  // game over
            if (fade_running()) break;
            sound_code(0);
            if (!call(sub_088F98, 0x06259A, 0x062596)) return;
            next();
            clear_bit(var::game_flags, game_flag::play_running);
            set_bit(var::system_flags, system_flag::mixer_take_pending);
            if (!call(sub_0608DF, 0x0625A2, 0x06259E)) return;
            // R9 is the only argument set for sub_060953 here and again at game_end.
            cpu.reg[9] = kRankingPageTop;
            if (!call(sub_060953, 0x0625AA, 0x0625A6)) return;
            if (!call(sub_060942, 0x0625B2, 0x0625AE)) return;
            if (!call(sub_0609AA, 0x0625BA, 0x0625B6)) return;
            if (!call(sub_088B2D, 0x0625C2, 0x0625BE)) return;
            // Stage 0 takes the other branch, with its own sound, palette, texts and continuation.
            if (orb_read8(var::stage) != 0) {
                sound_code(0x88);
                if (!call(sub_088F98, 0x0625CA, 0x0625C6)) return;
                orb_write8(var::stage, 0);
                orb_write8(var::area, 3);
                if (!call(sub_088BED, 0x0625D2, 0x0625CE)) return;
                cpu.reg[19] = rom::game_over_texts[0];
                if (!call(sub_088A20, 0x0625DA, 0x0625D6)) return;
                cpu.reg[19] = rom::game_over_texts[1];
                if (!call(sub_088A20, 0x0625E2, 0x0625DE)) return;
                // The ranking routine goes to every live slot, and the ranking state waits for all
                // of them to leave it.
                install_args(entry::sub_08A3D6 /* ranking */);
                if (!call(sub_063CC3, 0x0625EA, 0x0625E6)) return;
            } else {
                sound_code(0x86);
                if (!call(sub_088F98, 0x0625F2, 0x0625EE)) return;
                cpu.reg[19] = rom::scene_palette;
                if (!call(sub_0896A9, 0x0625FA, 0x0625F6)) return;
                cpu.reg[19] = rom::game_over_texts_stage0[0];
                if (!call(sub_088A20, 0x062602, 0x0625FE)) return;
                cpu.reg[19] = rom::game_over_texts_stage0[1];
                if (!call(sub_088A20, 0x06260A, 0x062606)) return;
                install_args(continuation::game_over_stage0);
                if (!call(sub_063CC3, 0x062612, 0x06260E)) return;
            }
            port_74(31);
            break;
        case flow_state::game_over_wait_in:
            if (fade_running()) break;
            orb_write16(var::flow_countdown, kGameOverFrames);
            next();
            break;
        // Runs once per frame until the check finds no ranking routine.
        case flow_state::ranking:
            {  // until no slot runs the ranking any more
                bool ranking = false;
                // The search stops at the first record still running sub_08A3D6. Records are read
                // whether alive or not.
                for (uint32_t n = 0; n < 4 && !ranking; ++n)
                    ranking = orb_read32(var::player_records + player_record::size * n +
                                         object_record::routine) == entry::sub_08A3D6 /* ranking */;
                if (!ranking) next();
                break;
            }
        case flow_state::game_end:  // end of game: the play time into the bookkeeping, the ranking screen
            if (!call(sub_0634A7, 0x06261A, 0x062616)) return;
            orb_write8(var::stage, 0);
            orb_write8(var::area, 0);
            // The next game starts at select_start, after a full clear of system_flags; this also
            // drops game_ended.
            orb_write16(var::game_mode, game_mode::ranking_screen);
            go(flow_state::select_start);
            orb_write32(var::system_flags, 0);
            // R10 and R11 hold the addresses of two time records: first power-on and game start,
            // then game start and the game time.
            cpu.reg[10] = var::power_on_time;
            cpu.reg[11] = var::game_start_time;
            if (!call(sub_08909C, 0x062622, 0x06261E)) return;
            cpu.reg[10] = var::game_start_time;
            cpu.reg[11] = var::game_time;
            if (!call(sub_089050, 0x06262A, 0x062626)) return;
            cpu.reg[2] = var::bookkeeping_data;
            if (!call(sub_0610F5, 0x062632, 0x06262E)) return;
            // The low 16 bits of R0 from sub_0610F5 are kept as the bookkeeping block.
            orb_write16(var::bookkeeping_block, static_cast<uint16_t>(cpu.reg[0]));
            // Three halfwords of game_time go to its mirror after sub_0610F5 has run.
            move_halfwords(var::game_time, var::game_time_mirror, 3);
            clear_bit(var::game_flags, game_flag::play_over);
            if (!call(sub_0608DF, 0x06263A, 0x062636)) return;
            cpu.reg[9] = kRankingPageTop;
            if (!call(sub_060953, 0x062642, 0x06263E)) return;
            if (!call(sub_060942, 0x06264A, 0x062646)) return;
            if (!call(sub_0609AA, 0x062652, 0x06264E)) return;
            if (!call(sub_088B2D, 0x06265A, 0x062656)) return;
            break;
        default: v60_unknown_jump(0x062252 + 3u * ingame_state(), 0x06224F);  // 3-byte branches, 59 states
        }
        // Only the cases that use continue come back around; every other case ends the frame here.
        break;
    }
    ret();
}

// Hands every slot in play (flags bit 0) a routine and a state; the others
// keep theirs. In: R19 = the routine, R9 low byte = the state.
void sub_063CC3() {
    ROUTINE_ENTRY(0x063CC3);
    // A fixed walk of four consecutive player records; other objects are never touched.
    for (uint32_t player = var::player_records; player < var::player_records + 4 * player_record::size;
         player += player_record::size) {
        // Records without the alive bit keep their routine and state.
        if (!test_bit(player + object_record::flags, object_flag::alive)) continue;
        orb_write32(player + object_record::routine, cpu.reg[19]);
        // Both writes happen together, so a live slot never has the new routine with the old
        // state. From install_args the state is 0.
        orb_write8(player + object_record::state, static_cast<uint8_t>(cpu.reg[9]));
    }
    ret();
}
