// The operator's service mode on the synthetic ROM set: coins and a join for
// the bookkeeping, then the test switch, every settings page walked, the
// difficulty and the coin setting changed, the bookkeeping read, and the mode
// left saving; the EEPROM file then holds the change and the next start reads
// it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/engine/vars.h"
#include "game/operator/vars.h"
#include "tests/support/play_script.h"
#include "tests/support/synthetic/font.h"
#include "tests/support/synthetic/service_layout.h"
#include "tests/support/whole_run.h"
#include "tests/whole/reach_runs.h"

namespace {

namespace br = backup_record;

using namespace synthetic::service_layout;

// Work RAM and shared RAM the run follows.
constexpr uint32_t kCredits = var::credit_records + credit_record::credits;  // record 0's
constexpr uint32_t kBackupDifficulty = var::backup_primary + backup_record::difficulty;

using whole_run::backup_crc;

uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// The control script, one press every ten frames from the test switch on,
// with the frames the checks look at.
struct service_walk : play_script::presses {
    uint64_t game_page_edited = 0;    // game settings shown after the difficulty edit
    uint64_t bookkeeping_shown = 0;   // bookkeeping page 1 on screen
    uint64_t self_tested = 0;         // the self test's page after its run
    uint64_t cursor_on_inputs = 0;    // the main menu, its cursor on line 2
    uint64_t sound_shown = 0;         // the sound test's page
    uint64_t coin_options_shown = 0;  // coin and credit page, preset 1 chosen
    uint64_t coin_details_shown = 0;  // its coin settings page, as it opens
    uint64_t input_held = 0;          // input test, button 1 of player 1 held
    uint64_t input_released = 0;      // ... let go, the test switch held
    uint64_t colour_framed = 0;       // colour test, page 1: the frame
    uint64_t colour_grid = 0;         // colour test, page 2: the grid
    uint64_t auto_bookkeeping = 0;    // bookkeeping page 1 again, after the self test
    uint64_t play_lengths_shown = 0;  // ... its page 2
    uint64_t reset_shown = 0;         // the bookkeeping reset, its cursor on YES
    uint64_t cleared_shown = 0;       // ... answered: its message page
    uint64_t left = 0;                // the exit line chosen

