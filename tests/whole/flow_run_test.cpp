// The screens of the game flow that neither the attract cycle nor the play
// run shows, in one run on the synthetic ROM set: the typed notice, the
// hidden sequence on the title, presentation scenes 1 to 4, the slot-reset
// mode with a game joined from it, stage 1's intro with all its actors, and
// the results screen after stage 1 with every line, icon and bonus.
//
// Pokes stand in for what the program itself never does or the data of one
// stage cannot raise, each at a frame the run reaches on its own:
// - the mode word: nothing in the program writes modes 0, 6, 18 and 24, and
//   the next presentation scene comes only after a demo and a ranking
//   screen; so the notice (24) is poked on the title, scenes 1-4 each by
//   restarting mode 21's sub-mode while the previous scene shows, and the
//   slot reset (18) while scene 4 shows;
// - `system_flags` bit 8 (stage cleared): no routine of stage 1 raises it;
//   the byte holding it (bits 8-15) is written whole, at a frame of play
//   with none of its other bits pending;
// - the tallies of slots 0 and 1 (the enemies of every category a stage
//   clear counts) and slot 1's in-play bit: a second player can join only
//   during a game, whose join has no translated code, so slot 1 is put in
//   play while the stage-clear fade runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <utility>

#include "game/engine/object.h"
#include "game/engine/states.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "game/hardware.h"
#include "game/operator/vars.h"
#include "game/routines.h"
#include "tests/support/whole_run.h"
#include "tests/whole/reach_runs.h"

