/*
 * Tests the character-select routines by planting ROM tables and RAM, running one routine or one
 * frame through the harness, then checking RAM, the object ring and the faked sound calls. The
 * fixture spawns a controller object. Its helpers add cursor objects owned by that controller,
 * open the selection with a countdown and a free-place mask, or run sub_088B00 once as a frame.
 * The mask in var::character_places_free keeps bit n set while place n is free, so 15 means places
 * 0 to 3 are all open. The tests cover the controller's set-up, cursor movement, taking a place,
 * time-out, markers, layout lookups and the palette preset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board/machine.h"
#include "game/engine/vars.h"
#include "game/flow/tables.h"
#include "game/flow/vars.h"
#include "game/operator/vars.h"
#include "game/routines.h"
#include "tests/support/game_harness.h"

namespace {

// Player records are 0x100 bytes apart, so slot 2 starts at var::player_records + 0x200; SetUp
// clears four of them.
uint32_t rec(uint32_t slot) { return var::player_records + 0x100 * slot; }
// Reads the free-place mask: taking place 0 from 15 leaves 0b1110.
uint8_t places_free() { return orb_read8(var::character_places_free); }

class CharacterSelect : public GameRoutineTest {
protected:
    // Plants the cursor, position and layout tables that the cursor, marker and lookup tests read,
    // then spawns the controller last so it comes before any cursor added by a test.
    void SetUp() override {
        GameRoutineTest::SetUp();
        init_objects();
        // The animation start only counts calls here; the marker test expects three.
        fake(sub_061F06 /* animation start */);
        // Each call to sound a appends R0's low byte, so a test can compare the whole sequence of
        // sounds.
        fake(sub_088F98 /* sound a */, [this] { sounds_.push_back(cpu.reg[0] & 0xFF); });
        // What the game's start-up leaves, planted: no game or system bits,
        // empty player records, no input sampled and empty display buckets.
        for (uint32_t i = 0; i < 1024; ++i) orb_write8(var::display_buckets + i, 0);
        orb_write16(var::display_count, 0);
        // Layout 0: a two-slot cabinet with the panels unshifted.
        orb_write8(var::backup_primary + backup_record::player_count, 0);
        orb_write8(var::panel_layout_shift, 0);
        orb_write32(var::game_flags, 0);
        orb_write32(var::system_flags, 0);
        for (uint32_t i = 0; i < 4 * 256; ++i) orb_write8(var::player_records + i, 0);
        for (uint32_t i = 0; i < 24; ++i) orb_write8(var::player_inputs + i, 0);
        for (uint32_t n = 0; n < 4; ++n) {
            plant16(rom::cursor_players + 2 * n,
                    static_cast<uint16_t>(0x2000 + 0x100 * n));  // cursor n: slot n
            orb_write8(rec(n) + 129, static_cast<uint8_t>(n));
            // Positions are indexed by place, 4 bytes each, x then y: place p sits at x = 40 +
            // 64p, so a cursor back on place 0 reads x 40.
            plant16(rom::cursor_positions + 4 * n, static_cast<uint16_t>(40 + 64 * n));
            plant16(rom::cursor_positions + 4 * n + 2, 150);
        }
        // Layout 0: places 0-4 show characters 3, 2, 1, 0, 0; layout 3: 0, 1, 2, 3.
        const uint8_t layout0[5] = {3, 2, 1, 0, 0}, layout3[5] = {0, 1, 2, 3, 0};
        for (uint32_t p = 0; p < 5; ++p) {
            // Layouts are 5 bytes apart in place_characters, so layout 3 starts at +15; the lookup
            // test uses +6 for layout 1 and +21 for layout 4.
            plant8(rom::place_characters + p, layout0[p]);
            plant8(rom::place_characters + 15 + p, layout3[p]);
        }
        // One take sound per character, 0xC0 + c, so a take of character 3 queues 0xC3.
        for (uint32_t c = 0; c < 4; ++c) plant8(rom::taken_sounds + c, static_cast<uint8_t>(0xC0 + c));
        controller_ = spawn(entry::sub_062B7D, sub_088C57);
    }

    // A cursor of this type on the ring, owned by the controller, running.
    uint32_t cursor(uint8_t type, uint8_t place, uint8_t state = 1) {
        const uint32_t c = spawn(entry::sub_062C06 /* cursor */, sub_088C67);
        orb_write8(c + 3, type);
        orb_write16(c + 12, static_cast<uint16_t>(controller_));
        orb_write8(c + 2, state);
        orb_write8(c + 76, place);
        orb_write16(c + 54, 0xFFFF);
        return c;
    }
    // Leaves the controller as its own set-up does (word 1, state 1, countdown 1200), with this
    // mask; the default of 15 leaves all four places free.
    void open_selection(uint8_t free = 15) {
        orb_write16(var::flow_countdown, 1200);
        orb_write16(controller_, 1);
        orb_write8(controller_ + 2, 1);
        orb_write8(var::character_places_free, free);
    }
    // ASSERT_TRUE inside a void helper ends only the helper, not the test that called it.
    void frame() { ASSERT_TRUE(run(sub_088B00)); }

    uint32_t controller_ = 0;
    std::vector<uint32_t> sounds_;
};

