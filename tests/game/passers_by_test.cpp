/*
 * Tests for the five passer-by routines (types 49 to 53) and the children they create, run frame
 * by frame through the DressingTest fixture. SetUp writes the state tables and short scripts into
 * ROM. Each test then spawns a passer at a world position, advances frames with pass(), and checks
 * its state, position, partner, the live enemy count, effects and sounds. Children are reached
 * through the actor's 16-bit partner field. A departure is confirmed by the object leaving the
 * ring and appearing on the 128-byte free stack. The last test expects a state value outside a
 * routine's table to end the run with exit code 3.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actors/tables.h"
#include "game/continuations.h"
#include "game/engine/states.h"
#include "tests/game/dressing_fixture.h"
#include "tests/support/synthetic/scenery.h"

namespace {

using synthetic::plant_passer_state_tables;

// Adds passer-specific ROM data on top of DressingTest, plus small readers for state, partner and
// the free stack.
class PassersBy : public DressingTest {
protected:
    void SetUp() override {
        // The base set-up must run first, so the planting below lands on a fresh machine.
        DressingTest::SetUp();
        // The tables are written word by word through plant32, so they sit in ROM before any
        // routine dispatches on its state.
        plant_passer_state_tables([this](uint32_t at, uint32_t entry) { plant32(at, entry); });
        for (uint32_t script : {rom::type49_script, rom::type49_part_script, rom::type50_act_script,
                                rom::leave_script, rom::type51_animation, rom::type51_companion_script,
                                rom::type53_script, rom::gun_script, rom::gun_shot_script})
            plant_script(script, 4, true);
        plant_script(rom::type50_script, 1, true);  // 5 bytes: type 50's leaving script follows
        plant_script(rom::zoom_script, 5);          // type 52's strike: frames 0 to 4, then stop
        plant_script(rom::struck_script, 3);        // the struck object's
        plant8(rom::type49_part_data, 3);           // type 49's part: X offset 3 x 4 ...
        plant8(rom::type49_part_data + 1, 2);       // ... height offset (2 - 1) x 4
    }

    // A passer-by of the given routine at a world position, state 0.
    uint32_t passer(uint32_t routine, int16_t x, int16_t y) {
        // The object begins at state 0. The caller places it; spawn does not choose the position.
        const uint32_t a = spawn(routine, sub_088C67);
        // Negative positions wrap through the cast, so -800 is stored as 0xFCE0 and read back
        // through s16.
        orb_write16(a + object_record::world_x, static_cast<uint16_t>(x));
        orb_write16(a + object_record::world_y, static_cast<uint16_t>(y));
        return a;
    }
    static uint8_t state(uint32_t o) { return ram8(o + object_record::state); }
    // kHigh is OR'd in, so a zero partner field gives kHigh rather than 0. A test that needs to
    // see "no partner" reads the raw field instead.
    static uint32_t partner(uint32_t o) { return kHigh | ram16(o + object_record::partner); }
    // The count sits at var::free_stack_128 and the entries at offsets 2, 4, … up to twice the
    // count. A count of 0 always gives false.
    static bool freed_128(uint32_t o) {
        for (uint16_t i = 1; i <= ram16(var::free_stack_128); ++i)
            if ((kHigh | ram16(var::free_stack_128 + 2 * i)) == o) return true;
        return false;
    }
    void set_camera_x(int16_t x) {
        orb_write16(var::playfield_camera + camera_record::x, static_cast<uint16_t>(x));
    }
};

TEST_F(PassersBy, LiveEnemyCountRisesAtSetUpExceptForType51) {
    // Each case records how much one set-up frame raises the live count and which state the
    // routine enters.
    const struct {
        uint32_t routine;
        int rise;
        uint8_t state;  // the state after the set-up
    } cases[] = {{entry::sub_069A9E /* type 49 */, 1, walker_state::walk_in},
                 {entry::sub_069B78 /* type 50 */, 1, waiter_state::wait},
                 {entry::sub_069C3C /* type 51 */, 0, perched_state::standing},
                 {entry::sub_069CC1 /* type 52 */, 1, striker_state::wait},
                 {entry::sub_069DB0 /* type 53 */, 1, gun_carrier_state::slow_down}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.routine);
        // The count is reset to 5 for every case, so each rise is measured on its own.
        // init_objects then empties the ring for the next case.
        orb_write8(var::live_enemy_count, 5);
        const uint32_t a = passer(k.routine, 400, 400);
        pass();
        EXPECT_EQ(live_enemies(), 5 + k.rise);
        EXPECT_EQ(state(a), k.state);
        init_objects();
    }
}