namespace {

namespace ob = object_record;

constexpr uint32_t kRevision = var::backup_primary + backup_record::revision;
constexpr uint32_t kCredits = var::credit_records + credit_record::credits;  // the shared record's
// Slot records: routine, energy, score, shown energy; flags of slot 1.
constexpr uint32_t kSlot0 = var::player_records, kSlot1 = var::player_records + player_record::size;
// The object pools: of each object its state and type, its routine, its
// screen place and (256 bytes) the size words of its first copied part.
using whole_run::kPool128;
using whole_run::kPool256;
constexpr uint32_t kPartWords = ob::copied_parts + 1 + 2 * 2;  // words 2 and 3 of the first copied part

// Text cells: row r, column c at hw::text_layer + 128r + 2c.
constexpr uint32_t cell(uint32_t row, uint32_t column) { return hw::text_layer + 128 * row + 2 * column; }
// The notice's first and last records (6 cells right on the wide screen).
constexpr uint32_t kNoticeFirst = cell(4, 23), kNoticeLast = cell(10, 12);
constexpr uint32_t kNoticeCursor = cell(10, 26);  // after "FOR TESTS ONLY"
// The hidden sequence's text and the revision's two hexadecimal digits.
constexpr uint32_t kSequenceText = cell(1, 26), kRevisionDigits = cell(1, 35);
// The presentation text's three rows.
constexpr uint32_t kSceneLine = cell(5, 8);
// Stage 1's title, two rows.
constexpr uint32_t kStageTitle = cell(10, 15);
// The results of slots 0 and 1 from their text origins (row 4, columns 2
// and 22): heading, count line (mark, 3 big digits two cells right), bonus
// line (label, 6 big digits six cells right), energy line (label, 3 big
// digits five cells right); the big digits' upper row holds the digits.
constexpr uint32_t kOrigin[2] = {cell(4, 2), cell(4, 22)};
constexpr uint32_t kCountLine = 2 * 128, kCountDigits = 2 * 128 + 4;
constexpr uint32_t kBonusLine = 5 * 128, kBonusDigits = 5 * 128 + 12;
constexpr uint32_t kEnergyLine = 8 * 128, kEnergyDigits = 8 * 128 + 10;

// The script's moments: the notice of mode 0 (a coin and button 1 pressed
// meanwhile, which it offers no join), the back-to-title mode 6 poked on the
// title, then everything else from the title's restart, kShift frames on.
constexpr uint64_t kNoticeZero = 60, kCoin = 200, kNoJoin = 230, kBackToTitle = 522;
constexpr uint64_t kShift = 523;
constexpr uint64_t kNotice = 60 + kShift;
constexpr uint64_t kWrongPress = 780 + kShift, kSequence = 800 + kShift;
constexpr uint64_t kScenes[4] = {1330 + kShift, 1530 + kShift, 1730 + kShift, 1930 + kShift};
constexpr uint64_t kSlotReset = 2150 + kShift;
constexpr uint64_t kJoin = 2230 + kShift;
constexpr uint64_t kTallies = 2590 + kShift, kStageClear = 2600 + kShift, kSecondPlayer = 2601 + kShift;
constexpr uint64_t kButton = 3050 + kShift;
constexpr uint64_t kFrames = 3054 + kShift;
// Frames whose pictures the run writes, all with the coin's credit held: the
// title's first phase, its background scene with the prompt shown, scenes 1
// and 2 with their texts printed and the prompt blinked (printed or erased,
// every 32 frames) since.
constexpr uint64_t kCreditPicture = kShift + 40, kPromptPicture = kShift + 677;
constexpr uint64_t kScenePictures[2] = {kScenes[1] - 10, kScenes[2] - 10};

std::string poke(uint64_t frame, uint32_t address, unsigned value) {
    char line[64];
    std::snprintf(line, sizeof line, "%llu poke %06X %02X\n", static_cast<unsigned long long>(frame), address,
                  value);
    return line;
}
std::string at(uint64_t frame, const std::string& action) {
    return std::to_string(frame) + " " + action + "\n";
}

// Tallies by category of the two slots: slot 0 has 12 defeated over eight
// categories (none in 1 and 6) and a category-10 count of 40, slot 1 30
// defeated (0, 1 and 2) and a count of 5.
constexpr unsigned kTally0[11] = {3, 0, 2, 1, 1, 2, 0, 1, 1, 1, 40};
constexpr unsigned kTally1[11] = {10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 5};

std::string script() {
    std::string s =
        poke(kNoticeZero, var::game_submode, 0) + poke(kNoticeZero, var::game_mode, game_mode::typed_notice);
    s += at(kCoin, "press coin1") + at(kNoJoin, "press button1");
    s += poke(kBackToTitle, var::game_submode, 0) +
         poke(kBackToTitle, var::game_mode, game_mode::back_to_title);
    s += poke(kNotice, var::game_submode, 0) + poke(kNotice, var::game_mode, game_mode::typed_notice_again);
    // A wrong first press, then up, down, right, left, up.
    s += at(kWrongPress, "press left1 2");
    const char* sequence[] = {"press up1 2", "press down1 2", "press right1 2", "press left1 2",
                              "press up1 2"};
    for (int i = 0; i < 5; ++i) s += at(kSequence + 10 * i, sequence[i]);
    for (uint64_t f : kScenes) s += poke(f, var::game_submode, 0);
    s += poke(kSlotReset, var::game_submode, 0) + poke(kSlotReset, var::game_mode, game_mode::slot_reset);
    s += at(kJoin, "press button1") + at(kJoin + 10, "press button1");  // the credit of the coin above
    for (uint32_t n = 0; n < 11; ++n) {
        if (kTally0[n]) s += poke(kTallies, var::tally_records + 2 * n, kTally0[n]);
        if (kTally1[n]) s += poke(kTallies, var::tally_records + 32 + 2 * n, kTally1[n]);
    }
    s += poke(kStageClear, var::system_flags + 1, 0x01);
    s += poke(kSecondPlayer, kSlot1, 0x01);
    s += at(kButton, "press button1");
    return s;
}

whole_run::options flow_options(int slices) {
    whole_run::options o = whole_run::table_run_options(script(), kFrames, 300, slices, 300);
    o.watch = {{var::game_mode, 2},
               {kCredits, 1},
               {var::flow_countdown, 2},
               {var::ingame_state, 1},
               {var::presentation_index, 1},
               {hw::layer_control, 2},
               {kRevision, 2},
               {kNoticeFirst, 4},
               {kNoticeLast, 2},
               {kNoticeCursor, 2},
               {kSequenceText, 2},
               {kRevisionDigits, 4},
               {kSceneLine, 2},
               {kSceneLine + 128, 2},
               {kSceneLine + 256, 2},
               {kStageTitle, 4},
               {kStageTitle + 128, 4}};
    for (uint32_t slot : {kSlot0, kSlot1})
        for (auto [field, bytes] : {std::pair{ob::routine, 4},
                                    {ob::energy, 2},
                                    {player_record::score, 4},
                                    {player_record::shown_energy, 2}})
            o.watch.push_back({slot + field, bytes});
    for (uint32_t origin : kOrigin) {
        o.watch.push_back({origin, 2});
        o.watch.push_back({origin + kCountLine, 2});
        o.watch.push_back({origin + kCountDigits, 6});
        o.watch.push_back({origin + kBonusLine, 2});
        o.watch.push_back({origin + kBonusDigits, 8});
        o.watch.push_back({origin + kBonusDigits + 8, 4});
        o.watch.push_back({origin + kEnergyLine, 2});
        o.watch.push_back({origin + kEnergyDigits, 6});
    }
    o.watch_pool(kPool256, {{ob::state, 2}, {ob::routine, 4}, {ob::screen_x, 4}, {kPartWords, 4}});
    o.watch_pool(kPool128, {{ob::state, 2}, {ob::routine, 4}, {ob::screen_x, 4}});
    o.pictures = {kCreditPicture, kPromptPicture, kScenePictures[0], kScenePictures[1]};
    return o;
}

const whole_reach::listed kReach("flow", [] { return flow_options(1); });

const whole_run::outcome& flow_run() {
    return whole_run::run_once(IRONBELL_PROBE_EXE, "flow", flow_options(1));
}

uint16_t mode(uint8_t m, uint8_t sub) { return static_cast<uint16_t>(sub << 8 | m); }

TEST(FlowRun, EndsCleanlyAtItsFrameLimit) {
    const auto& out = flow_run();
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.checkpoints.size(), kFrames / 300) << out.err;
}