    service_walk() {
        // Two coins, then player 1 joins with button 1 (the join option is off).
        at(100, "coin1");
        at(130, "coin1");
        at(400, "button1");
        // The test switch during the game; the menu starts on its exit line.
        at(600, "test");
        // Sound test (line 3): play the first music line once, leave.
        press("service", 3);
        cursor_on_inputs = f - 5;
        press("service");
        press("test");
        sound_shown = f - 5;
        press("service");
        press("test");
        press("service", 3);
        press("test");
        // Game settings (line 5): difficulty one step up, every line passed, leave.
        press("service", 2);
        press("test");
        press("service");
        press("test");
        game_page_edited = f;
        press("service", 6);
        press("test");
        // Coin and credit (line 6): the next coin preset, then the coin details
        // page: one more coin per credit; back, leave.
        press("service");
        press("test");
        press("service", 3);
        press("test");
        coin_options_shown = f - 5;
        press("service");
        press("test");
        coin_details_shown = f - 5;
        press("service");
        press("test");
        press("service", 4);
        press("test");
        press("service");
        press("test");
        // Bookkeeping (line 7): page 1, page 2, back to the menu.
        press("service");
        press("test");
        bookkeeping_shown = f;
        f += 20;
        press("test", 2);
        // Auto-run on (line 0), then from line 1 every page in turn, each left
        // with the test switch: self test, input test (button 1 held a while),
        // sound test, colour test (two pages), game settings, coin and credit,
        // bookkeeping (two pages), bookkeeping reset (answered yes, then its
        // message page); the menu comes back on its exit line.
        press("service", 3);
        press("test");
        press("service");
        press("test");
        self_tested = f - 2;
        press("test");
        script += std::to_string(f - 8) + " hold button1\n";
        input_held = f - 1;
        script += std::to_string(f) + " release button1\n";
        // The input test stays until the test switch comes up again; auto-run
        // then goes on to the sound test, and the next two presses bring the
        // colour test's two pages.
        input_released = f + 4;
        colour_framed = f + 15;
        colour_grid = f + 25;
        press("test", 6);
        auto_bookkeeping = f - 2;
        press("test");
        play_lengths_shown = f - 2;
        press("test");
        press("service");
        reset_shown = f - 2;
        press("test");
        cleared_shown = f - 2;
        press("test");
        // Exit (line 9), saving.
        left = f;
        press("test");
    }
};

// Preset 1 is what the coin preset step gives from the default preset 0; one
// step of the coins-per-credit editor then adds one coin.
constexpr auto kPreset1 = kPresets[1];
constexpr uint8_t kNewCoinsPerCredit = uint8_t(kPreset1[0] + 1);
constexpr uint8_t kNewDifficulty = uint8_t(kDefaultSettings[br::difficulty - br::settings] + 1);

std::vector<std::pair<uint32_t, int>> watches() {
    std::vector<std::pair<uint32_t, int>> w = {
        {var::game_mode, 2},
        {var::difficulty_rank, 1},
        {var::coin_setting_copy, 4},
        {kCredits, 1},
        {var::service_request, 1},
        {kBackupDifficulty, 1},
        {var::coin_credits, 2},
        {var::coin_count, 2},
        {var::join_count, 2},
        {var::new_play_count, 2},
        {var::self_test_results, 8},
        {var::self_test_results + 8, 8},
        {var::self_test_results + 16, 3},
        {var::service_flags, 1},
        {var::service_menu_index, 1},
    };
    // Text cells: the difficulty on the game page, the bookkeeping counts.
    for (auto [row, col] : {std::pair{5, 30},
                            {5, 28},
                            {5, 29},
                            {6, 29},
                            {7, 12},
                            {9, 24},
                            {9, 29},
                            {11, 29},
                            {12, 29},
                            {13, 29},
                            {15, 24},
                            {15, 28},
                            {15, 29},
                            {11, 16},
                            {11, 17},
                            {11, 28},
                            {6, 4}})
        w.push_back({cell_address(row, col), 2});
    return w;
}

constexpr uint64_t kFrames = 1400;
// The main menu is on the screen, the cursor on its way to the sound test.
constexpr uint64_t kMenuPicture = 615;

whole_run::options walk_options(int slices) {
    whole_run::options o = whole_run::table_run_options(service_walk().script, kFrames, 200, slices, 240);
    o.watch = watches();
    const service_walk walk;
    o.pictures = {kMenuPicture,
                  walk.cursor_on_inputs,
                  walk.game_page_edited + 5,
                  walk.coin_options_shown,
                  walk.coin_details_shown,
                  walk.bookkeeping_shown,
                  walk.input_held,
                  walk.input_released,
                  walk.colour_framed,
                  walk.colour_grid,
                  walk.sound_shown,
                  walk.self_tested,
                  walk.play_lengths_shown,
                  walk.reset_shown,
                  walk.cleared_shown};
    return o;
}

// The start after the walk, on the EEPROM file the walk left.
whole_run::options again_options(const std::vector<uint8_t>& eeprom) {
    whole_run::options again = whole_run::run_options("", 60, 60, 1, 60);
    again.eeprom = eeprom;
    again.watch = {{var::difficulty_rank, 1}, {var::coin_setting_copy, 4}, {kBackupDifficulty, 1}};
    return again;
}

const whole_reach::listed kReach("service", [](whole_run::runner& r) {
    std::vector<whole_run::outcome> out{r.run(walk_options(1))};
    if (out[0].eeprom) out.push_back(r.run(again_options(*out[0].eeprom)));
    return out;
});

// Checkpoints of the walk, the same for every slicing.
const char* const kWalkCheckpoints = R"(
200 F25ED46D9CAA99A5 0C83FC3D2F42A15C E229B46DD2F467D6 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 492B045FCA820FBB A6C556F9AAA03E65 9D3D0D0AB21F51BD B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 0EA01BFE38FAD9A9
400 207C46655BE9AD4D 3BE9CDCC5FF21BE7 2F7E39AEBBA16D60 2DF8040049B4F979 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 033BB0C6760F4CDD B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E208DD7295F9BD64 A6C556F9AAA03E65 9D3D0D0AB21F51BD B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 9C3E90A799030135
600 A148DA6DB27556A5 5A513BAAACD1F068 588DF4427665074E 932FAC73437D1219 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 88F0231D2709E696 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42B90B4B9E1BF6A2 FC878BE381A0CAA1 B2FC4EAB2E2E7A04 B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 C5232BBBB4F0CAC6
800 1C8D574C46469495 021DC3B48549F60A 9E83550C758D0AEF 0D6C390802309032 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 88F0231D2709E696 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 86628D2A4002E525 6ED9C1A1E5F948E9 B2FC4EAB2E2E7A04 B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 6F4159D4BD57AB94
1000 0DA348D05485352D 61181169F9977234 B63FBF7AE6D5E00A 0D6C390802309032 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 88F0231D2709E696 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 C756AB28FA988CD1 C12290680A9F4B82 B2FC4EAB2E2E7A04 B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 E8D9582AE3FF5421
1200 D080A8AFACD9EA05 96104C6C283238BB 69B47F0BFA2C1301 0D6C390802309032 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 88F0231D2709E696 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E1C714FF524C4F57 594E95BBD4CB51F6 B2FC4EAB2E2E7A04 B93A0C83CE3B6325 AC57B1B33797B542 B93A0C83CE3B6325 B93A0C83CE3B6325 A2432C26E7B18FE0
1400 9B44D11EA06575C5 8F1E0B002E83ADD2 3485AB539B0592A4 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 9FDA7D8B464DB76C A9A935E1FDEB63DF 9D3D0D0AB21F51BD B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 325A05897CEDDE7A
)";
constexpr whole_run::scenery kWalkScenery{.cuts = 0, .layers = 0};

const whole_run::outcome& walk_run() {
    return whole_run::run_once(IRONBELL_PROBE_EXE, "service walk", walk_options(1));
}