TEST_F(PassersBy, Type53FliesInBobsWaitsAndLeavesWithItsGun) {
    plant16(rom::wave_table + 0x20, 0x2000);  // entry 16: the phase after the first step
    orb_write8(var::live_enemy_count, 0);
    const uint32_t a = passer(entry::sub_069DB0 /* type 53 */, 0, 400);
    pass();
    EXPECT_EQ(s16(a + object_record::height), 275);
    // Bit 5 is masked out, so the check holds whatever that bit is.
    EXPECT_EQ(ram16(a) & ~0x20, 0x8041);
    EXPECT_EQ(ram8(a + object_record::target_slot), 255);
    const uint32_t gun = partner(a);
    ASSERT_TRUE(on_ring(gun));
    EXPECT_EQ(ram32(gun + object_record::routine), entry::sub_07285D);
    EXPECT_EQ(s16(gun + object_record::world_x), 50);
    EXPECT_EQ(sounds(var::sound_ring_a), (std::vector<uint8_t>{0xE4, 0xE4}));  // the actor's, the gun's
    // This makes 49 frames in all, one short of the end of the slow-down.
    pass(48);
    EXPECT_EQ(state(a), gun_carrier_state::slow_down);
    EXPECT_TRUE(effects_.empty());
    pass();  // the 50th frame: speed 0 after 50 + 49 + ... + 1
    // The speed starts at 50 and drops by one each frame, so from 0 the actor travels 50 + 49 + …
    // + 1 = 1275.
    EXPECT_EQ(s16(a + object_record::world_x), 1275);
    EXPECT_EQ(state(a), gun_carrier_state::effect);
    EXPECT_FALSE(flag(a, object_flag::mirror_x));
    EXPECT_EQ(effects_, std::vector<uint8_t>{62});
    ASSERT_GE(sounds(var::sound_ring_a).size(), 1u);
    EXPECT_EQ(sounds(var::sound_ring_a).back(), 0xD8);
    pass(5);
    EXPECT_EQ(state(a), gun_carrier_state::effect);
    EXPECT_EQ(s16(a + object_record::world_x), 1275);
    // Five frames in the effect state left the position unchanged. Clearing the bit is what lets
    // the next pass move on to fly_off.
    clear_effect_bit(a);
    pass();
    EXPECT_EQ(state(a), gun_carrier_state::fly_off);
    EXPECT_TRUE(flag(a, object_flag::mirror_x));
    ASSERT_GE(sounds(var::sound_ring_a).size(), 1u);
    EXPECT_EQ(sounds(var::sound_ring_a).back(), 0xE4);
    orb_write16(a + object_record::world_x, 4000);  // off the screen
    pass();
    // The first frame off screen only drops the actor from the listing; the count stays at 1.
    EXPECT_EQ(live_enemies(), 1);
    pass();  // not listed last frame: it leaves
    EXPECT_EQ(live_enemies(), 0);
    EXPECT_FALSE(on_ring(gun));
    EXPECT_TRUE(freed_128(gun));
    EXPECT_FALSE(flag(a, object_flag::alive));
    // The routine has been swapped for removal but the object is still on the ring. The ring is
    // only left on the pass after this.
    EXPECT_EQ(ram32(a + object_record::routine), entry::sub_069EF8 /* removal */);
    ASSERT_GE(sounds(var::sound_ring_a).size(), 1u);
    EXPECT_EQ(sounds(var::sound_ring_a).back(), 0xFF);
    EXPECT_TRUE(on_ring(a));
    pass();
    EXPECT_FALSE(on_ring(a));
    EXPECT_TRUE(freed_128(a));
}