TEST_F(CharacterSelect, ControllerOpensThePlacesAndCreatesTheListedObjects) {
    // The count byte is 2, so the controller creates exactly these two objects, each placed after
    // it on the ring in table order.
    plant8(rom::select_objects, 2);  // the count, then 5 bytes an object: its routine, its type
    plant32(rom::select_objects + 1, kTestEntry[0]);
    plant8(rom::select_objects + 5, 4);
    plant32(rom::select_objects + 6, kTestEntry[1]);
    plant8(rom::select_objects + 10, 1);
    fake(kTestEntry[0]);
    fake(kTestEntry[1]);
    // Starting from 0 shows that set-up writes 15 outright.
    orb_write8(var::character_places_free, 0);
    cpu.reg[20] = controller_;
    ASSERT_TRUE(run(sub_062B7D));
    EXPECT_EQ(places_free(), 15);
    EXPECT_EQ(ram16(controller_), 1);
    EXPECT_EQ(ram8(controller_ + 2), 1);
    const std::vector<uint32_t> objects = ring();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(ram32(objects[1] + 4), kTestEntry[0]);
    EXPECT_EQ(ram8(objects[1] + 3), 4);
    EXPECT_EQ(ram32(objects[2] + 4), kTestEntry[1]);
    EXPECT_EQ(ram8(objects[2] + 3), 1);
    // Each created object holds the controller's low 16 bits at +12.
    EXPECT_EQ(ram16(objects[2] + 12), static_cast<uint16_t>(controller_));
}

// An empty pool ends the set-up: nothing links the last object twice.
TEST_F(CharacterSelect, ControllerStopsCreatingAtAnEmptyPool) {
    plant8(rom::select_objects, 3);
    for (uint32_t i = 0; i < 3; ++i) plant32(rom::select_objects + 1 + 5 * i, kTestEntry[i]);
    // Only one object is left in the pool, so just the first of three listed routines is created
    // and the active count is the controller plus that one.
    orb_write16(var::free_stack_128, 1);
    cpu.reg[20] = controller_;
    ASSERT_TRUE(run(sub_062B7D));
    const std::vector<uint32_t> objects = ring();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(ram32(objects[1] + 4), kTestEntry[0]);
    EXPECT_EQ(ram16(var::active_count), 2);
}