TEST(ServiceRun, SettingsAreChangedSavedAndReadBack) {
    whole_run::runner r(IRONBELL_PROBE_EXE);
    const service_walk walk;
    const auto& out = walk_run();
    ASSERT_EQ(out.status, 0) << out.err;

    // The play before the service mode left its counts: two coins of chute 1,
    // two credits from coins, one join of a new player.
    const uint64_t seen = walk.bookkeeping_shown;
    EXPECT_EQ(out.value_at(var::coin_count, seen), 2u);
    EXPECT_EQ(out.value_at(var::coin_credits, seen), 2u);
    EXPECT_EQ(out.value_at(var::join_count, seen), 1u);
    EXPECT_EQ(out.value_at(var::new_play_count, seen), 1u);

    // The game page shows the new difficulty (1-based) in the column before 31.
    EXPECT_EQ(out.value_at(cell_address(5, 30), walk.game_page_edited + 5), 0x0430u + kNewDifficulty + 1);

    // Bookkeeping page 1: numbers in attribute 4 end before column 30; a count
    // above 1 carries the plural mark six cells left of the number's end, in
    // attribute 0x0A; chutes 3 and 4 are greyed with two shared chutes.
    struct cell_case {
        int row, col;
        uint16_t value;
        const char* what;
    };
    const cell_case cells[] = {
        {5, 29, 0x0432, "chute 1 coins: 2"},       {5, 28, 0x0000, "chute 1 coins: one digit"},
        {6, 29, 0x0430, "chute 2 coins: 0"},       {7, 12, 0x0E00 | 'C', "chute 3 line greyed"},
        {9, 29, 0x0432, "coins in total: 2"},      {9, 24, 0x0A53, "coins in total: plural mark"},
        {11, 29, 0x0432, "credits from coins: 2"}, {12, 29, 0x0430, "service credits: 0"},
        {13, 29, 0x0432, "credits in total: 2"},   {15, 29, 0x0431, "joins: 1"},
        {15, 28, 0x0000, "joins: one digit"},      {15, 24, 0x0A00, "joins: no plural mark"},
    };
    // The same after the self test, which tests the shared RAM and restores it.
    for (uint64_t frame : {seen, walk.auto_bookkeeping})
        for (const auto& c : cells)
            EXPECT_EQ(out.value_at(cell_address(c.row, c.col), frame), c.value)
                << c.what << ", frame " << frame;

    // The pages in the picture itself: the menu's heading and lines, the game
    // page with the new difficulty, the bookkeeping page with its totals.
    whole_run::keep_pictures(out, "service", IRONBELL_ARTEFACTS);
    ASSERT_EQ(out.value_at(var::service_request, kMenuPicture), 0xFFu) << "the service mode runs";
    EXPECT_EQ(whole_run::shown_text(out, kMenuPicture, 1, 16, 7), "SERVICE");
    for (int i = 0; i < 10; ++i) {
        const std::string line = kMenuLines[i];
        EXPECT_EQ(whole_run::shown_text(out, kMenuPicture, 4 + 2 * i, 12, int(line.size())), line);
    }
    EXPECT_EQ(whole_run::shown_text(out, kMenuPicture, 4, 20, 4), " OFF") << "auto-run";
    EXPECT_EQ(whole_run::shown_text(out, kMenuPicture, 26, 4, 25), "SERVICE SWITCH: NEXT LINE");
    const uint64_t game_page = walk.game_page_edited + 5;
    EXPECT_EQ(whole_run::shown_text(out, game_page, 1, 14, 12), "GAME OPTIONS");
    EXPECT_EQ(whole_run::shown_text(out, game_page, 5, 4, 27),
              "DIFFICULTY                " + std::string(1, char('0' + kNewDifficulty + 1)));
    EXPECT_EQ(whole_run::shown_text(out, seen, 1, 14, 11), "BOOKKEEPING");
    EXPECT_EQ(whole_run::shown_text(out, seen, 9, 14, 16), "TOTAL COINS    2");
    EXPECT_EQ(whole_run::shown_text(out, seen, 15, 20, 10), "JOIN     1");

    // The self test finds every ROM and RAM good: the set carries the ROM
    // signature words over what it plants.
    const uint64_t results[3] = {out.value_at(var::self_test_results, walk.self_tested),
                                 out.value_at(var::self_test_results + 8, walk.self_tested),
                                 out.value_at(var::self_test_results + 16, walk.self_tested)};
    for (int item = 0; item < 19; ++item) {
        const uint64_t r = results[item / 8] >> (8 * (item % 8)) & 0xFF;
        EXPECT_EQ(r, 2u) << "item " << item;
    }

    // The input test lights player 1's button 1 while it is held, not player
    // 2's, and greys the start line with the join option off.
    const cell_case inputs[] = {
        {11, 16, 0x0411, "player 1 button 1: pressed"},
        {11, 17, 0x0412, "player 1 button 1: pressed, second cell"},
        {11, 28, 0x0013, "player 2 button 1: released"},
        {6, 4, 0x0E00 | 'S', "start line greyed"},
    };
    for (const auto& c : inputs)
        EXPECT_EQ(out.value_at(cell_address(c.row, c.col), walk.input_held), c.value) << c.what;

    // Auto-run went through every page and brought the menu back on its exit
    // line, auto-run still on and the settings marked changed.
    EXPECT_EQ(out.value_at(var::service_menu_index, walk.left), 9u);
    EXPECT_EQ(out.value_at(var::service_flags, walk.left), 0x05u);

    // Leaving ends the service request; the game starts again at the title with
    // the saved settings applied, and the changed coin settings dropped the
    // standing credit.
    const auto requests = out.values_of(var::service_request);
    ASSERT_EQ(requests, (std::vector<uint64_t>{0, 0xFF, 0})) << out.err;
    const uint64_t back = out.frames_of(var::service_request).back();
    EXPECT_GT(back, walk.left);
    EXPECT_EQ(out.value_at(var::game_mode, kFrames) & 0xFF, 3u);
    EXPECT_EQ(out.value_at(var::difficulty_rank, kFrames), kNewDifficulty);
    EXPECT_EQ(out.value_at(var::coin_setting_copy, kFrames),
              uint64_t(kNewCoinsPerCredit) | uint64_t(kPreset1[2]) << 8 | uint64_t(kPreset1[3]) << 16 |
                  uint64_t(kPreset1[1]) << 24);
    EXPECT_EQ(out.value_at(kCredits, kFrames), 0u);
    // The bookkeeping reset emptied the block, and it stays so: it lives in
    // the RAM shared with the sound board, which the re-initialisation keeps.
    for (uint32_t counter : {var::coin_count, var::coin_credits, var::join_count, var::new_play_count})
        EXPECT_EQ(out.value_at(counter, kFrames), 0u) << std::hex << counter;

    // The EEPROM file: two equal records, each with its CRC, the new settings
    // and the save count raised once by the exit (the first start wrote the
    // default record without counting).
    ASSERT_TRUE(out.eeprom);
    const auto& e = *out.eeprom;
    ASSERT_EQ(e.size(), 128u);
    EXPECT_EQ(std::vector<uint8_t>(e.begin(), e.begin() + 64), std::vector<uint8_t>(e.begin() + 64, e.end()));
    EXPECT_EQ(std::string(e.begin(), e.begin() + 4), "KOTA");
    EXPECT_EQ(le16(e, br::version), 0x8101);
    EXPECT_EQ(le16(e, br::revision), 1);
    EXPECT_EQ(le16(e, br::crc), backup_crc(&e[br::flip_screen]));
    EXPECT_EQ(le16(e, br::spare + br::crc), backup_crc(&e[br::spare + br::flip_screen]));
    EXPECT_EQ(e[br::difficulty], kNewDifficulty);
    EXPECT_EQ(e[br::coins_per_credit], kNewCoinsPerCredit);
    EXPECT_EQ(e[br::chute1_units], kPreset1[2]);
    EXPECT_EQ(e[br::chute2_units], kPreset1[3]);
    EXPECT_EQ(e[br::bonus_period], kPreset1[1]);
    EXPECT_EQ(e[br::coin_item], 26) << "a coin field edited by hand leaves no preset";
    EXPECT_EQ(e[br::free_play], 0) << "no free play";
    EXPECT_EQ(le16(e, br::save_count) | le16(e, br::save_count + 2) << 16, 1u);
    for (size_t i = br::settings; i < br::save_count; ++i) {
        if (i == br::coins_per_credit || i == br::chute1_units || i == br::chute2_units ||
            i == br::bonus_period || i == br::coin_item || i == br::difficulty)
            continue;
        EXPECT_EQ(e[i], kDefaultSettings[i - br::settings]) << "record byte +" << std::hex << i;
    }

    // The next start reads the file back: the settings variables show the
    // change from the first frame, and nothing is written.
    const auto next = r.run(again_options(e));
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.values_of(var::difficulty_rank), (std::vector<uint64_t>{kNewDifficulty}));
    EXPECT_EQ(next.values_of(kBackupDifficulty), (std::vector<uint64_t>{kNewDifficulty}));
    EXPECT_EQ(next.values_of(var::coin_setting_copy),
              (std::vector<uint64_t>{out.value_at(var::coin_setting_copy, kFrames)}));
    ASSERT_TRUE(next.eeprom);
    EXPECT_EQ(*next.eeprom, e);
}