TEST_F(PassersBy, Type53GunFiresAtFrame3UnlessHeldAndFollows) {
    const uint32_t a = passer(entry::sub_069DB0 /* type 53 */, 0, 400);
    pass();
    const uint32_t gun = partner(a);
    // Gun frames: 0 at its first frame, then one a frame; frame 3 fires.
    pass(2);
    const auto before = ring().size();
    pass();
    EXPECT_EQ(ram8(gun + object_record::state), gun_state::fired);
    // The shot is appended to the end of the ring, so ring().back() is the new object.
    ASSERT_EQ(ring().size(), before + 1);
    const uint32_t shot = ring().back();
    // The carrier is mirrored, so the shot lands 320 to the left of the gun.
    EXPECT_EQ(s16(shot + object_record::world_x), s16(gun + object_record::world_x) - 320);  // mirrored
    EXPECT_EQ(s16(shot + object_record::world_y), 400 - 64);
    EXPECT_EQ(ram16(shot) & 0x8000, 0);
    pass();  // frame 0 again: ready
    EXPECT_EQ(ram8(gun + object_record::state), gun_state::ready);
    EXPECT_EQ(s16(gun + object_record::world_x), s16(a + object_record::world_x));
    EXPECT_EQ(s16(gun + object_record::height), s16(a + object_record::height));
    // Writing offset_index 1 holds the gun. Over six frames neither the frame index nor the state
    // moves.
    orb_write8(a + object_record::offset_index, 1);  // held: no shot, not animated
    const uint8_t frame_index = ram8(gun + object_record::frame_index);
    pass(6);
    EXPECT_EQ(ram8(gun + object_record::frame_index), frame_index);
    EXPECT_EQ(ram8(gun + object_record::state), gun_state::ready);
}

TEST_F(PassersBy, Type53GunWithoutBit0TurnsIntoAnExplosion) {
    const uint32_t a = passer(entry::sub_069DB0 /* type 53 */, 0, 400);
    pass();
    const uint32_t gun = partner(a);
    // Writing 0x40 replaces the whole flags word, so bit 0 is cleared.
    orb_write16(gun, 0x40);
    pass();
    EXPECT_EQ(calls(sub_07B615 /* short effect */), 1);
    EXPECT_EQ(ram8(gun + object_record::type), 7);
    // The owner is the gun's own low 16 bits, so the effect is credited to the gun itself.
    EXPECT_EQ(ram16(gun + object_record::owner), static_cast<uint16_t>(gun));
    EXPECT_EQ(ram16(gun) & 3, 1);
    EXPECT_EQ(ram32(gun + object_record::routine), entry::sub_07B615);
    EXPECT_EQ(effects_, std::vector<uint8_t>{49});
    ASSERT_GE(sounds(var::sound_ring_a).size(), 1u);
    EXPECT_EQ(sounds(var::sound_ring_a).back(), 0xFF);
}

TEST_F(PassersBy, Type50ActsByTimerOrCamera) {
    const struct {
        int16_t camera_x;
        int frames;
    } cases[] = {{4736, 1}, {4735, 900}, {-2000, 900}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.camera_x);
        effects_.clear();
        set_camera_x(k.camera_x);
        // Each actor is spawned 800 right of the camera, so its position relative to the camera is
        // the same in every case.
        const uint32_t a = passer(entry::sub_069B78 /* type 50 */, k.camera_x + 800, 400);
        // With frames 1 this runs no frames, so the single pass that follows must raise effect 59.
        pass(k.frames - 1);
        EXPECT_TRUE(effects_.empty());
        pass();
        EXPECT_EQ(effects_, std::vector<uint8_t>{59});
        EXPECT_EQ(state(a), waiter_state::effect);
        init_objects();
    }
}

TEST_F(PassersBy, Type50WalksOffAndLeavesUnlisted) {
    set_camera_x(4736);
    orb_write8(var::live_enemy_count, 1);
    const uint32_t a = passer(entry::sub_069B78 /* type 50 */, 4736 + 800, 400);
    // Camera X 4736 makes it act at once. Three frames leave it waiting in the effect state for
    // the bit to clear.
    pass(3);
    EXPECT_EQ(state(a), waiter_state::effect);
    clear_effect_bit(a);
    pass();
    EXPECT_EQ(state(a), waiter_state::walk_off);
    EXPECT_TRUE(flag(a, object_flag::mirror_x));
    const int16_t x = s16(a + object_record::world_x);
    pass();
    // Once mirrored it walks right at 14 a frame.
    EXPECT_EQ(s16(a + object_record::world_x), x + 14);
    orb_write16(a + object_record::world_x, 9000);
    // Two frames are needed: one to drop it from the listing, one to leave the ring.
    pass(2);
    EXPECT_FALSE(on_ring(a));
    EXPECT_EQ(live_enemies(), 1);  // +1 at set-up, -1 on leaving
}

