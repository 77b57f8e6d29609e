/*
 * Exercises the routines that place and draw playfield dressing objects: zoom-scaled placement,
 * the blinking camera indicator, the stage event that raises and wipes a background layer, and
 * decorations that move between a layer and the playfield. Each fixture builds on DressingTest. It
 * writes object fields and shared variables with the orb_write and plant helpers, then drives one
 * routine through run() or a whole frame through pass(). It reads back fields, display buckets,
 * sounds and free-pool counts. Frames must be passed in order, because every object's state
 * advances by one step per pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actors/tables.h"
#include "game/engine/states.h"
#include "tests/game/dressing_fixture.h"

namespace {

// ---- zoomed placement ----

class ZoomedPlacement : public DressingTest {
protected:
    // Stores the point as the object's screen position and runs sub_0797C0 with the object in R20,
    // which records the offsets that later tests read. The object is returned so that callers can
    // check or rewrite its fields.
    uint32_t object_at(int16_t x, int16_t y) {
        const uint32_t o = actor(1);
        orb_write16(o + object_record::screen_x, static_cast<uint16_t>(x));
        orb_write16(o + object_record::screen_y, static_cast<uint16_t>(y));
        cpu.reg[20] = o;
        EXPECT_TRUE(run(sub_0797C0));
        return o;
    }
};

// The offsets are measured from the point (160, 112). For (200, 50) that gives 200 − 160 = 40 and
// 50 − 112 = −62.
TEST_F(ZoomedPlacement, OffsetsFromTheScreenCentre) {
    const uint32_t o = object_at(200, 50);
    EXPECT_EQ(s16(o + passer_by::zoom_dx), 40);
    EXPECT_EQ(s16(o + passer_by::zoom_dy), -62);
}

// The points include the centre (160, 112) and coordinates beyond the screen on each side. This
// checks that the offset round trip holds outside the visible area too.
TEST_F(ZoomedPlacement, FullSizeGivesTheStartPositionAndHalfSizeTheDoubledOne) {
    const struct { int16_t x, y; } points[] = {{200, 50}, {120, 50}, {-63, 223}, {383, -20}, {160, 112}};
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const uint32_t o = object_at(p.x, p.y);
        // Zeroing the position makes sure that sub_079828 rebuilds it from the stored offsets
        // rather than leaving the old values in place.
        orb_write16(o + object_record::screen_x, 0);
        orb_write16(o + object_record::screen_y, 0);
        orb_write16(var::nbg0_zoom, 0x200);
        ASSERT_TRUE(run(sub_079828));
        EXPECT_EQ(s16(o + object_record::screen_x), p.x);
        EXPECT_EQ(s16(o + object_record::screen_y), p.y);
        // At zoom 0x100, doubled offsets must land on the same point as the original offsets at
        // 0x200. That only holds if the offset is scaled by zoom / 0x200 before it is added to the
        // centre.
        for (uint32_t f : {passer_by::zoom_dx, passer_by::zoom_dy})
            orb_write16(o + f, static_cast<uint16_t>(2 * s16(o + f)));
        orb_write16(var::nbg0_zoom, 0x100);
        ASSERT_TRUE(run(sub_079828));
        EXPECT_EQ(s16(o + object_record::screen_x), p.x);
        EXPECT_EQ(s16(o + object_record::screen_y), p.y);
    }
}

// sub_0797DB rescales the first part's drawn height and width from its source size and the zoom.
// It also lists the object in the display bucket chosen by its height.
TEST_F(ZoomedPlacement, ScalesTheFirstPartAndListsByHeight) {
    const struct {
        uint16_t zoom;
        uint8_t width, height;
        uint16_t drawn_height, drawn_width;  // low 10 bits
    } cases[] = {
        {0x200, 32, 48, 48, 128},  // full size: height as is, width x 4
        {0x100, 32, 48, 24, 64},
        {0x180, 33, 47, 35, 99},               // (47 x 384 + 256) >> 9 = 35, (33 x 384 + 64) >> 7 = 99
        {0x3FF, 255, 255, 510, 2038 & 0x3FF},  // wider than 10 bits: cut
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.zoom);
        const uint32_t o = object_at(100, 100);
        orb_write16(o + object_record::height, 40);
        orb_write8(o + passer_by::part_source_width, k.width);
        orb_write8(o + passer_by::part_source_height, k.height);
        // The low 10 bits start all set, so the expected values prove that the bits were replaced
        // rather than ORed in.
        orb_write16(o + passer_by::part_height, 0xFC00 | 0x3FF);
        orb_write16(o + passer_by::part_width, 0xA800 | 0x155);
        orb_write16(var::nbg0_zoom, k.zoom);
        // All 512 bucket words are cleared so that bucket(40) can only hold this object.
        for (uint32_t a = var::display_buckets; a < var::display_buckets + 1024; a += 2) orb_write16(a, 0);
        cpu.reg[20] = o;
        ASSERT_TRUE(run(sub_0797DB));
        EXPECT_EQ(ram16(o + passer_by::part_height), 0xFC00 | k.drawn_height);
        EXPECT_EQ(ram16(o + passer_by::part_width), 0xA800 | k.drawn_width);
        EXPECT_EQ(bucket(40), static_cast<uint16_t>(o));
    }
}

// ---- camera indicator ----

class CameraIndicator : public DressingTest {
protected:
    void SetUp() override {
        DressingTest::SetUp();
        // camera_script_hold 0 selects hold_icons[0] = 0, which means no icon. Hold value 1
        // selects icon 2, whose script pointer is planted at icon_scripts + 8.
        plant8(rom::hold_icons + 0, 0);  // no icon
        plant8(rom::hold_icons + 1, 2);
        plant32(rom::icon_scripts + 8, 0x0A0000);
        plant_script(0x0A0000, 1, true);
        orb_write8(var::camera_script_hold, 1);
        // The indicator is spawned through sub_088C67, and its address is kept so that blink() can
        // recognise it in the bucket.
        indicator_ = spawn(entry::sub_079924 /* indicator */, sub_088C67);
    }
    // Frames shown (#) and hidden (.) over n passes.
    std::string blink(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            pass();
            // A frame counts as shown only when bucket 351 holds the indicator's low 16 bits.
            s += bucket(351) == static_cast<uint16_t>(indicator_) ? '#' : '.';
        }
        return s;
    }
    uint32_t indicator_ = 0;
};

