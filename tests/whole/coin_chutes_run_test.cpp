// Coins with a chute per player, put in as a player at the keyboard would:
// the EEPROM holds the service mode's per-player coin layout for two, three
// and four players. The control script's coin1 and coin2 clear the system
// byte's bits that the host's keys 5 and 6 clear (chutes 1 and 2; the host's
// input tests hold the keys to those bits), and the service key gives a
// credit of its own. Chute 1 credits the last player, chute 2 the one
// before; the first players of a three- or four-player layout have chutes
// with no key, and get credits from the service key alone. Then the last
// player's button 1 joins on chute 1's credit, and the credit left over
// becomes energy.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "game/engine/object.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "game/operator/vars.h"
#include "tests/support/picture_text.h"
#include "tests/support/synthetic/font.h"
#include "tests/support/whole_run.h"

namespace {

namespace br = backup_record;

constexpr uint64_t kFrames = 330;
constexpr uint64_t kCoin1 = 100, kCoin2 = 140, kService = 180, kJoin = 240;
constexpr uint16_t kStartEnergy = 300;  // the EEPROM's

struct layout {
    const char* name;
    uint8_t player_count;  // the setting: 0, 1, 2 for 2, 3, 4 players
    int players;
    int chute1_player, chute2_player;  // 1-4
    const char* table;                 // checkpoints
};

const char* const kTwoPlayers = R"(
100 164A2BC7D90E318D 715EDF34F3B36070 DA98C4DF08C8640A 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 402BF164AA018BF3 D39AB0479BD5611B 96481F90AB86D065 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 2EDF0BEC1A87E71F
200 5624C8C50635A36D C661AFBBDC7535FC 37A1106094793F7A 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 727B7602D29439C5 CC1F31DA06BA95E7 96481F90AB86D065 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 50848E1EFB0AF7F5
300 E212340A44BBF665 7CF4ECB09484ADBC 284021A7CA846351 7C7C6838E5B7F185 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 2689C3F52A6D52B5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 EB77BC8206A961E7 E3E7D8485BEF79FB 8EDA0ADFF23BD605 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8EA063D2E368E658
)";
const char* const kThreePlayers = R"(
100 3DE8CAE25C7E8EC5 D57E59890DFA9F39 DA98C4DF08C8640A 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 02F20F4B3A405062 52D237207D859D0B E14FA27A9B25BAD5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 2EDF0BEC1A87E71F
200 22638DC37A20D55D 0CCD80C2D86985E2 37A1106094793F7A 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8B6B7A26951CF3D6 77319327D468C31E E14FA27A9B25BAD5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 50848E1EFB0AF7F5
300 E212340A44BBF665 4439EEBC07702AC2 284021A7CA846351 7C7C6838E5B7F185 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 94D4F403C689BAA7 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 F355DB4A6AAD8B7E 0EA6409DFE6016E2 25E6AD83137725EC B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 A859243944B50559
)";
const char* const kFourPlayers = R"(
100 C6EE4561454C4D6D A0D090F1DF6F9DCE DA98C4DF08C8640A 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 538D21698C05FB99 506F176889B98D43 9D1B9BA1D4C2EDCD B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 2EDF0BEC1A87E71F
200 2CF8622766A3718D 08DEC931879879B8 37A1106094793F7A 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 D33E5E9EC1BAE8CF 7C5F4FE9BEBB4CF9 9D1B9BA1D4C2EDCD B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 50848E1EFB0AF7F5
300 E212340A44BBF665 C7CBDBBB20298297 284021A7CA846351 7C7C6838E5B7F185 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 38A0189465045954 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 D0BE3216D6A71527 F5F674367D613785 5C822F97C617D5EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 CDA00472354A1A3E
)";