TEST_F(CharacterSelect, OnePlayerChoosesAndTheCountdownEndsTwoFramesLater) {
    plant8(rom::select_objects, 1);
    plant32(rom::select_objects + 1, entry::sub_062C06 /* cursor */);
    plant8(rom::select_objects + 5, 0);
    orb_write16(rec(0), 1);
    orb_write16(var::flow_countdown, 1200);  // as the flow enters the screen
    frame();                                 // set-up; the cursor starts in the same pass
    const std::vector<uint32_t> objects = ring();
    ASSERT_EQ(objects.size(), 2u);
    const uint32_t c = objects[1];
    EXPECT_EQ(ram8(c + 2), 1);
    // One cursor and the controller's +72 reads 1; the two-cursor test plants 2 there.
    EXPECT_EQ(ram8(controller_ + 72), 1);
    orb_write16(var::flow_countdown, 1199);
    frame();
    // The shown seconds are the flow countdown over 60, truncated: 1199 / 60 gives 19, and 1200
    // gives 20.
    EXPECT_EQ(ram16(var::select_countdown_cell), 0x0631);
    EXPECT_EQ(ram16(var::select_countdown_cell + 2), 0x0639) << "19 seconds";
    orb_write16(var::flow_countdown, 1200);
    frame();
    EXPECT_EQ(ram16(var::select_countdown_cell), 0x0632);
    EXPECT_EQ(ram16(var::select_countdown_cell + 2), 0x0630) << "20 seconds";
    // Bit 0x10 in player 0's byte at +16 takes the place; it is cleared after one frame, so the
    // take happens once.
    orb_write8(var::player_inputs + 16, 0x10);
    frame();  // taken
    orb_write8(var::player_inputs + 16, 0);
    EXPECT_EQ(ram8(c + 2), 2);
    // Place 0 of layout 0 holds character 3, so the mask loses bit 0 and sound 0xC3 is queued.
    EXPECT_EQ(ram8(rec(0) + 149), 3) << "place 0 shows character 3";
    EXPECT_EQ(places_free(), 0b1110);
    EXPECT_EQ(sounds_, (std::vector<uint32_t>{0xC3}));
    // Ending is staged: the cursor moves from state 2 to state 3 one frame, and the controller
    // zeroes the countdown and goes to state 2 on the next.
    frame();  // the cursor counts itself out
    EXPECT_EQ(ram8(c + 2), 3);
    EXPECT_NE(ram16(var::flow_countdown), 0);
    frame();  // the controller sees it
    EXPECT_EQ(ram16(var::flow_countdown), 0);
    EXPECT_EQ(ram16(controller_), 0);
    EXPECT_EQ(ram8(controller_ + 2), 2);
}

TEST_F(CharacterSelect, HeldRightMovesAtOnceThenEvery32FramesSkippingTakenPlaces) {
    orb_write16(rec(0), 1);
    open_selection(0b1011);  // place 2 taken
    const uint32_t c = cursor(0, 0);
    // Right (0x04) stays held for all 70 runs.
    orb_write8(var::player_inputs + 8, 0x04);
    std::vector<int> moves;
    uint8_t last = 0;
    for (int frame = 1; frame <= 70; ++frame) {
        cpu.reg[20] = c;
        ASSERT_TRUE(run(sub_062C06));
        if (ram8(c + 76) != last) moves.push_back(frame), last = ram8(c + 76);
    }
    // Moves come at frames 1, 33 and 65, 32 frames apart. With place 2 taken the path is 0, 1, 3,
    // then it wraps past the last place back to 0.
    EXPECT_EQ(moves, (std::vector<int>{1, 33, 65}));
    EXPECT_EQ(last, 0) << "0, 1, 3, then round to 0";
    EXPECT_EQ(static_cast<int16_t>(ram16(c + 16)), 40);
}

TEST_F(CharacterSelect, HeldLeftStepsDownToAFreePlace) {
    orb_write16(rec(0), 1);
    // Mask 0b0101 leaves places 0 and 2 free, so a left step from 2 passes the taken place 1 and
    // lands on 0.
    open_selection(0b0101);
    const uint32_t c = cursor(0, 2);
    orb_write8(var::player_inputs + 8, 0x08);
    cpu.reg[20] = c;
    ASSERT_TRUE(run(sub_062C06));
    EXPECT_EQ(ram8(c + 76), 0);
}

