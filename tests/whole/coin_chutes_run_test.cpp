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
#include <functional>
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
100 8ADA96D4DD5A573D A8FBB08EEBEC196D DA98C4DF08C8640A 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 479A274E6AF4BC42 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 402BF164AA018BF3 D39AB0479BD5611B 96481F90AB86D065 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8E8F839E70A7AA88
200 862DD2AF7F27FB1D AF4A905B5F152656 37A1106094793F7A 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 479A274E6AF4BC42 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 727B7602D29439C5 CC1F31DA06BA95E7 96481F90AB86D065 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 CAD15EDE9A5E88F9
300 EB70076836FF8375 1791CC708B21D118 284021A7CA846351 46611E4F5CA8001F B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 AF1680977868DDCF B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 EB77BC8206A961E7 E3E7D8485BEF79FB 8EDA0ADFF23BD605 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8EA063D2E368E658
)";
const char* const kThreePlayers = R"(
100 9FA7300CC8BAD525 32A4D4416F1C2C48 DA98C4DF08C8640A 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 479A274E6AF4BC42 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 02F20F4B3A405062 52D237207D859D0B E14FA27A9B25BAD5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8E8F839E70A7AA88
200 212FCA0A04035575 3E4D704813B0E864 37A1106094793F7A 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 479A274E6AF4BC42 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8B6B7A26951CF3D6 77319327D468C31E E14FA27A9B25BAD5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 CAD15EDE9A5E88F9
300 EB70076836FF8375 8DE1BB1CDD637526 284021A7CA846351 46611E4F5CA8001F B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B8DF8CE2995099F5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 F355DB4A6AAD8B7E 0EA6409DFE6016E2 25E6AD83137725EC B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 A859243944B50559
)";
const char* const kFourPlayers = R"(
100 F498CC83A525509D FC80C414E058499B DA98C4DF08C8640A 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 479A274E6AF4BC42 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 538D21698C05FB99 506F176889B98D43 9D1B9BA1D4C2EDCD B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8E8F839E70A7AA88
200 4AD2C3DC64527F9D 8677FBF7E244C6F6 37A1106094793F7A 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 479A274E6AF4BC42 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 D33E5E9EC1BAE8CF 7C5F4FE9BEBB4CF9 9D1B9BA1D4C2EDCD B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 CAD15EDE9A5E88F9
300 EB70076836FF8375 1BFB8CD016C4E9BF 284021A7CA846351 46611E4F5CA8001F B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 8EB4C9089A3F908E B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 D0BE3216D6A71527 F5F674367D613785 5C822F97C617D5EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 CDA00472354A1A3E
)";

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
    whole_run::options o = whole_run::run_options(script(l), kFrames, 100, slices, 120);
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
    whole_run::runner r(IRONBELL_PROBE_EXE);
    EXPECT_EQ(whole_run::slicing_mismatches(l.table, chute_run(l),
                                            [&](int slices) { return r.run(chute_options(l, slices)); }),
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
150 8D3A2355CA14B405 F7D1B8D91221AB36 11CD19354381EDB9 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 479A274E6AF4BC42 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 CF749A5985076764 7637B1933C59F55A 9D3D0D0AB21F51BD B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 1630ABA4AAB33E6D
)"};
// Four chutes, one a player, with free play.
const line_setting kFourChutesFree = {"credit-line-free-play", "",
                                      [](uint8_t* r) {
                                          r[br::player_count] = 2;
                                          r[br::chute_per_player] = 1;
                                          r[br::free_play] = 0xFF;
                                      },
                                      R"(
150 4461C9824EE5FD5D 14A3F1D2303CE88D B78F8BFB1734BA80 323F1854711E56EB B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 479A274E6AF4BC42 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 4E5E4CBA6FE84C76 07B09179303D357F 9D1B9BA1D4C2EDCD B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 CB76C7D9D23B9775
)"};

whole_run::options line_options(const line_setting& l, int slices) {
    whole_run::options o = whole_run::run_options(l.script, kLinePicture, kLinePicture, slices, 60);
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

TEST(CoinCreditLine, CheckpointsMatchTheirTablesWithAnyTimeSlicing) {
    whole_run::runner r(IRONBELL_PROBE_EXE);
    for (const line_setting* l : {&kHalfCredit, &kFourChutesFree})
        EXPECT_EQ(whole_run::slicing_mismatches(l->table, line_run(*l),
                                                [&](int slices) { return r.run(line_options(*l, slices)); }),
                  "")
            << l->name;
}

}  // namespace
