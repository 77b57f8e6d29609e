// FLIP SCREEN, for a monitor mounted upside down, on the synthetic ROM set:
// the service mode's game settings turn it on and the service exit saves it
// into the EEPROM file; the game started again on that file plays a script,
// and the same script played on normal settings (the same file with the
// setting off) shows the same pictures turned half a turn, texts included:
// a notice typed on the 416-pixel screen, the title, a coin-up and the join
// with the character select, a walk right that brings in the foreground's
// pillars with the panel over them, then the service menu and the input test
// with a button held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/engine/states.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "game/hardware.h"
#include "game/operator/vars.h"
#include "tests/support/picture_text.h"
#include "tests/support/play_script.h"
#include "tests/support/whole_run.h"

namespace {

namespace br = backup_record;
using picture_text::picture;
using whole_run::backup_crc;

uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// The service walk that turns the setting on: the test switch (the menu's
// cursor starts on EXIT, line 9), six presses to game settings (line 5), four
// to the flip line (line 3, from the page's last line), the flip, three to the
// page's last line, back to the menu, four to EXIT, saving.
struct turn_on_walk : play_script::presses {
    uint64_t flipped = 0;  // the flip line chosen
    uint64_t left = 0;     // the exit line chosen
    turn_on_walk() {
        at(100, "test");
        press("service", 6);
        press("test");
        press("service", 4);
        flipped = f;
        press("test");
        press("service", 3);
        press("test");
        press("service", 4);
        left = f;
        press("test");
    }
};

whole_run::options turn_on_options() {
    const turn_on_walk w;
    whole_run::options o = whole_run::run_options(w.script, w.f + 60, 300, 1, 60);
    o.watch = {{hw::layer_control, 2}, {var::backup_primary + br::flip_screen, 1}, {var::service_request, 1}};
    return o;
}

// The script both games play. First the typed notice of mode 0 (which
// nothing in the program writes), poked at frame 30: it types its records on
// the 416-pixel screen and fades back to the title at frame 432. From the
// title on, kTitle frames later than in the play run: a coin, the join and
// the first character taken, a walk right that takes the camera past 256
// pixels; then the test switch in play, the input test (line 2) and player
// 1's button 1 held there. With the frames whose pictures are compared.
constexpr uint32_t kCameraX = var::playfield_camera + camera_record::x;
constexpr uint64_t kNotice = 30, kTitle = 432;
struct flip_script : play_script::presses {
    std::vector<uint64_t> pictures;
    uint64_t menu = 0, inputs = 0, held = 0;  // the menu, the input test, button 1 held there
    flip_script() {
        script = play_script::poke(kNotice, var::game_submode, 0) +
                 play_script::poke(kNotice, var::game_mode, game_mode::typed_notice);
        for (auto [frame, what] : {std::pair<uint64_t, const char*>{60, "press coin1"},
                                   {120, "press button1"},
                                   {180, "press button1"},
                                   {480, "hold right1"},
                                   {880, "release right1"}})
            script += play_script::at(kTitle + frame, what);
        // The notice typing and with all its records; the title before and
        // after the coin; the character select; the stage intro; play with
        // the panel; the walk, the camera past 256 with the pillars in front.
        pictures = {80, 300};
        for (uint64_t frame : {40, 100, 150, 300, 500, 700, 850, 940}) pictures.push_back(kTitle + frame);
        at(kTitle + 960, "test");
        menu = f + 5;
        press("service", 3);
        press("test");
        inputs = f + 5;
        script += std::to_string(f + 15) + " hold button1\n";
        held = f + 30;
        script += std::to_string(f + 40) + " release button1\n";
        f += 40;
        for (uint64_t p : {menu, inputs, held}) pictures.push_back(p);
    }
};

whole_run::options play_options(const std::vector<uint8_t>& eeprom, int slices) {
    const flip_script s;
    whole_run::options o = whole_run::table_run_options(s.script, s.f + 10, 200, slices, 120);
    o.eeprom = eeprom;
    o.pictures = s.pictures;
    o.watch = {{hw::layer_control, 2}, {var::game_mode, 2}, {kCameraX, 2}};
    return o;
}

const whole_run::outcome& turn_on_run() {
    return whole_run::run_once(IRONBELL_PROBE_EXE, "flip on", turn_on_options());
}

// The EEPROM file the turning-on run left, and the same with the setting off
// (both copies, each with its CRC).
std::vector<uint8_t> flipped_eeprom() { return turn_on_run().eeprom.value_or(std::vector<uint8_t>{}); }
std::vector<uint8_t> normal_eeprom() {
    std::vector<uint8_t> e = flipped_eeprom();
    if (e.size() != 128) return e;
    for (size_t copy : {size_t{0}, size_t{br::spare}}) {
        e[copy + br::flip_screen] = 0;
        const uint16_t crc = backup_crc(&e[copy + br::flip_screen]);
        e[copy + br::crc] = uint8_t(crc);
        e[copy + br::crc + 1] = uint8_t(crc >> 8);
    }
    return e;
}

const whole_run::outcome& flipped_run() {
    return whole_run::run_once(IRONBELL_PROBE_EXE, "flipped", play_options(flipped_eeprom(), 1));
}
const whole_run::outcome& normal_run() {
    return whole_run::run_once(IRONBELL_PROBE_EXE, "not flipped", play_options(normal_eeprom(), 1));
}

using picture_text::turned;

// Where two pictures of one size differ: the count and the first pixel.
std::string difference(const picture& a, const picture& b) {
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y) && count++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "first at (%d, %d): %06X, not %06X", x, y, a.at(x, y),
                              b.at(x, y));
                first = text;
            }
    return count ? std::to_string(count) + " pixels differ, " + first : "";
}