// The coin pages: the coin and credit page under its title, the preset's
// number labelled on its line; on the coin settings page each chute's
// coins-to-credits row under a heading of coin counts 1 to 9, each count over
// the credits it gives (preset 1: one unit a credit, two units a coin, so two
// credits a coin up to the nine the row shows at most).
TEST(ServiceRun, TheCoinPagesShowTitlesAndCoinCountsOverTheirCredits) {
    const auto& out = walk_run();
    const service_walk walk;
    const uint64_t options = walk.coin_options_shown;
    EXPECT_EQ(whole_run::shown_text(out, options, 1, 14, 12), "COIN OPTIONS");
    EXPECT_EQ(whole_run::shown_text(out, options, 8, 4, 30), "PRESET" + std::string(15, ' ') + "NUMBER  2");
    EXPECT_EQ(whole_run::shown_text(out, options, 9, 15, 18), "A:  2 UNITS A COIN");

    const uint64_t details = walk.coin_details_shown;
    EXPECT_EQ(whole_run::shown_text(out, details, 1, 14, 12), "COIN DETAILS");
    // Chute A: row 12 over row 13; chute B: row 18 over row 19.
    for (int heading : {12, 18}) {
        EXPECT_EQ(whole_run::shown_text(out, details, heading, 3, 35), " 1   2   3   4   5   6   7   8   9 ")
            << "row " << heading;
        EXPECT_EQ(whole_run::shown_text(out, details, heading + 1, 3, 35),
                  " 2   4   6   8   9   9   9   9   9 ")
            << "row " << heading + 1;
        EXPECT_EQ(whole_run::shown_text(out, details, heading + 2, 2, 24), "CREDITS FOR 1 TO 9 COINS");
    }
}

// The coin settings page's first line prices a credit in the units each
// chute's line gives a coin, and its table agrees with that price: preset 1,
// one unit a credit and two units a coin, reads ONE CREDIT 1 UNIT over
// PER COIN 2 UNITS, and each coin of chute A makes two credits, up to the
// nine a row shows at most.
TEST(ServiceRun, TheCoinDetailsPriceAgreesWithItsTable) {
    const auto& out = walk_run();
    const uint64_t details = service_walk().coin_details_shown;
    auto trimmed = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        if (!s.empty() && s.back() == 'S') s.pop_back();  // the plural mark
        return s;
    };
    ASSERT_EQ(whole_run::shown_text(out, details, 6, 4, 10), "ONE CREDIT");
    const std::string price = whole_run::shown_text(out, details, 6, 23, 1);
    const std::string units = whole_run::shown_text(out, details, 11, 32, 1);
    ASSERT_TRUE(price[0] >= '1' && price[0] <= '9') << "price: " << price;
    ASSERT_TRUE(units[0] >= '1' && units[0] <= '9') << "units a coin: " << units;
    ASSERT_EQ(whole_run::shown_text(out, details, 11, 15, 8), "PER COIN");
    const std::string unit_word = trimmed(whole_run::shown_text(out, details, 11, 34, 5));
    EXPECT_EQ(unit_word, "UNIT");
    EXPECT_EQ(trimmed(whole_run::shown_text(out, details, 6, 25, 5)), unit_word)
        << "the price of a credit is counted in what a coin gives";
    const int per_credit = price[0] - '0', per_coin = units[0] - '0';
    for (int coins = 1; coins <= 9; ++coins) {
        const int credits = std::min(9, coins * per_coin / per_credit);
        const std::string want = std::string(" ") + char('0' + credits);
        EXPECT_EQ(whole_run::shown_text(out, details, 13, 3 + 4 * (coins - 1), 2), want)
            << coins << " coins at " << per_coin << " units a coin and " << per_credit << " a credit";
    }
}