TEST_F(PassersBy, Type49PartFollowsMirroredAndBlinks) {
    const uint32_t a = passer(entry::sub_069A9E /* type 49 */, 200, 400);
    pass();
    const uint32_t part = partner(a);
    ASSERT_TRUE(on_ring(part));
    // The part copies the first data byte (3) as velocity_x, and the second byte minus one (2 - 1
    // = 1) as rise_speed.
    EXPECT_EQ(ram8(part + object_record::velocity_x), 3);
    EXPECT_EQ(ram8(part + object_record::rise_speed), 1);
    // The actor is mirrored at set-up: the X offset is negated.
    EXPECT_EQ(s16(part + object_record::world_x), 216 - 12);
    // Both world Y 404 and height 4 are 400 and 0 raised by (2 - 1) x 4.
    EXPECT_EQ(s16(part + object_record::world_y), 404);
    EXPECT_EQ(s16(part + object_record::height), 4);
    std::vector<bool> hidden;
    for (int i = 0; i < 4; ++i) {
        hidden.push_back(flag(part, object_flag::hidden));
        pass();
    }
    // The part's hidden flag toggles every frame, starting hidden.
    EXPECT_EQ(hidden, (std::vector<bool>{true, false, true, false}));
    // With mirror_x cleared, the next pass puts the part 12 to the right of the actor.
    orb_write16(a, static_cast<uint16_t>(ram16(a) & ~(1u << object_flag::mirror_x)));
    pass();
    EXPECT_EQ(s16(part + object_record::world_x), s16(a + object_record::world_x) + 12);
    EXPECT_EQ(calls(sub_08251B /* player effect */), 1);
}

TEST_F(PassersBy, Type49StandsReleasesItsEffectThenLeavesWithItsPart) {
    orb_write8(var::live_enemy_count, 0);
    const uint32_t a = passer(entry::sub_069A9E /* type 49 */, 1000, 400);
    pass(9);
    EXPECT_EQ(state(a), walker_state::wait);  // X 1136 reached
    // Nine frames at 16 take X from 1000 to 1144, the first value past 1136.
    EXPECT_EQ(s16(a + object_record::world_x), 1144);
    pass(110);
    EXPECT_TRUE(effects_.empty());
    // 9 + 110 + 1 = 120 frames since the actor was spawned.
    pass();  // 120 frames from the set-up
    EXPECT_EQ(effects_, std::vector<uint8_t>{11});
    EXPECT_EQ(state(a), walker_state::effect);
    EXPECT_FALSE(flag(a, object_flag::mirror_x));
    pass(3);
    EXPECT_EQ(state(a), walker_state::effect);
    clear_effect_bit(a);
    pass();
    EXPECT_EQ(state(a), walker_state::walk_off);
    EXPECT_TRUE(flag(a, object_flag::mirror_x));
    const uint32_t part = partner(a);
    orb_write16(a + object_record::world_x, 8000);
    pass();
    EXPECT_TRUE(on_ring(part));
    // The part is placed later on the ring than the actor, so it is processed and freed in the
    // same pass that the actor leaves.
    pass();  // the actor leaves, and the part (later on the ring) in the same pass
    EXPECT_FALSE(on_ring(a));
    EXPECT_FALSE(on_ring(part));
    EXPECT_TRUE(freed_128(part));
    EXPECT_EQ(live_enemies(), 0);
}

TEST_F(PassersBy, Type49SpawnedFarLeftWaitsAFullTimerTurn) {
    const uint32_t a = passer(entry::sub_069A9E /* type 49 */, -800, 400);
    pass(120);
    // -800 + 16 x 120 = 1120 is still short of 1136, so the timer fires before the stopping point
    // is reached.
    EXPECT_EQ(s16(a + object_record::world_x), -800 + 16 * 120);
    EXPECT_EQ(state(a), walker_state::wait);  // state 1 plus one
    EXPECT_EQ(effects_, std::vector<uint8_t>{11});
    clear_effect_bit(a);
    pass();
    EXPECT_EQ(state(a), walker_state::wait);
    // The timer is left at 0xFFFF, and the 100 frames after show no second effect.
    EXPECT_EQ(ram16(a + object_record::enemy_timer), 0xFFFF);
    pass(100);
    EXPECT_EQ(state(a), walker_state::wait);
    EXPECT_EQ(effects_.size(), 1u);
}