constexpr whole_run::scenery kChuteScenery{.cuts = 0, .layers = 0};
const layout kLayouts[] = {
    {"TwoPlayers", 0, 2, 2, 1, kTwoPlayers},
    {"ThreePlayers", 1, 3, 3, 2, kThreePlayers},
    {"FourPlayers", 2, 4, 4, 3, kFourPlayers},
};

void PrintTo(const layout& l, std::ostream* os) { *os << l.name; }

uint32_t record(int player) { return var::player_records + player_record::size * uint32_t(player - 1); }

// The last player's button 1 (the script's button1 to button4).
std::string script(const layout& l) {
    return std::to_string(kCoin1) + " press coin1\n" + std::to_string(kCoin2) + " press coin2\n" +
           std::to_string(kService) + " press service\n" + std::to_string(kJoin) + " press button" +
           std::to_string(l.players) + "\n";
}

whole_run::options chute_options(const layout& l, int slices) {
    whole_run::options o = whole_run::table_run_options(script(l), kFrames, 100, slices, 120);
    o.eeprom = whole_run::settings_eeprom([&l](uint8_t* r) {
        r[br::player_count] = l.player_count;
        r[br::chute_per_player] = 1;
    });
    o.watch = {{var::coin_mode, 1}, {var::game_mode, 1}, {var::game_flags, 1}};
    for (uint32_t k = 0; k < 4; ++k) o.watch.push_back({var::credit_records + credit_record::size * k, 1});
    for (int p = 1; p <= 4; ++p) {
        o.watch.push_back({record(p) + player_record::credit_offset, 1});
        o.watch.push_back({record(p) + object_record::energy, 2});
    }
    return o;
}

const whole_run::outcome& chute_run(const layout& l) {
    return whole_run::run_once(IRONBELL_PROBE_EXE, std::string("coin_chutes_") + l.name, chute_options(l, 1));
}

// Each player's credits at the end of `frame`, players 1 up: read from the
// credit record the player's slot names.
std::vector<uint64_t> credits(const whole_run::outcome& out, const layout& l, uint64_t frame) {
    std::vector<uint64_t> c;
    for (int p = 1; p <= l.players; ++p) {
        const uint64_t offset = out.value_at(record(p) + player_record::credit_offset, frame);
        c.push_back(out.value_at(var::work_ram_base + uint32_t(offset), frame));
    }
    return c;
}

class CoinChutesRun : public ::testing::TestWithParam<layout> {};

TEST_P(CoinChutesRun, ChuteOneCreditsTheLastPlayerAndChuteTwoTheOneBefore) {
    const layout& l = GetParam();
    const auto& out = chute_run(l);
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.value_at(var::coin_mode, 1), uint64_t(3 + l.player_count)) << "one chute per player";

    // Nothing before the first coin; one coin, one credit, to one player.
    std::vector<uint64_t> expected(size_t(l.players), 0);
    EXPECT_EQ(credits(out, l, kCoin1 - 1), expected);
    expected[size_t(l.chute1_player - 1)] = 1;
    EXPECT_EQ(credits(out, l, kCoin2 - 1), expected) << "key 5, chute 1";
    expected[size_t(l.chute2_player - 1)] = 1;
    EXPECT_EQ(credits(out, l, kService - 1), expected) << "key 6, chute 2";
    // The service key: a credit for every player, those whose chutes have no
    // key among them.
    for (auto& c : expected) ++c;
    EXPECT_EQ(credits(out, l, kJoin - 1), expected) << "service";
}

// The last player joins from the title with button 1 on chute 1's credits:
// one pays for the join, the other turns into energy.
TEST_P(CoinChutesRun, TheLastPlayerJoinsOnChuteOnesCredit) {
    const layout& l = GetParam();
    const auto& out = chute_run(l);
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.value_at(var::game_flags, kJoin - 1) & 0x0F, 0u);
    EXPECT_EQ(out.value_at(var::game_flags, kFrames) & 0x0F, 1u << (l.players - 1)) << "the last slot alone";
    EXPECT_EQ(out.value_at(record(l.players) + object_record::energy, kFrames), 2u * kStartEnergy);
    EXPECT_EQ(credits(out, l, kFrames)[size_t(l.players - 1)], 0u);
}