// With no place free the searches look one turn and give back the place they
// started from (the guest looked on for ever): the right step starts one
// place on, the left step stays.
TEST_F(CharacterSelect, NoFreePlaceEndsTheSearchesAfterOneTurn) {
    orb_write16(rec(0), 1);
    open_selection(0);
    const uint32_t c = cursor(0, 2);
    const struct { uint8_t held, place; } steps[] = {{0x04, 3}, {0x08, 3}};
    for (const auto& step : steps) {
        orb_write8(var::player_inputs + 8, step.held);
        // Restoring +54 makes each step a fresh press rather than a held repeat.
        orb_write16(c + 54, 0xFFFF);
        cpu.reg[20] = c;
        ASSERT_TRUE(run(sub_062C06));
        EXPECT_EQ(ram8(c + 76), step.place) << int(step.held);
    }
    // Run alone with R9 = 1 and no place free, sub_062E4F leaves R9 at 1.
    cpu.reg[9] = 1;
    ASSERT_TRUE(run(sub_062E4F));
    EXPECT_EQ(r(9), 1u);
}

TEST_F(CharacterSelect, TimeOutTakesThePlaceUnderTheCursorOrTheNextUpward) {
    orb_write16(rec(0), 1);
    orb_write16(rec(1), 1);
    open_selection(0b1101);  // place 1 taken
    const uint32_t a = cursor(0, 1), b = cursor(1, 3);
    // A controller word of 0 makes each cursor take a place on its next run without a press.
    orb_write16(controller_, 0);  // closed
    cpu.reg[20] = a;
    ASSERT_TRUE(run(sub_062C06));
    cpu.reg[20] = b;
    ASSERT_TRUE(run(sub_062C06));
    // Cursor a sat on the taken place 1 and takes 2, the next free place upward; b keeps its free
    // place 3. That clears bits 2 and 3 from 0b1101 and leaves 0b0001, and layout 0 gives
    // characters 1 and 0.
    EXPECT_EQ(ram8(a + 76), 2);
    EXPECT_EQ(ram8(b + 76), 3);
    EXPECT_EQ(ram8(a + 2), 2);
    EXPECT_EQ(ram8(b + 2), 2);
    EXPECT_EQ(places_free(), 0b0001);
    EXPECT_EQ(ram8(rec(0) + 149), 1);
    EXPECT_EQ(ram8(rec(1) + 149), 0);
}

TEST_F(CharacterSelect, OfTwoCursorsOnOnePlaceTheFirstToPressTakesIt) {
    orb_write16(rec(0), 1);
    orb_write16(rec(1), 1);
    open_selection();
    orb_write8(controller_ + 72, 2);
    // The cursor spawned first runs first in a frame, so b acts before a in each pass.
    const uint32_t b = cursor(1, 1), a = cursor(0, 1);  // b runs first
    orb_write8(var::player_inputs + 16 + 0, 0x20);
    frame();
    orb_write8(var::player_inputs + 16 + 0, 0);
    EXPECT_EQ(ram8(a + 2), 2);
    // b keeps place 1 for the frame in which a takes it; it steps to 2 one frame later and stays
    // in state 1, still choosing.
    EXPECT_EQ(ram8(b + 76), 1) << "not yet";
    frame();
    EXPECT_EQ(ram8(b + 76), 2);
    EXPECT_EQ(ram8(b + 2), 1);
}