// The objects of the pools whose routine field holds `routine` at frame
// `at`, in address order.
std::vector<uint32_t> objects_with(const whole_run::outcome& out, uint32_t routine, uint64_t at) {
    auto v = out.objects_with(kPool256, ob::routine, routine, at);
    const auto small = out.objects_with(kPool128, ob::routine, routine, at);
    v.insert(v.end(), small.begin(), small.end());
    return v;
}
uint8_t state_at(const whole_run::outcome& out, uint32_t object, uint64_t frame) {
    return static_cast<uint8_t>(out.value_at(object + ob::state, frame));
}
uint8_t type_at(const whole_run::outcome& out, uint32_t object, uint64_t frame) {
    return static_cast<uint8_t>(out.value_at(object + ob::state, frame) >> 8);
}
int16_t x_of(uint64_t screen) { return static_cast<int16_t>(screen & 0xFFFF); }
int16_t y_of(uint64_t screen) { return static_cast<int16_t>(screen >> 16); }

// The characters of `n` text cells from a watched value (attribute bytes
// dropped, a blank cell as ' ').
std::string cells(uint64_t value, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        const char ch = static_cast<char>(value >> (16 * i) & 0xFF);
        s += ch ? ch : ' ';
    }
    return s;
}

// The notice in mode 0 types as in mode 24 but offers no join: the coin is
// counted, button 1 starts nothing; the title follows. Mode 6, poked on the
// title, returns to the title's start in one frame, clearing the text layer.
TEST(FlowRun, TheNoticeOfModeZeroOffersNoJoinAndModeSixGoesBackToTheTitle) {
    const auto& out = flow_run();
    std::vector<uint64_t> modes;
    for (const auto& c : out.changes_in(var::game_mode, kNoticeZero, kShift + 2)) modes.push_back(c.value);
    EXPECT_EQ(modes, (std::vector<uint64_t>{mode(0, 0), mode(0, 3), mode(0, 6), mode(0, 9), mode(3, 0),
                                            mode(3, 3), mode(3, 6), mode(6, 0), mode(3, 0), mode(3, 3)}));
    EXPECT_EQ(out.first_frame(var::game_mode, mode(0, 0)), kNoticeZero + 1);
    EXPECT_EQ(out.first_frame(var::game_mode, mode(6, 0)), kBackToTitle + 1);
    EXPECT_EQ(out.first_frame(var::game_mode, mode(3, 0), kBackToTitle), kShift + 1);
    EXPECT_EQ(out.value_at(hw::layer_control, kNoticeZero + 2) & 0x8000, 0x8000u) << "the wide screen";
    EXPECT_EQ(out.value_at(kNoticeFirst, kNoticeZero + 2) & 0xFFFF, 0x0200u | 'N');
    EXPECT_EQ(out.value_at(kCredits, kNoJoin), 1u) << "the coin counted";
    EXPECT_EQ(out.value_at(kCredits, kJoin - 1), 1u) << "and kept";
    EXPECT_EQ(out.value_at(kCredits, kJoin + 3), 0u) << "spent by the join from the slot reset";
    EXPECT_TRUE(out.changes_in(kSlot0 + ob::routine, 2, kJoin).empty()) << "every slot idle until the join";
}