TEST_P(CoinChutesRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    const layout& l = GetParam();
    EXPECT_EQ(
        whole_run::slicing_mismatches(
            l.table, kChuteScenery, chute_run(l),
            [&](int slices) { return whole_run::runner(IRONBELL_PROBE_EXE).run(chute_options(l, slices)); }),
        "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, CoinChutesRun, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// The credit lines as a person reads them on the attract screens, in two
// short runs that settings alone set up, each with a picture of its last
// frame.
constexpr uint64_t kLinePicture = 150;

struct line_setting {
    const char* name;
    const char* script;
    std::function<void(uint8_t*)> change;
    const char* table;  // checkpoints
};

// Two coins a credit, one coin in the shared chute.
const line_setting kHalfCredit = {"credit-line-half", "60 press coin1\n",
                                  [](uint8_t* r) { r[br::coins_per_credit] = 2; }, R"(
150 C9B99879F3996A65 0186559050434D6D 11CD19354381EDB9 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 CF749A5985076764 7637B1933C59F55A 9D3D0D0AB21F51BD B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 73A828201FEC5D44
)"};
// Four chutes, one a player, with free play.
const line_setting kFourChutesFree = {"credit-line-free-play", "",
                                      [](uint8_t* r) {
                                          r[br::player_count] = 2;
                                          r[br::chute_per_player] = 1;
                                          r[br::free_play] = 0xFF;
                                      },
                                      R"(
150 B503BC145243C4ED 287FDAD157554C1E B78F8BFB1734BA80 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 42351E3DFEB7D554 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 4E5E4CBA6FE84C76 07B09179303D357F 9D1B9BA1D4C2EDCD B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 9C9CDF15CAF469E4
)"};

constexpr whole_run::scenery kLineScenery{.cuts = 0, .layers = 0};

whole_run::options line_options(const line_setting& l, int slices) {
    whole_run::options o = whole_run::table_run_options(l.script, kLinePicture, kLinePicture, slices, 60);
    o.eeprom = whole_run::settings_eeprom(l.change);
    o.watch = {{var::coin_mode, 1}, {var::credit_records, 2}};
    o.pictures = {kLinePicture};
    return o;
}

const whole_run::outcome& line_run(const line_setting& l) {
    return whole_run::run_once(IRONBELL_PROBE_EXE, l.name, line_options(l, 1));
}

// Two coins a credit, one coin in the shared chute: the credit line (row 26
// from column 14) shows CREDIT 0 and the half credit after it, the coin's
// unit over the two coins a credit takes, so the coin is not lost.
TEST(CoinCreditLine, OneCoinOfTwoShowsAsAHalfCredit) {
    const auto& out = line_run(kHalfCredit);
    ASSERT_EQ(out.status, 0) << out.err;
    whole_run::keep_pictures(out, kHalfCredit.name, IRONBELL_ARTEFACTS);
    ASSERT_EQ(out.value_at(var::coin_mode, kLinePicture), 0u) << "one shared chute";
    ASSERT_EQ(out.value_at(var::credit_records, kLinePicture), 0x0100u) << "no credit, one unit";
    EXPECT_EQ(whole_run::shown_text(out, kLinePicture, 26, 14, 8), "CREDIT 0");
    ASSERT_EQ(out.pictures.count(kLinePicture), 1u);
    const auto& p = out.pictures.at(kLinePicture);
    EXPECT_TRUE(
        picture_text::shows(p, 8 * 22, 8 * 26, 1, synthetic::font::glyph(synthetic::font::fraction_units(1))))
        << "1, the coin's unit";
    EXPECT_TRUE(
        picture_text::shows(p, 8 * 23, 8 * 26, 1, synthetic::font::glyph(synthetic::font::fraction_coins(2))))
        << "over 2, the coins a credit takes";
    EXPECT_EQ(whole_run::shown_text(out, kLinePicture, 26, 22, 2), "  ") << "read as no letter";
}

// Four chutes with free play: each chute's place on row 26 (columns 3, 12,
// 21 and 30, nine cells each) shows its free-play text with a blank cell
// before the next, so that neighbouring texts stand apart.
TEST(CoinCreditLine, FourChutesOnFreePlayStandApart) {
    const auto& out = line_run(kFourChutesFree);
    ASSERT_EQ(out.status, 0) << out.err;
    whole_run::keep_pictures(out, kFourChutesFree.name, IRONBELL_ARTEFACTS);
    ASSERT_EQ(out.value_at(var::coin_mode, kLinePicture), 5u) << "a chute per player, four players";
    const std::string line = whole_run::shown_text(out, kLinePicture, 26, 3, 36);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(line.substr(size_t(9 * k), 4), "FREE") << "chute " << k << " in: " << line;
        EXPECT_EQ(line[size_t(9 * k + 8)], ' ') << "the last cell of chute " << k << "'s place in: " << line;
    }
}

// The title's background scene with a chute per player and free play, for
// two, three and four players, a picture every four frames while it runs:
// each chute's prompt on row 25 and its credit line on row 26 from the column
// the game gives the chute, in the eight cells its prompt fills (BUTTON 1).
struct free_scene {
    const char* name;
    uint8_t player_count;      // the setting: 0, 1, 2 for 2, 3, 4 players
    std::vector<int> columns;  // each chute's first column
};
const free_scene kFreeScenes[] = {
    {"TwoPlayers", 0, {7, 25}},
    {"ThreePlayers", 1, {3, 15, 27}},
    {"FourPlayers", 2, {3, 12, 21, 30}},
};
void PrintTo(const free_scene& s, std::ostream* os) { *os << s.name; }

constexpr uint64_t kSceneFrom = 180, kSceneTo = 700;  // the scene runs within these
constexpr uint16_t kSceneMode = 0x0F03;               // mode 3, submode 15: the scene runs
constexpr int kPromptRow = 25, kCreditRow = 26, kPlaceCells = 8;

whole_run::options free_scene_options(const free_scene& s) {
    whole_run::options o = whole_run::run_options("", kSceneTo, kSceneTo, 1, 60);
    o.eeprom = whole_run::settings_eeprom([&s](uint8_t* r) {
        r[br::player_count] = s.player_count;
        r[br::chute_per_player] = 1;
        r[br::free_play] = 0xFF;
    });
    o.watch = {{var::game_mode, 2}, {var::coin_mode, 1}};
    for (uint64_t f = kSceneFrom; f < kSceneTo; f += 4) o.pictures.push_back(f);
    return o;
}

const whole_run::outcome& free_scene_run(const free_scene& s) {
    return whole_run::run_once(IRONBELL_PROBE_EXE, std::string("free_scene_") + s.name,
                               free_scene_options(s));
}

// The frames of the scene whose pictures the run wrote.
std::vector<uint64_t> scene_frames(const whole_run::outcome& out) {
    std::vector<uint64_t> frames;
    for (const auto& [frame, p] : out.pictures)
        if (out.value_at(var::game_mode, frame) == kSceneMode) frames.push_back(frame);
    return frames;
}

class FreePlayTitleScene : public ::testing::TestWithParam<free_scene> {};

// The prompts read BUTTON 1 (shown) or nothing (erased), each over its
// chute's FREE, and no other text stands on them: the row above the
// prompts is empty all across, and the logo's closing text (BUTTON 1 too)
// shows higher up.
TEST_P(FreePlayTitleScene, NoTextStandsOnThePrompts) {
    const free_scene& s = GetParam();
    const auto& out = free_scene_run(s);
    ASSERT_EQ(out.status, 0) << out.err;
    whole_run::keep_pictures(out, std::string("free-scene-") + s.name, IRONBELL_ARTEFACTS);
    ASSERT_EQ(out.value_at(var::coin_mode, kSceneTo), 3u + s.player_count) << "a chute per player";
    const auto frames = scene_frames(out);
    ASSERT_GE(frames.size(), 100u) << "the scene's pictures";
    int prompts_shown = 0, closing_shown = 0;
    for (uint64_t frame : frames) {
        for (int column : s.columns) {
            const std::string prompt = whole_run::shown_text(out, frame, kPromptRow, column, kPlaceCells);
            EXPECT_TRUE(prompt == "BUTTON 1" || prompt == std::string(kPlaceCells, ' '))
                << "frame " << frame << ", column " << column << ": \"" << prompt << "\"";
            prompts_shown += prompt == "BUTTON 1";
            EXPECT_EQ(whole_run::shown_text(out, frame, kCreditRow, column, 4), "FREE")
                << "frame " << frame << ", column " << column;
        }
        EXPECT_EQ(whole_run::shown_text(out, frame, kPromptRow - 1, 0, 40), std::string(40, ' '))
            << "frame " << frame << ": the row above the prompts";
        for (int row = 0; row < kPromptRow - 1; ++row)
            closing_shown +=
                whole_run::shown_text(out, frame, row, 0, 40).find("BUTTON 1") != std::string::npos;
    }
    EXPECT_GT(prompts_shown, 0);
    EXPECT_GT(closing_shown, 0) << "the closing text, above the row over the prompts";
}

// No framed picture of the scene passes behind a chute's texts: in every cell
// of each chute's place on the prompt and credit rows, each pixel that is
// not the ink or shadow of the letter the cell shows has the backdrop's
// colour.
TEST_P(FreePlayTitleScene, NoPicturePassesBehindAChutesTexts) {
    const free_scene& s = GetParam();
    const auto& out = free_scene_run(s);
    ASSERT_EQ(out.status, 0) << out.err;
    const auto frames = scene_frames(out);
    ASSERT_GE(frames.size(), 100u) << "the scene's pictures";
    for (uint64_t frame : frames) {
        const auto& p = out.pictures.at(frame);
        ASSERT_GE(p.height, 8 * (kCreditRow + 1));
        // The backdrop: the picture's commonest colour.
        std::map<uint32_t, int> count;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) ++count[p.at(x, y)];
        const uint32_t backdrop = std::max_element(count.begin(), count.end(), [](auto& a, auto& b) {
                                      return a.second < b.second;
                                  })->first;
        std::string crossed;
        for (int column : s.columns)
            for (int row : {kPromptRow, kCreditRow})
                for (int c = column; c < column + kPlaceCells && c < p.width / 8; ++c) {
                    const char shown = picture_text::text_at(p, row, c, 1)[0];
                    int off = 0;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                            off += synthetic::font::pen(uint8_t(shown), x, y) == 0 &&
                                   p.at(8 * c + x, 8 * row + y) != backdrop;
                    if (off) crossed += " (" + std::to_string(row) + ", " + std::to_string(c) + ")";
                }
        EXPECT_EQ(crossed, "") << "frame " << frame << ": a picture behind the cells";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FreePlayTitleScene, ::testing::ValuesIn(kFreeScenes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoinCreditLine, CheckpointsMatchTheirTablesWithAnyTimeSlicing) {
    for (const line_setting* l : {&kHalfCredit, &kFourChutesFree})
        EXPECT_EQ(whole_run::slicing_mismatches(
                      l->table, kLineScenery, line_run(*l),
                      [&](int slices) {
                          return whole_run::runner(IRONBELL_PROBE_EXE).run(line_options(*l, slices));
                      }),
                  "")
            << l->name;
}

}  // namespace