// Over 64 frames the pattern is 16 shown, then 16 hidden, repeated twice. The indicator stays at
// (272, 56) in pointer animation mode the whole time.
TEST_F(CameraIndicator, BlinksSixteenOnSixteenOffAtItsPlace) {
    EXPECT_EQ(blink(64),
              std::string(16, '#') + std::string(16, '.') + std::string(16, '#') + std::string(16, '.'));
    EXPECT_EQ(s16(indicator_ + object_record::screen_x), 272);
    EXPECT_EQ(s16(indicator_ + object_record::screen_y), 56);
    EXPECT_EQ(ram8(indicator_ + object_record::anim_mode), anim_mode::pointer);
}

// While the area-change flag is set, the indicator never leaves its setup state and never gets
// listed.
TEST_F(CameraIndicator, NothingDuringAnAreaChange) {
    set_game_flag(game_flag::area_change, true);
    EXPECT_EQ(blink(3), "...");
    EXPECT_EQ(ram8(indicator_ + object_record::state), indicator_state::setup);
}

// Removing the hold drops the indicator to no_icon, and it stays hidden. When the hold returns,
// the first pass moves it to shown. That pass takes one object from the 64-byte pool, and the
// sound is queued at once. The loop then records which later frames add a sound. Only frame 31
// does, and after it the pool is back to its earlier count and one entry remains on the ring.
TEST_F(CameraIndicator, HiddenWithoutAnIconAndSoundedTwiceWhenItReturns) {
    blink(3);
    orb_write8(var::camera_script_hold, 0);
    EXPECT_EQ(blink(5), ".....");
    EXPECT_EQ(ram8(indicator_ + object_record::state), indicator_state::no_icon);
    const uint16_t free = free_64();
    orb_write8(var::camera_script_hold, 1);
    pass();  // the icon is back: state 1, the sound object made and run
    EXPECT_EQ(ram8(indicator_ + object_record::state), indicator_state::shown);
    EXPECT_EQ(free_64(), free - 1);
    EXPECT_EQ(sounds(var::sound_ring_a), std::vector<uint8_t>{0xAC});
    std::vector<int> sounded;
    for (int frame = 1; frame <= 40; ++frame) {
        const auto before = sounds(var::sound_ring_a).size();
        pass();
        if (sounds(var::sound_ring_a).size() > before) sounded.push_back(frame);
    }
    EXPECT_EQ(sounded, std::vector<int>{31});
    EXPECT_EQ(sounds(var::sound_ring_a), (std::vector<uint8_t>{0xAC, 0xAC}));
    EXPECT_EQ(free_64(), free);
    EXPECT_EQ(ring().size(), 1u);
    // Only the first character is checked: the returned indicator must be drawn on the very next
    // frame.
    EXPECT_EQ(blink(16).substr(0, 1), "#");
}