// Every page the walk pictured, as a player reads it: no character's ink or
// shadow reaches its cell's bottom pixel row, so that each text row stands
// apart from the one below it (the coin settings' digit rows from their
// CREDITS FOR line, the two key lines at the foot of every page, the
// bookkeeping's and the input test's lists).
TEST(ServiceRun, EveryPagesTextRowsStandApart) {
    const auto& out = walk_run();
    ASSERT_EQ(out.pictures.size(), walk_options(1).pictures.size());
    for (const auto& [frame, p] : out.pictures) {
        int characters = 0, touching = 0;
        std::string first;
        for (int row = 0; 8 * row + 8 <= p.height; ++row)
            for (int column = 0; 8 * column + 8 <= p.width; ++column) {
                const std::string c = picture_text::text_at(p, row, column, 1);
                if (c == " ") continue;
                ++characters;
                // The glyphs leave the cell's first column blank: the backdrop.
                const uint32_t backdrop = p.at(8 * column, 8 * row);
                for (int x = 0; x < 8; ++x)
                    if (p.at(8 * column + x, 8 * row + 7) != backdrop) {
                        if (touching++ == 0)
                            first =
                                c + " at row " + std::to_string(row) + ", column " + std::to_string(column);
                        break;
                    }
            }
        EXPECT_GE(characters, 10) << "frame " << frame << " shows hardly any text";
        EXPECT_EQ(touching, 0) << "frame " << frame << ": " << touching
                               << " characters reach their cell's bottom row, the first " << first;
    }
    // The key lines, on adjacent rows, read apart on every page that has them.
    EXPECT_EQ(whole_run::shown_text(out, kMenuPicture, 26, 4, 25), "SERVICE SWITCH: NEXT LINE");
    EXPECT_EQ(whole_run::shown_text(out, kMenuPicture, 27, 4, 19), "TEST SWITCH: SELECT");
}

// The picture the walk wrote of `frame`.
const picture_text::picture& picture_of(const whole_run::outcome& out, uint64_t frame) {
    static const picture_text::picture none;
    const auto it = out.pictures.find(frame);
    if (it == out.pictures.end()) {
        ADD_FAILURE() << "no picture of frame " << frame;
        return none;
    }
    return it->second;
}

using picture_text::ink_at;

// How far apart two colours are: the differences of red, green and blue, added.
int distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0}) d += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
    return d;
}

// The main menu with its cursor on line 2 (INPUTS): that line's ink stands
// clearly apart from every other line's, the auto-run line's among them,
// and from the backdrop.
TEST(ServiceRun, TheCursorLineStandsApartInColour) {
    const auto& out = walk_run();
    const service_walk walk;
    const uint64_t frame = walk.cursor_on_inputs;
    ASSERT_EQ(out.value_at(var::service_menu_index, frame), 2u);
    const auto& p = picture_of(out, frame);
    if (p.width == 0) return;
    EXPECT_EQ(whole_run::shown_text(out, frame, 8, 12, 6), "INPUTS");
    const uint32_t cursor = ink_at(p, 8, 12, 'I');
    const uint32_t backdrop = p.at(0, 8 * 2);  // row 2 is empty
    EXPECT_GE(distance(cursor, backdrop), 160) << std::hex << cursor << " on " << backdrop;
    struct other {
        int row, column;
        char c;
        const char* what;
    };
    const other others[] = {{1, 16, 'S', "heading"},        {4, 12, 'A', "auto-run line"},
                            {6, 12, 'S', "self test line"}, {10, 12, 'S', "sound test line"},
                            {22, 12, 'E', "exit line"},     {26, 4, 'S', "footer"}};
    for (const auto& o : others) {
        EXPECT_EQ(whole_run::shown_text(out, frame, o.row, o.column, 1), std::string(1, o.c)) << o.what;
        const uint32_t ink = ink_at(p, o.row, o.column, o.c);
        EXPECT_GE(distance(cursor, ink), 160)
            << o.what << ": " << std::hex << ink << " and the cursor's " << cursor;
    }
}

// The game page's two bars, difficulty above energy, as a player sees them:
// each a run of '=' from the same first column to the same last one, lit
// from that first column, two cells a step: difficulty 5 (the walk's, one up
// from the default) lights 10, energy 400 lights 8.
TEST(ServiceRun, TheGamePagesBarsLineUp) {
    const auto& out = walk_run();
    const service_walk walk;
    const uint64_t frame = walk.game_page_edited + 5;
    const auto& p = picture_of(out, frame);
    if (p.width == 0) return;
    struct bar {
        int first = -1, last = -1, lit = 0, lit_from = -1;
    };
    const uint32_t value_ink = ink_at(p, 5, 30, char('0' + kNewDifficulty + 1));  // the yellow of a value
    auto bar_of = [&](int row) {
        bar b;
        for (int column = 0; column < 40; ++column) {
            if (picture_text::text_at(p, row, column, 1) != "=") continue;
            if (b.first < 0) b.first = column;
            b.last = column;
            if (ink_at(p, row, column, '=') == value_ink) {
                if (b.lit_from < 0) b.lit_from = column;
                b.lit += 1;
            }
        }
        return b;
    };
    const bar difficulty = bar_of(7), energy = bar_of(11);
    ASSERT_GE(difficulty.first, 0) << "no difficulty bar";
    ASSERT_GE(energy.first, 0) << "no energy bar";
    EXPECT_EQ(difficulty.first, energy.first) << "the bars start in different columns";
    EXPECT_EQ(difficulty.last, energy.last) << "the bars end in different columns";
    EXPECT_EQ(difficulty.lit_from, difficulty.first);
    EXPECT_EQ(difficulty.lit, 2 * (kNewDifficulty + 1));
    EXPECT_EQ(energy.lit_from, energy.first);
    EXPECT_EQ(energy.lit, 8);
}