TEST_F(PassersBy, Type52StrikesAtFrame3AndItsPartnerBlinksOut) {
    orb_write8(var::live_enemy_count, 0);
    const uint32_t a = passer(entry::sub_069CC1 /* type 52 */, 400, 400);
    pass();
    const uint32_t struck = partner(a);
    ASSERT_TRUE(on_ring(struck));
    EXPECT_EQ(s16(struck + object_record::world_x), 1872);
    EXPECT_EQ(s16(struck + object_record::world_y), 1184);
    // After these frames the strike animation is at frame 2 and nothing is on sound ring b yet.
    pass(120);
    EXPECT_EQ(state(a), striker_state::strike);
    EXPECT_EQ(ram8(a + object_record::frame_index), 2);
    EXPECT_TRUE(sounds(var::sound_ring_b).empty());
    pass();  // frame index 3
    EXPECT_EQ(state(a), striker_state::finish);
    // Frame 3 moves the striker to finish and queues 0xAE on ring b.
    EXPECT_EQ(sounds(var::sound_ring_b), std::vector<uint8_t>{0xAE});
    // The partner, later on the ring, takes the hit in the same pass.
    EXPECT_EQ(ram8(struck + object_record::state), partner_state::struck);
    EXPECT_FALSE(flag(struck, object_flag::hit));
    EXPECT_EQ(effects_, std::vector<uint8_t>{61});
    EXPECT_EQ(sounds(var::sound_ring_a), std::vector<uint8_t>{0xCD});
    // The loop is bounded so a partner stuck in the struck state fails the test instead of hanging
    // it.
    for (int frames = 0; ram8(struck + object_record::state) == partner_state::struck; ++frames) {
        ASSERT_LT(frames, 1000) << "the struck partner never left the struck state";
        pass();
    }
    // The first blinking frame is the one its animation stopped in.
    std::string blink = shown(struck) ? "#" : ".";
    int frames = 1;
    while (on_ring(struck)) {
        ASSERT_LT(frames, 1000) << "the struck partner never left the ring";
        pass();
        if (!on_ring(struck)) break;
        blink += shown(struck) ? "#" : ".";
        ++frames;
    }
    // The count includes the first blinking frame. The frame on which it leaves the ring is not
    // counted.
    EXPECT_EQ(frames, 63);
    EXPECT_EQ(blink.substr(0, 9), "#..##..##");
    EXPECT_TRUE(freed_128(struck));
}

TEST_F(PassersBy, Type52LeavesThroughTheRemovalRoutine) {
    orb_write8(var::live_enemy_count, 0);
    const uint32_t a = passer(entry::sub_069CC1 /* type 52 */, 400, 400);
    // 123 frames get past the 120-frame wait and the strike. The loop then waits, up to 1000
    // frames, for walk_off.
    pass(123);
    for (int frames = 0; state(a) != striker_state::walk_off; ++frames) {
        ASSERT_LT(frames, 1000) << "the striker never walked off";
        pass();
    }
    orb_write16(a + object_record::world_x, 8000);
    // The first frame off screen unlists it; the second frame installs removal and lowers the
    // count.
    pass(2);
    EXPECT_EQ(ram32(a + object_record::routine), entry::sub_069EF8 /* removal */);
    EXPECT_EQ(live_enemies(), 0);
    EXPECT_FALSE(flag(a, object_flag::alive));
    pass();
    EXPECT_FALSE(on_ring(a));
}

// At half size the doubled offsets put type 51 (and its companion) back on
// the screen position the area change started from.
TEST_F(PassersBy, Type51KeepsItsScreenPlaceThroughTheZoom) {
    const struct {
        int16_t world_x;
        int16_t screen_x;
    } cases[] = {{800, 200}, {480, 120}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.screen_x);
        const uint32_t a =
            passer(entry::sub_069C3C /* type 51 */, k.world_x, 104);  // height -96: screen Y 26 + 24
        pass();
        EXPECT_EQ(s16(a + object_record::screen_x), k.screen_x);
        EXPECT_EQ(s16(a + object_record::screen_y), 50);
        // Zoom 0x100 together with the area-change flag moves type 51 into the zoomed state on the
        // next pass.
        orb_write16(var::nbg0_zoom, 0x100);
        set_game_flag(game_flag::area_change, true);
        pass();
        EXPECT_EQ(state(a), perched_state::zoomed);
        // For screen X 200 the stored offset is 2 x (200 - 160) = 80. Doubled at half size, it
        // keeps the screen X unchanged.
        EXPECT_EQ(s16(a + passer_by::zoom_dx), 2 * (k.screen_x - 160));
        EXPECT_EQ(s16(a + object_record::screen_x), k.screen_x);
        EXPECT_EQ(s16(a + object_record::screen_y), 50);
        set_game_flag(game_flag::area_change, false);
        // Clearing the flag ends the zoom. This one pass removes both the actor and its companion.
        pass();
        EXPECT_FALSE(on_ring(a));
        EXPECT_EQ(ring().size(), 0u);  // the companion went too
        init_objects();
    }
}