// With no 64-byte object free the icon comes back without its sound and no
// other object is written.
TEST_F(CameraIndicator, AnEmptyPoolGivesNoSoundObject) {
    blink(3);
    orb_write8(var::camera_script_hold, 0);
    pass();
    // Objects are taken with sub_088C77 until the 64-byte pool reports none free. The cap of 1000
    // stops the loop if the count never reaches zero.
    for (int taken = 0; free_64() != 0; ++taken) {
        ASSERT_LT(taken, 1000) << "the 64-byte pool never ran empty";
        ASSERT_TRUE(run(sub_088C77));
    }
    std::vector<uint8_t> before;
    // The snapshot runs from the object area through 200 entries of the 64-byte block, so any
    // stray write into another object will show up.
    for (uint32_t a = var::object_area; a < var::objects_64 + 200 * 64; ++a) before.push_back(ram8(a));
    orb_write8(var::camera_script_hold, 1);
    // R21 is left pointing at a real 64-byte object. If the routine used R21 after a failed
    // allocation, that object's bytes would change and fail the comparison below.
    cpu.reg[21] = var::objects_64;  // a stale object in R21
    pass();
    EXPECT_EQ(ram8(indicator_ + object_record::state), indicator_state::shown);
    EXPECT_EQ(ram8(indicator_ + object_record::enemy_timer), 0);
    for (uint32_t a = var::object_area; a < var::objects_64 + 200 * 64; ++a) {
        // The indicator's own 128 bytes are skipped because its state and timer are meant to
        // change.
        if (a >= indicator_ && a < indicator_ + 128) continue;
        ASSERT_EQ(ram8(a), before[a - var::object_area]) << std::hex << a;
    }
    EXPECT_TRUE(sounds(var::sound_ring_a).empty());
}

TEST_F(CameraIndicator, StatesOutsideTheTableEndTheRun) {
    // State 4 is past the last handled state. The death test expects the process to exit with code
    // 3, with a message naming the jump's source and target addresses.
    orb_write8(indicator_ + object_record::state, 4);
    EXPECT_EXIT(pass(), ::testing::ExitedWithCode(3), "Jump from 07992E to 07993D has no translated target");
}

// ---- stage events ----

class StageEvents : public DressingTest {
protected:
    void SetUp() override {
        DressingTest::SetUp();
        // The controller is made an actor and published in area_controller. The event routine
        // reads the controller's state from there.
        controller_ = actor(1, sub_088C77);
        orb_write32(var::area_controller, controller_);
        ASSERT_TRUE(run(sub_088C67));
        // sub_088C67 leaves the new object's address in R21. That object becomes the event under
        // test.
        event_ = r(21);
        // A marker value lets the tests see exactly when the event rewrites the NBG3 priority
        // register.
        orb_write16(var::mixer_shadow + mixer_reg::nbg3_priority, 0x1235);
        zero(var::layer_camera, 64);  // the layer's camera at the origin until an event moves it
    }
    void controller_state(uint8_t s) { orb_write8(controller_ + object_record::state, s); }
    void camera_at(int16_t x, int16_t y) {
        orb_write16(var::playfield_camera + camera_record::x, static_cast<uint16_t>(x));
        orb_write16(var::playfield_camera + camera_record::y, static_cast<uint16_t>(y));
    }
    // The controller's call of one frame.
    void frame() {
        // The event object goes in R20 before sub_0810CE runs, matching how its controller calls
        // it.
        cpu.reg[20] = event_;
        ASSERT_TRUE(run(sub_0810CE));
    }
    uint8_t state() const { return ram8(event_ + object_record::state); }
    static int16_t layer_x() { return s16(var::layer_camera + camera_record::x); }
    static int16_t layer_y() { return s16(var::layer_camera + camera_record::y); }
    static uint16_t wipe_position() { return ram16(var::video_shadow + video_reg::wipe_position); }
    static uint16_t wipe_extent() { return ram16(var::video_shadow + video_reg::wipe_extent); }
    static bool system_flag_set(unsigned bit) { return ram32(var::system_flags) >> bit & 1; }
    static void clear_system_flags() { orb_write32(var::system_flags, 0); }