// Bookkeeping page 1: a count above 1 ends its line's word with the plural
// mark; the word reads in one ink, its S in the same as its other letters
// (TOTAL COINS, COIN CREDITS, TOTAL CREDITS with two of each). The labels
// stand right-aligned: the chutes' lines, whose counts take no mark, end in
// the column of those marks too (the walk's chute 2 counts 0 coins).
TEST(ServiceRun, TheBookkeepingsPluralMarksJoinTheirWords) {
    const auto& out = walk_run();
    const service_walk walk;
    const uint64_t frame = walk.bookkeeping_shown;
    const auto& p = picture_of(out, frame);
    if (p.width == 0) return;
    struct word {
        int row, column;
        const char* text;
    };
    auto label_end = [&](int row) {
        int last = -1;
        for (int column = 0; column < 26; ++column)
            if (whole_run::shown_text(out, frame, row, column, 1) != " ") last = column;
        return last;
    };
    for (int row : {5, 6, 11, 13}) EXPECT_EQ(label_end(row), label_end(9)) << "row " << row;
    for (const word w : {word{9, 14, "TOTAL COINS"}, {11, 13, "COIN CREDITS"}, {13, 12, "TOTAL CREDITS"}}) {
        const int length = int(std::string(w.text).size());
        ASSERT_EQ(whole_run::shown_text(out, frame, w.row, w.column, length), w.text);
        const uint32_t ink = ink_at(p, w.row, w.column, w.text[0]);
        for (int k = 1; k < length; ++k)
            if (w.text[k] != ' ') {
                EXPECT_EQ(ink_at(p, w.row, w.column + k, w.text[k]), ink)
                    << w.text << ": " << w.text[k] << " at " << k << std::hex << " in " << ink;
            }
    }
}

// The coin pages: a count and the word it counts read in one ink, the word's
// plural S (after a count above 1) too: 1 CREDIT to start on the coin and
// credit page; 1 UNIT a credit and 2 UNITS a coin for each chute on the coin
// settings page.
TEST(ServiceRun, TheCoinPagesCountsAndTheirWordsReadInOneInk) {
    const auto& out = walk_run();
    const service_walk walk;
    struct counted {
        uint64_t frame;
        int row, column;  // the count's cell; the word follows after a blank
        const char* text;
    };
    const counted words[] = {{walk.coin_options_shown, 6, 25, "1 CREDIT"},
                             {walk.coin_details_shown, 6, 23, "1 UNIT"},
                             {walk.coin_details_shown, 11, 32, "2 UNITS"},
                             {walk.coin_details_shown, 17, 32, "2 UNITS"}};
    for (const counted& w : words) {
        const auto& p = picture_of(out, w.frame);
        if (p.width == 0) return;
        const int length = int(std::string(w.text).size());
        ASSERT_EQ(whole_run::shown_text(out, w.frame, w.row, w.column, length), w.text) << "row " << w.row;
        const uint32_t ink = ink_at(p, w.row, w.column, w.text[0]);
        for (int k = 2; k < length; ++k)
            EXPECT_EQ(ink_at(p, w.row, w.column + k, w.text[k]), ink)
                << w.text << " on row " << w.row << ": " << w.text[k] << " at " << k << std::hex << " in "
                << ink;
    }
}

// The input test's indicators in the picture: player 1's button 1 a filled
// box while it is held, an empty one once it is let go; player 2's an empty
// box all along.
TEST(ServiceRun, AHeldButtonFillsItsIndicator) {
    const auto& out = walk_run();
    const service_walk walk;
    // The middle and the top-left corner of the indicator whose left cell is
    // (row, column); the backdrop from the empty row 2.
    struct seen {
        uint32_t middle, corner, backdrop;
    };
    auto indicator = [&](uint64_t frame, int row, int column) {
        const auto& p = picture_of(out, frame);
        if (p.width == 0) return seen{};
        return seen{p.at(8 * column + 7, 8 * row + 3), p.at(8 * column + 1, 8 * row), p.at(0, 8 * 2)};
    };
    const seen held = indicator(walk.input_held, 11, 16);
    EXPECT_NE(held.middle, held.backdrop) << "held: filled";
    EXPECT_EQ(held.middle, held.corner) << "held: filled in one colour";
    const seen other = indicator(walk.input_held, 11, 28);
    EXPECT_NE(other.corner, other.backdrop) << "player 2: its box shows";
    EXPECT_EQ(other.middle, other.backdrop) << "player 2: empty";
    const seen released = indicator(walk.input_released, 11, 16);
    EXPECT_NE(released.corner, released.backdrop) << "let go: its box shows";
    EXPECT_EQ(released.middle, released.backdrop) << "let go: empty";
    EXPECT_NE(held.corner, released.corner) << "held and let go in colours of their own";
}