TEST(FlipScreenRun, TheGameOptionsPageTurnsItOnAndTheExitSavesIt) {
    const auto& out = turn_on_run();
    const turn_on_walk w;
    ASSERT_EQ(out.status, 0) << out.err;
    // The picture turns with the press and stays turned past the exit.
    const auto turns = out.frames_of(hw::layer_control);
    EXPECT_EQ(out.values_of(hw::layer_control), (std::vector<uint64_t>{0, 0x0200}));
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_GT(turns[1], w.flipped);
    EXPECT_LT(turns[1], w.flipped + 10);
    EXPECT_EQ(out.value_at(var::backup_primary + br::flip_screen, w.flipped + 10), 0xFFu);
    EXPECT_EQ(out.values_of(var::service_request), (std::vector<uint64_t>{0, 0xFF, 0}));
    EXPECT_GT(out.frames_of(var::service_request).back(), w.left);

    ASSERT_TRUE(out.eeprom);
    const auto& e = *out.eeprom;
    ASSERT_EQ(e.size(), 128u);
    EXPECT_EQ(std::vector<uint8_t>(e.begin(), e.begin() + 64), std::vector<uint8_t>(e.begin() + 64, e.end()));
    EXPECT_EQ(e[br::flip_screen], 0xFF);
    EXPECT_EQ(le16(e, br::crc), backup_crc(&e[br::flip_screen]));
}

// Started on the saved file, the game is turned from its first frame; the
// same file with the setting off is not.
TEST(FlipScreenRun, TheNextStartIsTurnedFromItsFirstFrame) {
    const auto& flipped = flipped_run();
    const auto& normal = normal_run();
    ASSERT_EQ(flipped.status, 0) << flipped.err;
    ASSERT_EQ(normal.status, 0) << normal.err;
    // The notice's wide screen comes and goes; the flip stays.
    EXPECT_EQ(normal.values_of(hw::layer_control), (std::vector<uint64_t>{0, 0x8000, 0}));
    EXPECT_EQ(flipped.values_of(hw::layer_control), (std::vector<uint64_t>{0x0200, 0x8200, 0x0200}));
    EXPECT_EQ(flipped.frames_of(hw::layer_control), normal.frames_of(hw::layer_control));
    // Both games play alike: the same modes, the camera past 256 pixels.
    EXPECT_EQ(flipped.values_of(var::game_mode), normal.values_of(var::game_mode));
    EXPECT_EQ(flipped.values_of(kCameraX), normal.values_of(kCameraX));
    EXPECT_GT(normal.value_at(kCameraX, kTitle + 850), 256u) << "the walk brings the pillars in";
}

// At every frame compared, the flipped picture turned half a turn is the
// normal one, pixel for pixel, and the flipped one unturned is not.
TEST(FlipScreenRun, EachPictureIsTheNormalOneTurnedHalfATurn) {
    const auto& flipped = flipped_run();
    const auto& normal = normal_run();
    whole_run::keep_pictures(flipped, "flip-flipped", IRONBELL_ARTEFACTS);
    whole_run::keep_pictures(normal, "flip-normal", IRONBELL_ARTEFACTS);
    for (uint64_t frame : flip_script().pictures) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_TRUE(flipped.pictures.count(frame) && normal.pictures.count(frame)) << "no picture written";
        const picture& f = flipped.pictures.at(frame);
        const picture& n = normal.pictures.at(frame);
        ASSERT_EQ(f.width, n.width);
        ASSERT_EQ(f.height, n.height);
        EXPECT_EQ(difference(turned(f), n), "");
        EXPECT_NE(difference(f, n), "") << "the flipped picture is not turned";
    }
    // The notice is compared on the wide screen, the rest on the narrow one;
    // the input test is compared with button 1's box filled and not.
    const flip_script s;
    EXPECT_NE(difference(normal.pictures.at(s.held), normal.pictures.at(s.inputs)), "")
        << "button 1 held shows";
    for (uint64_t frame : s.pictures) {
        if (normal.pictures.count(frame)) {
            EXPECT_EQ(normal.pictures.at(frame).width, frame < kTitle ? 416 : 320) << "frame " << frame;
        }
    }
}