    uint32_t controller_ = 0, event_ = 0;
};

// Until the controller reaches the layered state, the event stays in setup and leaves the priority
// untouched. It does so even with the camera at 2000, which is inside the active range. On the
// layered frame it moves to wait_camera, and the low four bits of the priority become 8 (0x1235 →
// 0x1238).
TEST_F(StageEvents, WaitsForTheControllersState3) {
    camera_at(2000, 100);
    for (uint8_t s :
         {camera_state::setup, camera_state::leave_start, camera_state::layers_in, camera_state::last_gate}) {
        controller_state(s);
        frame();
        EXPECT_EQ(state(), event_state::setup);
    }
    EXPECT_EQ(ram16(var::mixer_shadow + mixer_reg::nbg3_priority), 0x1235);
    controller_state(camera_state::layered);
    frame();
    EXPECT_EQ(state(), event_state::wait_camera);
    EXPECT_EQ(ram16(var::mixer_shadow + mixer_reg::nbg3_priority), 0x1238);
}

// At camera X 1023 nothing happens. From 1024 through 2687, every frame rewrites the priority
// (0x7773 → 0x7778) and sets the mixer upload flag. It also pins the layer camera at (X − 384, Y +
// 768), for example (1116, 968) for X = 1500.
TEST_F(StageEvents, RaisesTheLayerAndPinsItsCameraEveryFrame) {
    controller_state(camera_state::layered);
    camera_at(1023, 100);
    frame();
    EXPECT_EQ(state(), event_state::wait_camera);
    EXPECT_FALSE(system_flag_set(system_flag::mixer_upload));
    EXPECT_EQ(layer_x(), 0);
    for (int16_t x : {1024, 1500, 2687}) {
        SCOPED_TRACE(x);
        // The flags and the priority are reset each time, so every frame has to set them again on
        // its own.
        clear_system_flags();
        orb_write16(var::mixer_shadow + mixer_reg::nbg3_priority, 0x7773);
        camera_at(x, 200);
        frame();
        EXPECT_EQ(state(), event_state::wait_camera);
        EXPECT_EQ(ram16(var::mixer_shadow + mixer_reg::nbg3_priority), 0x7778);
        EXPECT_TRUE(system_flag_set(system_flag::mixer_upload));
        EXPECT_EQ(layer_x(), x - 384);
        EXPECT_EQ(layer_y(), 200 + 768);
    }
}

TEST_F(StageEvents, WipesTheLayerAwayAndSwitchesItBack) {
    controller_state(camera_state::layered);
    camera_at(2688, 200);
    // The preset 0x0011 shows that the wipe sets bit 14 (0x4011) and later restores the word
    // exactly.
    orb_write16(var::video_shadow + 2, 0x0011);
    frame();  // state 1 runs the transition: to 2
    EXPECT_EQ(state(), event_state::follow);
    EXPECT_EQ(ram16(var::video_shadow + 2), 0x4011);
    EXPECT_EQ(wipe_extent(), 96);
    EXPECT_EQ(s16(event_ + stage_event::wipe_speed), -188);
    // A nonzero wipe position proves that entering the wipe state resets it to 0.
    orb_write16(var::video_shadow + video_reg::wipe_position, 5);
    frame();  // and once more: to 3, the wipe started again
    EXPECT_EQ(state(), event_state::wipe);
    EXPECT_EQ(wipe_position(), 0);
    EXPECT_EQ(s16(event_ + stage_event::wipe_speed), -188);
    EXPECT_EQ(layer_x(), 2688 - 384);
    // The wipe state offsets the layer by 576 plus the wipe speed's magnitude, so 200 + 576 + 188
    // = 964.
    EXPECT_EQ(layer_y(), 200 + 576 + 188);
    int falling = 0;
    // The loop counts the frames until the wipe speed stops being negative. It gives up after 1000
    // frames.
    while (s16(event_ + stage_event::wipe_speed) < 0) {
        ASSERT_LT(falling, 1000) << "the wipe's speed never turned";
        frame();
        ++falling;
    }
    EXPECT_EQ(falling, 47);  // 48 frames with the second transition
    EXPECT_EQ(wipe_position(), 0);
    int counting = 0;
    // Every frame that stays in the wipe state must set video_upload_all. There are exactly 96
    // such frames, matching the wipe extent set earlier, before the event switches back and
    // returns the layer camera to the origin.
    for (int frames = 0; state() == event_state::wipe; ++frames) {
        ASSERT_LT(frames, 1000) << "the wipe never ended";
        clear_system_flags();
        frame();
        if (state() == event_state::wipe) {
            ++counting;
            EXPECT_TRUE(system_flag_set(system_flag::video_upload_all));
        }
    }
    EXPECT_EQ(counting, 96);
    EXPECT_EQ(state(), event_state::switched_back);
    EXPECT_EQ(layer_x(), 0);
    EXPECT_EQ(layer_y(), 0);
    clear_system_flags();
    frame();
    EXPECT_EQ(state(), event_state::done);
    EXPECT_EQ(wipe_position(), 0);
    // Finishing restores the full extent of 223, the position of 0 and the original register word.
    EXPECT_EQ(wipe_extent(), 223);
    EXPECT_EQ(ram16(var::video_shadow + 2), 0x0011);
    EXPECT_TRUE(system_flag_set(system_flag::video_upload_all));
}