// The notice poked on the title types its records one character a frame on
// the wide screen, 6 cells right of their places, with the cursor behind the
// last character; the cursor then blinks every 6 frames for 360 frames, and
// the fade out returns to the title on the 320-pixel screen.
TEST(FlowRun, TheTypedNoticeIsTypedOnTheWideScreen) {
    const auto& out = flow_run();
    const uint64_t start = out.first_frame(var::game_mode, mode(24, 0));
    ASSERT_EQ(start, kNotice + 1);
    const uint64_t typing = out.first_frame(var::game_mode, mode(24, 3), start);
    const uint64_t blinking = out.first_frame(var::game_mode, mode(24, 6), start);
    const uint64_t fading = out.first_frame(var::game_mode, mode(24, 9), start);
    const uint64_t title = out.first_frame(var::game_mode, mode(3, 0), start);
    EXPECT_EQ(typing, start + 1);
    // "NOTICE", "THIS SET IS MADE UP", "FOR TESTS ONLY": the first character
    // of each record comes in the frame its record starts.
    EXPECT_EQ(blinking - typing, 6u + 19 + 14);
    EXPECT_EQ(fading - blinking, 360u);
    EXPECT_EQ(title, fading + 1);
    EXPECT_EQ(out.value_at(hw::layer_control, start) & 0x8000, 0u);
    EXPECT_EQ(out.value_at(hw::layer_control, typing) & 0x8000, 0x8000u);
    EXPECT_EQ(out.value_at(hw::layer_control, fading) & 0x8000, 0x8000u);
    EXPECT_EQ(out.value_at(hw::layer_control, title) & 0x8000, 0u);
    // The first record's first character with its attribute, the cursor cell
    // after it; then its next character over the cursor.
    EXPECT_EQ(out.value_at(kNoticeFirst, typing), 0x005F0000u | 0x0200 | 'N');
    EXPECT_EQ(out.value_at(kNoticeFirst, typing + 1) & 0xFFFF, 0x0200u | 'N');
    EXPECT_EQ(out.value_at(kNoticeFirst, typing + 1) >> 16, 0x0200u | 'O');
    EXPECT_EQ(out.value_at(kNoticeLast, blinking), 'F') << "the last record has attribute 0";
    // The cursor: on after the last character, then off and on every 6 frames.
    const auto cursor = out.changes_in(kNoticeCursor, blinking - 1, fading - 1);
    ASSERT_GE(cursor.size(), 60u);
    EXPECT_EQ(cursor.front().value, 0x5Fu);
    for (size_t i = 1; i < cursor.size(); ++i) {
        EXPECT_EQ(cursor[i].frame - cursor[i - 1].frame, i == 1 ? 1u : 6u) << i;
        EXPECT_EQ(cursor[i].value, i % 2 ? 0u : 0x5Fu) << i;
    }
    EXPECT_EQ(out.value_at(kNoticeFirst, title), 0u) << "the text layer is cleared";
}

// On the title's background scene player 1 enters the hidden sequence after
// one wrong press: the watcher prints its text and the settings revision's
// low byte in hexadecimal (leading zero blank) once the last press is in.
TEST(FlowRun, TheHiddenSequenceShowsTheRevision) {
    const auto& out = flow_run();
    const uint64_t shown = out.first_frame(kSequenceText, 0x0500 | 'R');
    ASSERT_NE(shown, 0u);
    EXPECT_GT(shown, kSequence + 40);
    EXPECT_LE(shown, kSequence + 43);
    const unsigned revision = out.value_at(kRevision, shown) & 0xFF;
    const char* hex = "0123456789ABCDEF";
    const uint64_t high = revision >> 4 ? uint64_t(hex[revision >> 4]) : 0;
    EXPECT_EQ(out.value_at(kRevisionDigits, shown), high | uint64_t(hex[revision & 15]) << 16);
    const auto watcher = objects_with(out, entry::sub_077971, shown);
    ASSERT_EQ(watcher.size(), 1u);
    EXPECT_EQ(out.value_at(watcher[0] + ob::routine, shown), entry::sub_077971);
    EXPECT_EQ(out.value_at(watcher[0] + ob::routine, shown - 1), entry::sub_07792B);
}