TEST_F(PassersBy, Type51CompanionStandsAtItsFixedPlace) {
    const uint32_t a = passer(entry::sub_069C3C /* type 51 */, 800, 104);
    set_camera_x(6400);
    pass();
    ASSERT_EQ(ring().size(), 2u);
    // The companion is the second object on the ring, after the actor.
    const uint32_t companion = ring()[1];
    EXPECT_EQ(s16(companion + object_record::world_x), 7084);
    EXPECT_EQ(s16(companion + object_record::world_y), 588);
    EXPECT_EQ(s16(companion + object_record::height), -64);
    // Camera X 6400 divided by 4 is 1600, so the screen X is 7084 / 4 - 1600 = 171.
    EXPECT_EQ(s16(companion + object_record::screen_x), 7084 / 4 - 1600);
    EXPECT_TRUE(shown(companion));
    // Type 51 does not raise the live count, so it is still 0 here.
    EXPECT_EQ(live_enemies(), 0);
    (void)a;
}

TEST_F(PassersBy, EmptyPoolLeavesTheActorWithoutChildren) {
    const uint32_t a = passer(entry::sub_069DB0 /* type 53 */, 0, 400);
    // Each run of sub_088C67 takes one object from the pool. The loop stops when the free count
    // reaches 0, or fails after 1000 runs.
    for (int taken = 0; ram16(var::free_stack_128) != 0; ++taken) {
        ASSERT_LT(taken, 1000) << "the 128-byte pool never ran empty";
        ASSERT_TRUE(run(sub_088C67));
    }
    pass(3);
    // No child could be taken, so the partner field stays 0 and the actor is alone on the ring.
    EXPECT_EQ(ram16(a + object_record::partner), 0);
    EXPECT_EQ(ring().size(), 1u);
    orb_write16(a + object_record::world_x, 8000);
    // Forcing fly_off while off screen shows that the actor still reaches the removal routine
    // without a gun.
    orb_write8(a + object_record::state, gun_carrier_state::fly_off);
    pass(2);
    EXPECT_EQ(ram32(a + object_record::routine), entry::sub_069EF8 /* removal */);
}

using PassersByDeath = PassersBy;

TEST_F(PassersByDeath, StateValuesOutsideTheTablesEndTheRun) {
    const struct {
        uint32_t routine;
        uint8_t state;
        const char* message;
    } cases[] = {
        {entry::sub_069A9E /* type 49 */, 5, "Jump from 069AA6 to 000000 has no translated target"},
        {entry::sub_069B78 /* type 50 */, 4, "Jump from 069B84 to 000000 has no translated target"},
        {entry::sub_069C3C /* type 51 */, 3, "Jump from 069C48 to 000000 has no translated target"},
        {entry::sub_069CC1 /* type 52 */, 6, "Jump from 069CCA to 000000 has no translated target"},
        {entry::sub_069DB0 /* type 53 */, 4, "Jump from 069DBA to 000000 has no translated target"},
        {entry::sub_069F31, 2, "Jump from 069F3A to 000000 has no translated target"},
        {entry::sub_07285D, 2, "Jump from 07286E to 000000 has no translated target"},
        {entry::sub_07966D, 3, "Jump from 079676 to 079682 has no translated target"},
        {entry::sub_079718, 5, "Jump from 079721 to 079733 has no translated target"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        // The ring is emptied before each case, so every passer starts alone.
        init_objects();
        const uint32_t a = passer(k.routine, 0, 400);
        // The flags word is set to exactly 1, then the state is set to a value one past the cases
        // each table covers.
        orb_write16(a, 1);
        orb_write8(a + object_record::state, k.state);
        // EXPECT_EXIT runs the pass in a child process and expects exit code 3 with the given
        // message.
        EXPECT_EXIT(pass(), ::testing::ExitedWithCode(3), k.message);
    }
}

}  // namespace