TEST_F(CharacterSelect, MarkersChangeColourOnceTheirPlaceIsTaken) {
    open_selection(0b1101);
    for (uint32_t i = 0; i < 5; ++i) {
        // Marker positions are 4 bytes per marker index, so the marker of type 1 is given x 10.
        plant16(rom::marker_positions + 4 * i, static_cast<uint16_t>(10 * i));
        plant16(rom::marker_positions + 4 * i + 2, 99);
    }
    const uint32_t taken = spawn(entry::sub_062CCF /* marker */, sub_088C67),
                   open = spawn(entry::sub_062CCF /* marker */, sub_088C67),
                   fifth = spawn(entry::sub_062CCF /* marker */, sub_088C67);
    orb_write8(taken + 3, 1);
    orb_write8(open + 3, 0);
    orb_write8(fifth + 3, 4);
    for (uint32_t m : {taken, open, fifth}) orb_write16(m + 110, 0x0100);
    for (int i = 0; i < 3; ++i) {
        for (uint32_t m : {taken, open, fifth}) {
            cpu.reg[20] = m;
            ASSERT_TRUE(run(sub_062CCF));
        }
    }
    // The marker for taken place 1 adds 160 to +110 only once over three runs and goes to state 2.
    // The open place 0 keeps its colour and state 1. Type 4, past the four mask bits, goes to
    // state 2 with no colour change.
    EXPECT_EQ(ram16(taken + 110), 0x0100 + 160) << "once";
    EXPECT_EQ(ram8(taken + 2), 2);
    EXPECT_EQ(ram16(open + 110), 0x0100);
    EXPECT_EQ(ram8(open + 2), 1);
    EXPECT_EQ(ram8(fifth + 2), 2);
    EXPECT_EQ(ram16(fifth + 110), 0x0100);
    EXPECT_EQ(ram16(taken + 16), 10);
    EXPECT_EQ(calls(sub_061F06 /* animation start */), 3);
}

TEST_F(CharacterSelect, LookupsFollowTheLayout) {
    for (uint32_t c = 0; c < 4; ++c) {
        // character_places maps character to place, 4 bytes per layout: layout 0 sends c to 3 - c
        // and layout 4, at +16, sends c to c.
        plant8(rom::character_places + c, static_cast<uint8_t>(3 - c));
        plant8(rom::character_places + 4 * 4 + c, static_cast<uint8_t>(c));
    }
    const uint32_t c = cursor(0, 1);
    const struct {
        uint8_t players, shift;
        uint32_t character, place_of_2;
    } cases[] = {{0, 0, 2, 1}, {0, 1, 1, 0}, {1, 5, 1, 2}};
    plant8(rom::place_characters + 5 + 1, 1);   // layout 1, place 1
    plant8(rom::place_characters + 20 + 1, 1);  // layout 4, place 1
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.players) * 10 + k.shift);
        orb_write8(var::backup_primary + backup_record::player_count, k.players);
        orb_write8(var::panel_layout_shift, k.shift);
        cpu.reg[20] = c;
        // sub_062E62 takes the cursor in R20 and returns in R0 the character shown at its place.
        ASSERT_TRUE(run(sub_062E62));
        EXPECT_EQ(r(0), k.character);
        orb_write8(rec(0) + 149, 2);
        cpu.reg[20] = rec(0);
        // sub_062E7E takes a player record in R20 and returns in R0 the place of the character at
        // its +149.
        ASSERT_TRUE(run(sub_062E7E));
        EXPECT_EQ(r(0), k.place_of_2);
    }
}

TEST_F(CharacterSelect, ChosenCursorsStayListedAndStateFiveEndsTheRun) {
    const uint32_t c = cursor(0, 1, 4);
    orb_write16(c + 18, 100);
    cpu.reg[20] = c;
    ASSERT_TRUE(run(sub_062C06));
    // A cursor in state 4 runs as one in state 3 and sets bit 0x20 in its first word.
    EXPECT_TRUE(ram16(c) & 0x20) << "state 4 as state 3: listed";
    orb_write8(c + 2, 5);
    // State 5 has no handler, and the run exits with code 3.
    EXPECT_EXIT(sub_062C06(), testing::ExitedWithCode(3),
                "^Jump from 062C1D to 062C2F has no translated target");
}

TEST_F(CharacterSelect, PalettePresetQueuesTheScreensBlock) {
    // The fake checks that R19 points at the menu palette block when sub_0896A9 is called.
    fake(sub_0896A9, [] { EXPECT_EQ(cpu.reg[19], rom::menu_palette); });
    ASSERT_TRUE(run(sub_062B70));
    EXPECT_EQ(calls(sub_0896A9), 1);
}

}  // namespace