// In the done state the event is given back to the 128-byte pool only once the controller reaches
// wait_change. It is pushed as a 16-bit entry at index free + 1 of the free stack.
TEST_F(StageEvents, State5GivesTheObjectBackFromControllerState7) {
    orb_write8(event_ + object_record::state, event_state::done);
    const uint16_t free = free_128();
    for (uint8_t s : {camera_state::layered, camera_state::to_area_end, camera_state::ask_change}) {
        controller_state(s);
        frame();
        EXPECT_EQ(free_128(), free);
    }
    controller_state(camera_state::wait_change);
    frame();
    EXPECT_EQ(free_128(), free + 1);
    EXPECT_EQ(ram16(var::free_stack_128 + 2 * (free + 1)), static_cast<uint16_t>(event_));
}

TEST_F(StageEvents, StatesOutsideTheTableEndTheRun) {
    // State 6 is past the last handled state, so the run exits with code 3, just as it does for
    // the indicator.
    orb_write8(event_ + object_record::state, 6);
    EXPECT_EXIT(frame(), ::testing::ExitedWithCode(3), "Jump from 0810D2 to 0810E7 has no translated target");
}

// ---- decorations ----

class Decorations : public DressingTest {
protected:
    void SetUp() override {
        DressingTest::SetUp();
        // World coordinates (640, 800) therefore become screen X 160.
        zero(var::layer_camera, 64);  // the layer at the origin: screen X is world X / 4
        controller_ = actor(1, sub_088C77);
        orb_write32(var::area_controller, controller_);
        // Every decoration record points at the same planted script, so each test only depends on
        // position and height.
        plant_script(0x0B0000, 4, true);
        for (uint32_t record : {rom::area_decoration_a, rom::area_decoration_b, rom::layer_decoration_a,
                                rom::layer_decoration_b}) {
            plant32(record + decoration_record::animation, 0x0B0000);
            plant16(record + decoration_record::world_x, 640);  // screen X 160 with the layer at 0
            plant16(record + decoration_record::world_y, 800);
            plant16(record + decoration_record::height, 300);
        }
    }
    uint32_t controller_ = 0;
};