// The colour test: page 1 frames the screen with one line round its edges,
// page 2 lays a grid of lines eight pixels apart inside that frame.
TEST(ServiceRun, TheColourTestDrawsItsFrameAndItsGrid) {
    const auto& out = walk_run();
    const service_walk walk;
    ASSERT_EQ(whole_run::shown_text(out, walk.colour_framed, 1, 14, 11), "COLOUR TEST");
    ASSERT_EQ(whole_run::shown_text(out, walk.colour_grid, 0, 13, 13), " COLOUR GRID ");
    // The pixels of a line from (x0, y0) to (x1, y1), across or down, that
    // do not have `colour`.
    auto off_line = [](const picture_text::picture& p, int x0, int y0, int x1, int y1, uint32_t colour) {
        int off = 0;
        for (int x = x0, y = y0;; x += x1 > x0, y += y1 > y0) {
            off += p.at(x, y) != colour;
            if (x == x1 && y == y1) return off;
        }
    };
    const auto& framed = picture_of(out, walk.colour_framed);
    const auto& grid = picture_of(out, walk.colour_grid);
    if (framed.width == 0 || grid.width == 0) return;
    const int right = framed.width - 5, bottom = framed.height - 5;  // pixel 3 of the last cells
    const uint32_t line = framed.at(3, 3);
    EXPECT_NE(line, framed.at(1, 1)) << "a line, not the backdrop";
    EXPECT_EQ(off_line(framed, 3, 3, right, 3, line), 0) << "top";
    EXPECT_EQ(off_line(framed, 3, bottom, right, bottom, line), 0) << "bottom";
    EXPECT_EQ(off_line(framed, 3, 3, 3, bottom, line), 0) << "left";
    EXPECT_EQ(off_line(framed, right, 3, right, bottom, line), 0) << "right";
    EXPECT_EQ(off_line(framed, 4, 8 * 14 + 3, 24, 8 * 14 + 3, line), 21)
        << "inside the frame, left of the bars";
    // Page 2: the line across row 10 and the one down column 5 (no text on
    // either), and the squares between the lines empty.
    EXPECT_EQ(off_line(grid, 3, 8 * 10 + 3, right, 8 * 10 + 3, line), 0) << "grid, across";
    EXPECT_EQ(off_line(grid, 8 * 5 + 3, 3, 8 * 5 + 3, bottom, line), 0) << "grid, down";
    // The title stands in the frame's top line, which goes on either side of
    // it, and leaves the grid whole: every cell inside the frame shows its
    // crossing, but for the blinking message's cells on its row (the walk has
    // auto-run on: AUTO RUN: PRESS TEST, 20 cells) and the one the page
    // empties after them.
    EXPECT_EQ(off_line(grid, 3, 3, 8 * 12 + 7, 3, line), 0) << "top, left of the title";
    EXPECT_EQ(off_line(grid, 8 * 26, 3, right, 3, line), 0) << "top, right of the title";
    const auto crossing = synthetic::font::glyph(0x1F);
    std::string cut;
    for (int row = 1; row <= 26; ++row)
        for (int column = 1; column <= 38; ++column) {
            if (row == kMessageRow && column >= kMessageColumn && column <= kMessageColumn + 20) continue;
            if (!picture_text::shows(grid, 8 * column, 8 * row, 1, crossing))
                cut += " (" + std::to_string(row) + ", " + std::to_string(column) + ")";
        }
    EXPECT_EQ(cut, "") << "cells of the grid without their crossing";
}

// The service mode entered over the attract sequence's presentation scene,
// then the colour test's grid page, whose black squares would show any
// sprite still listed: the scene's sprite is gone with the scene. Then back
// to the menu and the self test, auto-run off, its page through one blink.
constexpr uint64_t kOverTheAttract = 800;  // the presentation scene's sprite on the screen
constexpr uint64_t kGridOverTheAttract = kOverTheAttract + 105;
constexpr uint64_t kBlink = 40;  // one blink of a page's message and more, in frames
constexpr uint64_t kSelfTestOverTheAttract = kGridOverTheAttract + kBlink + 90;

whole_run::options over_the_attract_options() {
    play_script::presses p;
    p.at(kOverTheAttract, "test");
    p.press("service", 5);  // the menu starts on its exit line: line 4, the colour test
    p.press("test");        // its first page; the next press its grid
    p.f += 20;
    p.press("test");
    p.at(kGridOverTheAttract + kBlink + 5, "test");  // back to the menu, its cursor on line 4
    p.press("service", 7);                           // line 1, the self test
    p.press("test");
    whole_run::options o = whole_run::run_options(p.script, kSelfTestOverTheAttract + kBlink, 300, 1, 240);
    o.watch = {{var::service_screen, 4}};
    o.pictures = {kOverTheAttract - 1, kGridOverTheAttract};
    // The grid page's message, then the self test's, through one blink,
    // every four frames.
    for (uint64_t f = kGridOverTheAttract + 4; f <= kGridOverTheAttract + kBlink; f += 4)
        o.pictures.push_back(f);
    for (uint64_t f = kSelfTestOverTheAttract; f <= kSelfTestOverTheAttract + kBlink; f += 4)
        o.pictures.push_back(f);
    return o;
}

const whole_run::outcome& over_the_attract_run() {
    return whole_run::run_once(IRONBELL_PROBE_EXE, "service over the attract", over_the_attract_options());
}