// Scenes 1 to 4 come one after another, each started by the poke in the
// scene before: the index goes 2, 3, 4, 0; scene 1 prints two lines (the
// first with its attribute 3), scene 2 three (attribute 4), scene 3 one line
// (attribute 5), scene 4 three lines (attribute 6), 151, 153 and 155 frames
// after their set-up. Every drop-in sprite arrives as the first scene's
// does: it falls in from above the top edge, 8 pixels a frame, scene 1's
// from 176 pixels up and scene 4's from 200.
TEST(FlowRun, PresentationScenesOneToFourShowTheirOwnTexts) {
    const auto& out = flow_run();
    uint64_t start[5] = {out.first_frame(var::game_mode, mode(21, 0))};
    for (int k = 1; k < 5; ++k) start[k] = out.first_frame(var::game_mode, mode(21, 0), kScenes[k - 1]);
    for (int k = 1; k < 5; ++k) {
        ASSERT_EQ(start[k], kScenes[k - 1] + 1) << "scene " << k;
        EXPECT_EQ(out.value_at(var::presentation_index, start[k] + 1), uint64_t((k + 1) % 5))
            << "scene " << k;
    }
    struct line {
        int scene, row;
        uint64_t after, cell;
    };
    const line lines[] = {{1, 0, 151, 0x0300 | 'S'}, {1, 1, 153, 'U'}, {2, 0, 151, 0x0400 | 'S'},
                          {2, 1, 153, 'B'},          {2, 2, 155, 'B'}, {3, 0, 151, 0x0500 | 'S'},
                          {4, 0, 151, 0x0600 | 'S'}, {4, 1, 153, 'I'}, {4, 2, 155, 'T'}};
    for (const auto& l : lines) {
        const uint32_t address = kSceneLine + 128 * l.row;
        EXPECT_EQ(out.value_at(address, start[l.scene] + l.after - 1), 0u) << l.scene << " " << l.row;
        EXPECT_EQ(out.value_at(address, start[l.scene] + l.after), l.cell) << l.scene << " " << l.row;
    }
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(out.value_at(kSceneLine + 128 * row, start[1] + 1), 0u)
            << "scene 1 starts on a clear text layer";
    EXPECT_EQ(out.value_at(kSceneLine + 256, start[2] - 1), 0u) << "scene 1 has two lines";
    EXPECT_EQ(out.value_at(kSceneLine + 128, start[4] - 1), 0u) << "scene 3 has one line";

    // Drop-in sprites: from their place above the top in steps of 8 to 0.
    auto drop_ys = [&](int k) {
        std::vector<int> ys;
        for (uint32_t o : objects_with(out, entry::sub_081D57, start[k] + 1))
            for (const auto& c :
                 out.changes_in(o + ob::screen_x, start[k] + 1, k < 4 ? start[k + 1] - 1 : kSlotReset))
                if (out.value_at(o + ob::routine, c.frame) == entry::sub_081D57) ys.push_back(y_of(c.value));
        return ys;
    };
    for (const auto& [k, from] : {std::pair{1, -176}, {4, -200}}) {
        std::vector<int> falling;
        for (int y = from; y <= 0; y += 8) falling.push_back(y);
        EXPECT_EQ(drop_ys(k), falling) << "scene " << k;
    }
    // Scene 2's emitter (from its actor list) sends a particle a frame at
    // its 16 places in turn.
    EXPECT_GE(objects_with(out, entry::sub_08A876, start[2] + 1).size(), 1u);
    std::vector<int> places;
    for (const auto& c : out.pool_changes(kPool128, ob::state, start[2] + 1, start[3] - 1))
        if (out.value_at(c.address - ob::state + ob::routine, c.frame) == entry::sub_08A8DD)
            places.push_back(int(c.value >> 8));
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    EXPECT_EQ(places.size(), 16u);
}

// After the coin the title counts the credit on row 26 from its first
// phase on, and its background scene shows, on row 14, which button joins
// (buttons 1 and 2 on this set: its join option is off).
TEST(FlowRun, ACoinShowsTheCreditAndTheButtonThatJoins) {
    const auto& out = flow_run();
    whole_run::keep_pictures(out, "flow", IRONBELL_ARTEFACTS);
    ASSERT_EQ(out.value_at(kCredits, kCreditPicture), 1u);
    ASSERT_EQ(out.value_at(var::game_mode, kCreditPicture), mode(3, 6)) << "the title's first phase";
    EXPECT_EQ(whole_run::shown_text(out, kCreditPicture, 26, 14, 9), "CREDIT 1 ");
    ASSERT_EQ(out.value_at(kCredits, kPromptPicture), 1u);
    ASSERT_EQ(out.value_at(var::game_mode, kPromptPicture), mode(3, 15)) << "the title's scene";
    EXPECT_EQ(whole_run::shown_text(out, kPromptPicture, 14, 12, 23), "PRESS BUTTON 1 TO PLAY ");
    EXPECT_EQ(whole_run::shown_text(out, kPromptPicture, 26, 14, 9), "CREDIT 1 ");
}

// Every line of scenes 1 and 2 shows whole in the picture, above the row
// the prompt blinks on.
TEST(FlowRun, ScenesOneAndTwoShowTheirLinesWhole) {
    const auto& out = flow_run();
    const std::vector<std::string> texts[2] = {
        {"SCENE 2 OF 5: WALKING", "USE THE STICK"},
        {"SCENE 3 OF 5: FIGHTING", "BUTTON 1 ATTACKS", "BUTTON 2 JUMPS"}};
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(out.value_at(var::presentation_index, kScenePictures[k]), uint64_t(k + 2)) << k;
        for (int row = 0; row < 3; ++row) {
            const std::string line = row < int(texts[k].size()) ? texts[k][row] : "";
            EXPECT_EQ(whole_run::shown_text(out, kScenePictures[k], 5 + row, 8, 24),
                      line + std::string(24 - line.size(), ' '))
                << "scene " << k + 1 << ", line " << row;
        }
        EXPECT_EQ(whole_run::shown_text(out, kScenePictures[k], 26, 14, 9), "CREDIT 1 ");
    }
}