TEST_F(Decorations, LayerDecorationWaitsAtTheMiddleThenCrossesIntoThePlayfield) {
    const struct {
        uint32_t entry;
        uint32_t record;
    } cases[] = {{entry::sub_081308, rom::layer_decoration_a}, {entry::sub_081316, rom::layer_decoration_b}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.entry);
        // The objects and the controller are rebuilt for each case, so nothing carries over from
        // the previous decoration.
        init_objects();
        fake(kIdle);
        controller_ = actor(1, sub_088C77);
        orb_write32(var::area_controller, controller_);
        orb_write16(var::playfield_camera + camera_record::x, 0);
        // Adding entry % 7 to the height gives each case its own value. This shows that the height
        // is read from that case's record.
        plant16(k.record + decoration_record::height, static_cast<uint16_t>(300 + k.entry % 7));
        const uint32_t d = spawn(k.entry, sub_088C67);
        // The first pass swaps in routine sub_081322 and shows the decoration in the layer at
        // screen X 160. The second pass leaves it waiting for the controller, and it keeps
        // animating while it waits.
        pass();
        EXPECT_EQ(ram32(d + object_record::routine), entry::sub_081322);
        EXPECT_EQ(ram8(d + object_record::state), layer_decoration_state::in_layer);
        EXPECT_EQ(s16(d + object_record::screen_x), 160);
        EXPECT_TRUE(shown(d));
        pass();
        EXPECT_EQ(ram8(d + object_record::state), layer_decoration_state::wait_controller);
        const uint8_t index = ram8(d + object_record::frame_index);
        pass(3);
        EXPECT_EQ(ram8(d + object_record::state), layer_decoration_state::wait_controller);
        EXPECT_NE(ram8(d + object_record::frame_index), index);  // animating while it waits
        EXPECT_TRUE(shown(d));
        orb_write8(controller_ + object_record::state, camera_state::layered);
        // Once the controller is layered, the decoration moves into the playfield. X grows by 384,
        // Y drops by 1024 and the height drops by 256, so world X 1024 gives screen X 256.
        pass();
        EXPECT_EQ(ram8(d + object_record::state), layer_decoration_state::in_playfield);
        EXPECT_EQ(s16(d + object_record::world_x), 640 + 384);
        EXPECT_EQ(s16(d + object_record::world_y), 800 - 1024);
        EXPECT_EQ(s16(d + object_record::height), 300 + static_cast<int>(k.entry % 7) - 256);
        EXPECT_EQ(s16(d + object_record::screen_x), 256);  // the playfield camera at 0
        // The decoration stays on the ring while the playfield camera is at X 2687 and is removed
        // at 2688. This matches the point where the stage event starts its wipe.
        orb_write16(var::playfield_camera + camera_record::x, 2687);
        pass();
        EXPECT_TRUE(on_ring(d));
        orb_write16(var::playfield_camera + camera_record::x, 2688);
        pass();
        EXPECT_FALSE(on_ring(d));
    }
}

TEST_F(Decorations, AreaChangeDecorationZoomsOnItsSecondFrameAndGoesAfter) {
    for (uint32_t entry : {entry::sub_0812B2, entry::sub_0812C1}) {
        SCOPED_TRACE(entry);
        init_objects();
        fake(kIdle);
        // Zoom 0x200 is full size, so the zoomed placement should match the unscaled one.
        orb_write16(var::nbg0_zoom, 0x200);
        set_game_flag(game_flag::area_change, true);
        const uint32_t d = spawn(entry, sub_088C67);
        // The first pass switches to routine sub_0812CD and leaves the decoration unshown in the
        // playfield state. The second pass zooms it and lists it at height −128. It stays listed
        // there until the area-change flag clears, and then it leaves the ring.
        pass();
        EXPECT_EQ(ram32(d + object_record::routine), entry::sub_0812CD);
        EXPECT_EQ(ram8(d + object_record::state), decoration_state::in_playfield);
        EXPECT_EQ(s16(d + object_record::world_x), 640);
        EXPECT_FALSE(shown(d));
        pass();
        EXPECT_EQ(ram8(d + object_record::state), decoration_state::zoomed);
        EXPECT_EQ(s16(d + object_record::height), -128);
        EXPECT_EQ(bucket(-128), static_cast<uint16_t>(d));
        pass(3);
        EXPECT_EQ(bucket(-128), static_cast<uint16_t>(d));
        set_game_flag(game_flag::area_change, false);
        pass();
        EXPECT_FALSE(on_ring(d));
    }
}

// Without an area change the decoration is shown at screen X 160. When the change begins, its zoom
// X offset is 0 because 160 is the centre's X, and it is listed at −128.
TEST_F(Decorations, AreaChangeDecorationStandsInThePlayfieldUntilTheChange) {
    const uint32_t d = spawn(entry::sub_0812B2, sub_088C67);
    pass(2);
    EXPECT_EQ(ram8(d + object_record::state), decoration_state::in_playfield);
    EXPECT_EQ(s16(d + object_record::screen_x), 160);
    EXPECT_TRUE(shown(d));
    set_game_flag(game_flag::area_change, true);
    pass();
    EXPECT_EQ(s16(d + passer_by::zoom_dx), 0);
    EXPECT_EQ(bucket(-128), static_cast<uint16_t>(d));
}

}  // namespace