// What a person reads: the texts of the notice, the title, the panel, the
// menu and the input test stand in the normal picture, and the flipped one
// shows them turned.
TEST(FlipScreenRun, TheTextsReadTheSameOnceTheScreenIsTurned) {
    const auto& flipped = flipped_run();
    const auto& normal = normal_run();
    const flip_script s;
    struct text_case {
        uint64_t frame;
        int row, column;
        std::string text;
    };
    const text_case cases[] = {
        {300, 4, 23, "NOTICE"},
        {300, 8, 12, "THIS SET IS MADE UP"},
        {kTitle + 100, 8, 12, "SYNTHETIC TITLE"},
        {kTitle + 100, 26, 14, "CREDIT 1"},
        {kTitle + 500, 0, 2, "RED"},
        {kTitle + 850, 0, 2, "RED"},
        {s.menu, 1, 16, "SERVICE"},
        {s.inputs, 1, 14, "INPUT TEST"},
        {s.held, 1, 14, "INPUT TEST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        ASSERT_TRUE(flipped.pictures.count(c.frame) && normal.pictures.count(c.frame))
            << "no picture written";
        const int length = int(c.text.size());
        EXPECT_EQ(picture_text::text_at(normal.pictures.at(c.frame), c.row, c.column, length), c.text);
        EXPECT_EQ(picture_text::text_at(turned(flipped.pictures.at(c.frame)), c.row, c.column, length),
                  c.text);
    }
}

// Checkpoints of the flipped game, the same for every slicing.
const char* const kFlippedCheckpoints = R"(
200 DDEB361DA62D522D C9A133C7E98BAD40 897C5B53927331DD DFCC2F4925104A85 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 7C4D2F0D0B3851C9 98EED744544D50AB 9D3D0D0AB21F51BD B93A0C83CE3B6325 B9F7CDAD6B89EE95 B93A0C83CE3B6325 B93A0C83CE3B6325 EAB68EC61B266B93
400 1BF0DE83C379365D 3FD1184F00B1898D 8FA8EF849BECBDE5 DFCC2F4925104A85 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 F1BF6E7265D80E66 98EED744544D50AB 9D3D0D0AB21F51BD B93A0C83CE3B6325 6F09C6AE27BE6D97 B93A0C83CE3B6325 B93A0C83CE3B6325 EAB68EC61B266B93
600 C3FB983B1B2E14F5 4820E15DB719E23A B85556A45F9D0B34 65C923FE87F2D0F1 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8E1A5B8C1F7A3318 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 CF16AA3D203B9B1E DAAE6442979D7866 B2FC4EAB2E2E7A04 B93A0C83CE3B6325 754ADF2B9506B110 B93A0C83CE3B6325 B93A0C83CE3B6325 DCCC37C6F2C68317
800 8020B2BB91F1E105 AF50872364E492FB D6790B285760F67D DB038F19D7FAF875 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 ABDF9174A0AA41AA B93A0C83CE3B6325 B93A0C83CE3B6325 06B31576B4534751 5B32E41031386E3F C4F0E909FDCB668C 631451A77EFC656E B93A0C83CE3B6325 55B6C811AC71F52A B93A0C83CE3B6325 B93A0C83CE3B6325 3FD93D7DF3B4B3D3
1000 13F2AB3FCCF8B02D 72EEDE0864006633 DC2E5CA7276D811B 37A4448F99B65366 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 9A23BCDC71E772DD B93A0C83CE3B6325 B93A0C83CE3B6325 95C0C378FDF8D567 8B60059D038E254C 702490A152E974DB E196CE9FCD9A8A7F B93A0C83CE3B6325 794FECB2F775ABB0 B93A0C83CE3B6325 B93A0C83CE3B6325 43AD592E8A78EFA6
1200 06B67E6A861C9645 D6AADD71D5E09673 8B572AC2672BFF2A CDDBE40B040AC89D B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 92A774DC8C51723A B93A0C83CE3B6325 B93A0C83CE3B6325 BE4BECBA26684C3E B85619DEC05D4DD6 702490A152E974DB 0C5F0C543A621219 B93A0C83CE3B6325 59C7DA48A5A059EC B93A0C83CE3B6325 B93A0C83CE3B6325 0D255AC2CAAFE45B
1400 231CE3036A41FDED 450D97685E41E224 549C47687DBAB178 78766A0141A40405 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 6E94E42094B29448 B93A0C83CE3B6325 B93A0C83CE3B6325 6C6B1C6F6AB21556 391535E1B13C7397 83EEF973E78E455D B31D04A87E612ACB B93A0C83CE3B6325 C8065E3171FA4691 B93A0C83CE3B6325 B93A0C83CE3B6325 F1DE17A495E184CE
)";
constexpr whole_run::scenery kFlippedScenery{.cuts = 1, .layers = whole_run::kNbg0 | whole_run::kNbg3};

TEST(FlipScreenRun, TheFlippedGameIsTheSameInEveryTimeSlicing) {
    const auto e = flipped_eeprom();
    EXPECT_EQ(
        whole_run::slicing_mismatches(
            kFlippedCheckpoints, kFlippedScenery, flipped_run(),
            [&](int slices) { return whole_run::runner(IRONBELL_PROBE_EXE).run(play_options(e, slices)); }),
        "");
}

}  // namespace