TEST(ServiceRun, EnteredOverTheAttractItShowsNoSpriteOfIt) {
    const auto& out = over_the_attract_run();
    ASSERT_EQ(out.status, 0) << out.err;
    whole_run::keep_pictures(out, "service-over-attract", IRONBELL_ARTEFACTS);
    ASSERT_EQ(whole_run::shown_text(out, kGridOverTheAttract, 0, 14, 11), "COLOUR GRID");
    const auto& before = picture_of(out, kOverTheAttract - 1);
    const auto& grid = picture_of(out, kGridOverTheAttract);
    if (before.width == 0 || grid.width == 0) return;
    // Before the test switch a sprite shows: a cell that is not black and
    // shows no letter.
    int sprite_cells = 0;
    for (int row = 0; row < before.height / 8; ++row)
        for (int column = 0; column < before.width / 8; ++column) {
            if (picture_text::text_at(before, row, column, 1) != " ") continue;
            bool lit = false;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) lit |= before.at(8 * column + x, 8 * row + y) != 0;
            sprite_cells += lit;
        }
    ASSERT_GT(sprite_cells, 0) << "no sprite on the screen as the test switch is pressed";
    // The middle of every square of the grid (the message's text row 25
    // aside) is black.
    int coloured = 0;
    for (int row = 1; row <= 26; ++row)
        for (int column = 1; column <= 38; ++column)
            if (row != kMessageRow) coloured += grid.at(8 * column + 6, 8 * row + 6) != 0;
    EXPECT_EQ(coloured, 0);
}

// The grid page's blinking message, PRESS TEST SWITCH on row 25 after a
// blank cell: the grid goes on right up to that first cell, and once the
// blink has erased it, only its own cells and the one the page empties after
// it (where the erase stops) lack the grid; shown or erased, no strip of
// erased grid follows it.
TEST(ServiceRun, TheGridPagesMessageBlinksOverItsOwnCellsOnly) {
    const auto& out = over_the_attract_run();
    ASSERT_EQ(out.status, 0) << out.err;
    const std::string message = "PRESS TEST SWITCH";
    const size_t first = whole_run::shown_text(out, kGridOverTheAttract, kMessageRow, 0, 40).find(message);
    ASSERT_NE(first, std::string::npos) << "the message shows as the page opens";
    // Its cells, [from, to): the blank it starts with, then its letters.
    ASSERT_EQ(first, size_t(kMessageColumn + 1));
    const int from = kMessageColumn, to = int(first + message.size());
    const auto crossing = synthetic::font::glyph(0x1F);
    int shown = 0, erased = 0;
    for (const auto& [frame, p] : out.pictures) {
        if (frame < kGridOverTheAttract || frame > kGridOverTheAttract + kBlink) continue;
        const std::string row = whole_run::shown_text(out, frame, kMessageRow, 0, 40);
        const bool on = row.substr(first, message.size()) == message;
        (on ? shown : erased) += 1;
        if (!on) {
            EXPECT_EQ(row, std::string(40, ' ')) << "frame " << frame << ": erased, not moved";
        }
        for (int column = 1; column <= 38; ++column) {
            if (column >= from && column <= to) continue;  // its cells and the emptied one
            EXPECT_TRUE(picture_text::shows(p, 8 * column, 8 * kMessageRow, 1, crossing))
                << "frame " << frame << ", message " << (on ? "shown" : "erased") << ": no grid in column "
                << column;
        }
    }
    EXPECT_GT(shown, 1);
    EXPECT_GT(erased, 0);
}

// The self test's page with auto-run off: its last line is the blinking
// PRESS TEST SWITCH alone, and once the blink has erased it the line is
// empty; no letter of the progress message the RAM tests showed in the
// message's place stays beside it.
TEST(ServiceRun, TheSelfTestsMessageBlinksAloneOnItsLine) {
    const auto& out = over_the_attract_run();
    ASSERT_EQ(out.status, 0) << out.err;
    int shown = 0, erased = 0;
    for (const auto& [frame, p] : out.pictures) {
        if (frame < kSelfTestOverTheAttract) continue;
        ASSERT_EQ(whole_run::shown_text(out, frame, 1, 6, 24), "SELF TEST OF ROM AND RAM")
            << "frame " << frame;
        const std::string row = whole_run::shown_text(out, frame, kMessageRow, 0, 40);
        const size_t first = row.find_first_not_of(' ');
        if (first == std::string::npos) {
            erased += 1;
            continue;
        }
        shown += 1;
        EXPECT_EQ(row.substr(first, row.find_last_not_of(' ') + 1 - first), "PRESS TEST SWITCH")
            << "frame " << frame << ": the line reads \"" << row << "\"";
    }
    EXPECT_GT(shown, 1);
    EXPECT_GT(erased, 0);
}

// The CRC as the run checks it, on the vector that fixes it: 54 bytes 0x00 to
// 0x35 give 0x1342, 54 zero bytes give 0.
TEST(ServiceRun, TheCheckOfTheRunComputesTheBackupCrc) {
    uint8_t b[54];
    for (int i = 0; i < 54; ++i) b[i] = uint8_t(i);
    EXPECT_EQ(backup_crc(b), 0x1342);
    for (auto& x : b) x = 0;
    EXPECT_EQ(backup_crc(b), 0);
}

// The walk's checkpoints match the recorded table, and the same walk cut into
// 7 and 1,000 time slices per stretch of sound-board time gives them too.
TEST(ServiceRun, TheWalkIsTheSameInEveryTimeSlicing) {
    whole_run::runner r(IRONBELL_PROBE_EXE);
    const auto first = r.run(walk_options(1));
    EXPECT_EQ(whole_run::slicing_mismatches(
                  kWalkCheckpoints, kWalkScenery, first,
                  [](int slices) { return whole_run::runner(IRONBELL_PROBE_EXE).run(walk_options(slices)); }),
              "");
}

}  // namespace