// The slot reset poked during scene 4 puts every slot idle and stays in its
// sub-mode 3 until a join: the coin and button 1 start the game from there
// in the frame of the press.
TEST(FlowRun, TheSlotResetHoldsUntilAJoinStartsTheGame) {
    const auto& out = flow_run();
    const uint64_t reset = out.first_frame(var::game_mode, mode(18, 0));
    ASSERT_EQ(reset, kSlotReset + 1);
    const uint64_t game = out.first_frame(var::game_mode, mode(15, 0), reset);
    EXPECT_EQ(out.first_frame(var::game_mode, mode(18, 3), reset), reset + 1);
    EXPECT_EQ(out.changes_in(var::game_mode, reset + 2, game - 1).size(), 0u) << "the mode stays";
    EXPECT_EQ(out.value_at(kSceneLine, reset + 1), 0u) << "the text layer is cleared";
    EXPECT_EQ(out.value_at(kSlot0 + ob::routine, game - 1), entry::sub_063514);
    EXPECT_EQ(out.value_at(kSlot0 + ob::routine, game), entry::sub_0638B4);
    EXPECT_EQ(game, kJoin + 3) << "button 1 pressed at the frame's end is seen in the next frame's inputs";
}

// Stage 1's intro: the flow waits in state 13 for the controller's 90
// frames; the title's two lines come 30 frames after the actors were made;
// the banner ticks at the intro's start; the two growing actors grow to their
// limits after their delays; the delayed sprite shows after its 40 frames;
// the arc actor flies in and ends at (300, 100) on frame 7; the sound
// sequence plays its two codes and ends.
TEST(FlowRun, TheStageIntroPlaysEveryActor) {
    const auto& out = flow_run();
    const uint64_t made = out.first_frame(var::ingame_state, flow_state::stage_fade_in,
                                          kJoin);  // states 9 and 10 share their last frame
    const uint64_t intro = out.first_frame(var::ingame_state, flow_state::stage_intro, kJoin);
    ASSERT_NE(intro, 0u);
    EXPECT_EQ(out.first_frame(var::ingame_state, flow_state::intro_fade_out, intro) - intro, 89u);
    EXPECT_EQ(out.value_at(kStageTitle, made + 30 - 1), 0u);
    EXPECT_EQ(cells(out.value_at(kStageTitle, made + 30), 2), "ST");
    EXPECT_EQ(out.value_at(kStageTitle, made + 30) & 0xFF00, 0x0600u);
    EXPECT_EQ(cells(out.value_at(kStageTitle + 128, made + 30), 2), "TH");

    auto one = [&](uint32_t routine) {
        const auto v = objects_with(out, routine, intro + 1);
        EXPECT_EQ(v.size(), 1u) << std::hex << routine;
        return v.empty() ? 0u : v[0];
    };
    const uint32_t banner = one(entry::sub_0898B1), delayed = one(entry::sub_089ABE),
                   arc = one(entry::sub_089BBF), sound = one(entry::sub_089D23);
    const auto growing = objects_with(out, entry::sub_0899DB, intro + 1);
    ASSERT_EQ(growing.size(), 2u);
    const uint64_t end =
        out.first_frame(var::ingame_state, flow_state::area_start, intro);  // the area start frees them
    EXPECT_EQ(state_at(out, banner, intro), 2);
    EXPECT_EQ(state_at(out, sound, end - 1), 4);
    EXPECT_EQ(out.first_frame(delayed + ob::state, 3, intro), intro + 39);
    // Part sizes: height in the low word, width in the high word.
    std::vector<uint64_t> sizes;
    for (uint32_t o : growing) sizes.push_back(out.value_at(o + kPartWords, end - 1));
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<uint64_t>{0x00200030, 0x00300020}));
    EXPECT_EQ(out.value_at(arc + ob::screen_x, end - 1), uint64_t(100) << 16 | 300);
    EXPECT_EQ(state_at(out, arc, end - 1), 3);
}

// The results after stage 1 (two slots in play): per slot the heading, the
// count line with the category-10 count, an icon for each listed category
// the slot defeated, the stage bonus (12 x 1,000 + 40 x 20 = 12,800 for
// slot 0; 30 defeated cap slot 1's at 30,000) added to the score, and the
// energy bonus of the rank (slot 1 best: 100; slot 0 second: 60) added to
// the energy and the shown energy. Once both are out the flow waits 300
// frames, which button 1 cuts to 1; the best portrait stays and animates,
// the other falls off the screen.
TEST(FlowRun, TheResultsShowEveryLineAndBonus) {
    const auto& out = flow_run();
    const uint64_t results = out.first_frame(var::ingame_state, flow_state::results, kStageClear);
    ASSERT_NE(results, 0u);
    for (int slot = 0; slot < 2; ++slot) {
        const uint32_t origin = kOrigin[slot], record = slot ? kSlot1 : kSlot0;
        EXPECT_EQ(out.value_at(origin, kFrames), 0x0200u | 'P') << slot;
        EXPECT_EQ(out.value_at(origin + kCountLine, kFrames), 0x0300u | 'X') << slot;
        EXPECT_EQ(cells(out.value_at(origin + kCountDigits, kFrames), 3), slot ? "  5" : " 40");
        EXPECT_EQ(out.value_at(origin + kBonusLine, kFrames), 0x0400u | 'B') << slot;
        EXPECT_EQ(cells(out.value_at(origin + kBonusDigits, kFrames), 4) +
                      cells(out.value_at(origin + kBonusDigits + 8, kFrames), 2),
                  slot ? " 30000" : " 12800");
        EXPECT_EQ(out.value_at(origin + kEnergyLine, kFrames), 0x0500u | 'L') << slot;
        EXPECT_EQ(cells(out.value_at(origin + kEnergyDigits, kFrames), 3), slot ? "100" : " 60");
        const uint64_t bonus = slot ? 30000 : 12800, energy = slot ? 100 : 60;
        EXPECT_EQ(out.value_at(record + player_record::score, kFrames),
                  out.value_at(record + player_record::score, results - 1) + bonus)
            << slot;
        EXPECT_EQ(out.value_at(record + ob::energy, kFrames),
                  out.value_at(record + ob::energy, results - 1) + energy)
            << slot;
        EXPECT_EQ(out.value_at(record + player_record::shown_energy, kFrames),
                  out.value_at(record + player_record::shown_energy, results - 1) + energy)
            << slot;
    }
    // The lines come in order, 20 frames apart but for the icons' wait of
    // 7 x 32 + 20 frames.
    const uint64_t count = out.first_frame(kOrigin[0] + kCountLine, 0x0300 | 'X', results);
    EXPECT_EQ(out.first_frame(kOrigin[0] + kBonusLine, 0x0400 | 'B', results) - count, 20u + 7 * 32 + 20);
    EXPECT_EQ(out.first_frame(kOrigin[0] + kEnergyLine, 0x0500 | 'L', results) - count,
              20u + 7 * 32 + 20 + 20);

    // Icons by slot (the owner's type) and category, each appearing (state 2)
    // 32 frames per list position after the first.
    const int position[10] = {0, 1, 2, 3, -1, 4, 5, -1, 6, -1};
    std::vector<int> icons[2];
    const auto all = objects_with(out, entry::sub_0848BF, kFrames);
    uint64_t first = 0;
    for (uint32_t o : all) {
        const uint64_t shown =
            out.first_frame(o + ob::state, uint64_t(type_at(out, o, kFrames)) << 8 | 2, results);
        if (!first || shown < first) first = shown;
    }
    for (uint32_t o : all) {
        const int category = type_at(out, o, kFrames);
        const uint64_t shown = out.first_frame(o + ob::state, uint64_t(category) << 8 | 2, results);
        ASSERT_GE(category, 0);
        ASSERT_LT(category, 10);
        EXPECT_EQ(shown - first, uint64_t(32 * position[category])) << category;
        const int16_t x = x_of(out.value_at(o + ob::screen_x, kFrames));
        icons[x >= 80 ? 1 : 0].push_back(category);
    }
    for (auto& v : icons) std::sort(v.begin(), v.end());
    EXPECT_EQ(icons[0], (std::vector<int>{0, 2, 3, 5, 8}))
        << "slot 0: no icon for 1 and 6 (none) or 4, 7, 9 (unlisted)";
    EXPECT_EQ(icons[1], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(objects_with(out, entry::sub_084962, kFrames).size(), 2u) << "a bonus icon a slot";
    EXPECT_EQ(objects_with(out, entry::sub_084B18, kFrames).size(), 1u) << "the title graphic";

    // The flow's wait: 300 once both are out, 1 at the button.
    const uint64_t out_all = out.first_frame(var::flow_countdown, 300, results);
    ASSERT_NE(out_all, 0u);
    EXPECT_EQ(out.first_frame(var::flow_countdown, 1, out_all), kButton + 3);
    EXPECT_EQ(out.value_at(var::ingame_state, kFrames), 36u)
        << "the results end; the run stops before stage 2";

    // Portraits: slot 1's animates (state 4), slot 0's falls and goes (state 1
    // once its y passes 256).
    const auto portraits = objects_with(out, entry::sub_0847BE, kFrames);
    ASSERT_EQ(portraits.size(), 2u);
    for (uint32_t o : portraits) {
        const int slot = type_at(out, o, kFrames);
        const uint64_t settled = out_all + 2;
        if (slot == 1) {
            EXPECT_EQ(state_at(out, o, settled), 4);
        } else {
            EXPECT_EQ(state_at(out, o, settled), 5);
            EXPECT_EQ(state_at(out, o, kFrames), 1);
            const auto places = out.values_of(o + ob::screen_x);
            ASSERT_GE(places.size(), 2u);
            EXPECT_GE(y_of(places.back()), 256);
        }
    }
}

// The checkpoints are the same with the sound board's time cut into 1, 7 and
// 1,000 slices per stretch, and match the recorded table.
constexpr const char* kExpected = R"(
300 71D69569A941265D A9C9134EFDD55622 B71A77EB03BB7266 DFCC2F4925104A85 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 DECCF0E06420D755 6D7598A010D7745A 9D3D0D0AB21F51BD B93A0C83CE3B6325 04E5D4ACAF556F93 B93A0C83CE3B6325 B93A0C83CE3B6325 E7ECB8184E7A2C46
600 AE556899E9867735 882E38E90CF2B3AF 4848373FD16BB847 DFCC2F4925104A85 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 D5AAD584A8E54D74 6D7598A010D7745A 9D3D0D0AB21F51BD B93A0C83CE3B6325 F7257C0616B26784 B93A0C83CE3B6325 B93A0C83CE3B6325 2BEFF781A754C295
900 DF85F4AF407C31B5 D31BC5C9DDCEF27A 0C41D724D76F43BE DFCC2F4925104A85 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8F0E0E44432A10C4 6D7598A010D7745A 9D3D0D0AB21F51BD B93A0C83CE3B6325 754ADF2B9506B110 B93A0C83CE3B6325 B93A0C83CE3B6325 B610E412D7FF21D4
1200 6E1347EBBC05968D 85024D900E9BF338 2CA1E265DACEBE36 A889E89C9480A14C B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 F1AE1B89A8561904 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 EFE640435B3A89C0 6D7598A010D7745A 9D3D0D0AB21F51BD B93A0C83CE3B6325 6DA71BE383FBFE23 B93A0C83CE3B6325 B93A0C83CE3B6325 FA51E5C2DB6340F0
1500 21BCFA7A78236A05 20C65B8B83E54199 52E97EAE02D92933 6D81F6DC9241367F B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 9E8A3D6BC64471A9 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 37D55361A662CE0A 6D7598A010D7745A 9D3D0D0AB21F51BD B93A0C83CE3B6325 6DA71BE383FBFE23 B93A0C83CE3B6325 B93A0C83CE3B6325 8906C95FFB413029
1800 93D624D9E5E7E72D 39115731689E1AA7 B9668B82A22A88C6 C0326DF5218DBA8C B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 70CDDF08299000D1 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 0FBB1416F440A5B3 6D7598A010D7745A 9D3D0D0AB21F51BD B93A0C83CE3B6325 6DA71BE383FBFE23 B93A0C83CE3B6325 B93A0C83CE3B6325 C3A52D7A5BB9AAE1
2100 1D5B11AEB1FE1F8D A31B9753CA817800 379B51E783A51EDC 06329D6BD09C96E7 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8EFFCFFF3B9F3AF5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 13405D590E6732F6 6D7598A010D7745A 9D3D0D0AB21F51BD B93A0C83CE3B6325 6DA71BE383FBFE23 B93A0C83CE3B6325 B93A0C83CE3B6325 C9000F34D18EE68C
2400 CE87CE4F7F9A74F5 BB6BE70C96C2E72E 542DF7C240E71E96 CBCBAE4EB45AB45A B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 C8BC17ED593425E9 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 60C0E16F1EF537DA 6D7598A010D7745A 9D3D0D0AB21F51BD B93A0C83CE3B6325 6DA71BE383FBFE23 B93A0C83CE3B6325 B93A0C83CE3B6325 DF83556C1EB6989F
2700 77DC4271BE6AA815 95A62DE46466D0B7 5BF859C8CB309A6A 9A0212940595C680 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 C8BC17ED593425E9 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 A7153ED3F3F887CA 6D7598A010D7745A 9D3D0D0AB21F51BD B93A0C83CE3B6325 6DA71BE383FBFE23 B93A0C83CE3B6325 B93A0C83CE3B6325 A949A64CC69945A0
3000 A2C4616804A04095 394765AA75A82368 F7858B9475C9DCDA DB038F19D7FAF875 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 DA469FB53EFB0966 B93A0C83CE3B6325 B93A0C83CE3B6325 806205D1989CFBEA CCB45F9D6934A3E5 CB45A01F306CB244 9F829A6C18C5842B B93A0C83CE3B6325 A4F47C8F38FF4AFD B93A0C83CE3B6325 B93A0C83CE3B6325 7D5F1CA2F47A9B9B
3300 03418D1A9277B235 A8E9F5261AF7D4B1 C2FE2639200339A6 249EB51BAC40EE1C B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 605595CAB0CFFD7F B93A0C83CE3B6325 B93A0C83CE3B6325 586DCFA07B328F17 F23A70AD82C13324 C95D97B512CE72AA 719A9A30C78D18A9 B93A0C83CE3B6325 A4F47C8F38FF4AFD B93A0C83CE3B6325 B93A0C83CE3B6325 718B380EC06C0A26
)";
constexpr whole_run::scenery kScenery{.cuts = 1, .layers = whole_run::kNbg0};

TEST(FlowRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    EXPECT_EQ(
        whole_run::slicing_mismatches(
            kExpected, kScenery, flow_run(),
            [&](int slices) { return whole_run::runner(IRONBELL_PROBE_EXE).run(flow_options(slices)); }),
        "");
}

}  // namespace
