// A one-player game on the synthetic ROM set: a coin, a join, the character
// select, stage 1 area 1 played with scripted inputs (both enemies of the
// area hit until defeated, walking, a jump), the player's energy taken by the
// swings of the enemy the progress watcher sends while the player stands, the
// continue countdown left to run out while the area changes with no slot in
// play (the second area's player indicator lit for the countdown, a drifting
// object crossing the screen), the ranking with initials entered, game over,
// the score-ranking screen and back to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/actors/vars.h"
#include "game/engine/object.h"
#include "game/engine/states.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "game/hardware.h"
#include "game/operator/vars.h"
#include "game/routines.h"
#include "tests/support/figure_depth.h"
#include "tests/support/picture_text.h"
#include "tests/support/play_script.h"
#include "tests/support/synthetic/figures.h"
#include "tests/support/synthetic/font.h"
#include "tests/support/synthetic/ranking_layout.h"
#include "tests/support/whole_run.h"
#include "tests/whole/reach_runs.h"

namespace {

namespace ob = object_record;

// Work RAM the run follows.
constexpr uint32_t kCredits = var::credit_records + credit_record::credits;  // the shared record's
constexpr uint32_t kHitBits = var::player_records + ob::flags + 1;  // flags bits 8 (hit) and 9 (defeated)
constexpr uint32_t kRoutine = var::player_records + ob::routine;
using play_script::kEnergy;
constexpr uint32_t kScore = var::player_records + player_record::score;
constexpr uint32_t kCameraX = var::playfield_camera + camera_record::x;
constexpr uint64_t kWatchersKind = 58;
constexpr uint32_t kRankingEntry3 = var::ranking_tables + 3 * ranking_entry::size;  // character 0's table
constexpr uint32_t kRankingInitials3 = kRankingEntry3 + ranking_entry::initials;
// Text cells (attribute over character) of slot 0's panel and the continue.
constexpr uint32_t kNameCell = hw::text_layer + 0x004;     // row 0, column 2: name, then messages
constexpr uint32_t kEnergyUnits = hw::text_layer + 0x090;  // row 1, column 8: last digit of the energy
constexpr uint32_t kHeadingCell = hw::text_layer + 0x620;  // row 12, column 16
constexpr uint32_t kBigTens = var::continue_area;          // two cells each
constexpr uint32_t kBigUnits = var::continue_area + 4;
constexpr uint32_t kGameOverCell = hw::text_layer + 0x61E;  // row 12, column 15
// The ranking page in video RAM: character 0's block, entry 3's initials.
namespace rl = synthetic::ranking_layout;
constexpr uint32_t kPageInitials3 =
    hw::video_ram + 0x400 + 128 * (rl::kBlockRow[0] + 4) + 2 * (rl::kBlockColumn[0] + rl::kInitialsColumn);
// The mixer word of the layer that the stage event raises in front of the
// figures from camera X 1024 (priority in bits 3-0).
constexpr uint32_t kForegroundLayer = var::mixer_shadow + mixer_reg::nbg3_priority;
// Where slot 0's figure stands on the screen.
constexpr uint32_t kScreenX = var::player_records + ob::screen_x,
                   kScreenY = var::player_records + ob::screen_y;

// The 128-byte objects: the fields of the second area's objects the run
// follows (an indicator's blink count and colour word), and the attack
// pattern of the watcher's enemy.
using whole_run::kPool128;
// The indicator's fields are its routine's own (game/flow/indicators.cpp).
constexpr uint32_t kIndicatorBlink = 54, kIndicatorColour = 110;

// Frames whose pictures the run writes: character select before and after
// the place is taken, the panel in play, the raised foreground where the
// camera stands furthest right, the continue countdown, the initials entry
// as it starts and the initials entered.
constexpr uint64_t kSelectPicture = 150, kTakenPicture = 190;
constexpr uint64_t kPanelPicture = 1000;
constexpr uint64_t kForegroundPicture = 1712;
// Every picture while the walk takes the camera past X 1024, where the
// stage event raises the foreground.
constexpr uint64_t kRaisingFirst = 1520, kRaisingLast = 1600;
constexpr uint64_t kContinuePicture = 4600;
// Every picture as the countdown's big digits first show, over the place
// where the player fell (its figure lies there for their first frame);
// not 4221-4225, in which the third skeleton leaves drawn stretched up and
// thinned by the sprite zoom, beside its afterimages, which the figure check
// does not draw.
constexpr uint64_t kCountFirst = 4214, kCountLast = 4240;
constexpr uint64_t kLeavingFirst = 4221, kLeavingLast = 4225;
bool count_picture(uint64_t f) {
    return f >= kCountFirst && f <= kCountLast && (f < kLeavingFirst || f > kLeavingLast);
}
constexpr uint64_t kEntryPicture = play_script::kInitials + 15;
constexpr uint64_t kInitialsPicture = 5600;
// Pictures of the second area once the drifting object has crossed it.
constexpr uint64_t kSecondAreaPictures[] = {4700, 4900, 5100, 5300};
// The continue second the big digits show (the record's +76).
constexpr uint32_t kShownSecond = var::player_records + 76;

whole_run::options play_options(int slices) {
    whole_run::options o =
        whole_run::table_run_options(play_script::text(), play_script::kFrames, 600, slices, 600);
    o.watch = {{var::game_mode, 2}, {var::ingame_state, 1},
               {var::stage, 2},     {kCredits, 1},
               {kRoutine, 4},       {kEnergy, 2},
               {kHitBits, 1},       {kScore, 4},
               {kCameraX, 2},       {var::live_enemy_count, 1},
               {kRankingEntry3, 4}, {kRankingInitials3, 4},
               {kNameCell, 2},      {kEnergyUnits, 2},
               {kHeadingCell, 2},   {kBigTens, 4},
               {kBigUnits, 4},      {kGameOverCell, 2},
               {kPageInitials3, 4}, {kForegroundLayer, 2},
               {kShownSecond, 1},   {kScreenX, 2},
               {kScreenY, 2}};
    o.pictures = {kSelectPicture,   kTakenPicture, kPanelPicture,   kForegroundPicture,
                  kContinuePicture, kEntryPicture, kInitialsPicture};
    for (uint64_t f = kRaisingFirst; f <= kRaisingLast; ++f) o.pictures.push_back(f);
    for (uint64_t f = kCountFirst; f <= kCountLast; ++f)
        if (count_picture(f)) o.pictures.push_back(f);
    for (uint64_t f : kSecondAreaPictures) o.pictures.push_back(f);
    o.watch_pool(kPool128, {{ob::flags, 2},
                            {ob::state, 1},
                            {ob::type, 1},
                            {ob::routine, 4},
                            {ob::world_x, 2},
                            {kIndicatorBlink, 1},
                            {kIndicatorColour, 2},
                            {ob::attack_pattern, 1}});
    // The figures through the play, every tenth frame (play_run takes them
    // all).
    figure_depth::watch_figures(o);
    for (uint64_t f = 400; f < 4200; f += 10) o.pictures.push_back(f);
    // Around each blow on the stalker: the pictures in which the blow lands.
    for (uint64_t press = 480; press < 940; press += 16)
        for (uint64_t f = press + 9; f <= press + 11; ++f) o.pictures.push_back(f);
    return o;
}

const whole_reach::listed kReach("play", [] { return play_options(1); });

// The run the tests read: it also takes a picture of every frame the
// figure check judges, from the player's appearance to the area change
// (the reach test and the other slicings need none of them).
whole_run::options pillar_options();

const whole_run::outcome& play_run() {
    whole_run::options o = play_options(1);
    for (uint64_t f = 400; f <= play_script::kAreaRequest; ++f) o.pictures.push_back(f);
    std::sort(o.pictures.begin(), o.pictures.end());
    o.pictures.erase(std::unique(o.pictures.begin(), o.pictures.end()), o.pictures.end());
    // Made at once as the suite's first test starts: this run, its two other
    // slicings and the run behind a pillar.
    static const bool made = [&o] {
        whole_run::make_at_once(IRONBELL_PROBE_EXE, {{"play", o},
                                                     {"play_7", play_options(7)},
                                                     {"play_1000", play_options(1000)},
                                                     {"behind_a_pillar", pillar_options()}});
        return true;
    }();
    (void)made;
    return whole_run::run_once(IRONBELL_PROBE_EXE, "play", o);
}

// The values a watched address took, each run of equal values once.
std::vector<uint64_t> sequence(const whole_run::outcome& out, uint32_t address) {
    std::vector<uint64_t> v = out.values_of(address);
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// The frame of the defeating hit: hit and defeated bits both set.
uint64_t defeat_frame(const whole_run::outcome& out) { return out.first_frame(kHitBits, 0x03); }

// The seconds left in big digits, each two cells wide and three rows high
// at row 15, from `column` (18 the tens, 20 the units): the font's digit
// three times its size. The digit the picture shows there, or a space.
constexpr int kCountRow = 15;
char big_digit(const picture_text::picture& p, int column) {
    for (int d = 0; d < 10; ++d) {
        bool all = true;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 2; ++k) {
                const auto piece = synthetic::font::glyph(synthetic::font::big_digit_piece(d, r, k));
                if (piece != synthetic::font::rows{})
                    all = all && picture_text::shows(p, 8 * (column + k), 8 * (kCountRow + r), 1, piece);
            }
        if (all) return char('0' + d);
    }
    return ' ';
}

TEST(PlayRun, TheGameGoesFromTheTitleThroughPlayToTheRankingScreenAndBack) {
    const auto& out = play_run();
    ASSERT_EQ(out.status, 0) << out.err;
    std::vector<uint64_t> modes;
    for (uint64_t w : out.values_of(var::game_mode))
        if (modes.empty() || modes.back() != (w & 0xFF)) modes.push_back(w & 0xFF);
    EXPECT_EQ(modes, (std::vector<uint64_t>{3, 15, 12, 3}))
        << "title, the game, the ranking screen, the title";
    // Stage and area (stage in the low byte): character select, stage 1's
    // intro, area 1, area 2 while nobody plays, the game-over screen.
    EXPECT_EQ(sequence(out, var::stage),
              (std::vector<uint64_t>{0x0000, 0x0200, 0x0000, 0x0001, 0x0101, 0x0201, 0x0300, 0x0000}));
}

TEST(PlayRun, TheCoinBuysOneCreditAndTheJoinSpendsIt) {
    const auto& out = play_run();
    EXPECT_EQ(sequence(out, kCredits), (std::vector<uint64_t>{0, 1, 0}));
    EXPECT_EQ(out.value_at(kCredits, 130), 0u);
}

// The slot's routines: idle, waiting for play, placement, set-up, appearance,
// the controller, the continue countdown, the ranking, out, idle again.
TEST(PlayRun, TheSlotGoesThroughItsChain) {
    const auto& out = play_run();
    EXPECT_EQ(
        sequence(out, kRoutine),
        (std::vector<uint64_t>{entry::sub_063514, entry::sub_0638B4, entry::sub_0638C6, entry::sub_063955,
                               entry::sub_0639CB, entry::sub_063EB6, entry::sub_063799, entry::sub_08A3D6,
                               entry::sub_063818, entry::sub_063514}));
    // The countdown lasts 1,260 frames after the defeat's blink.
    const uint64_t countdown = out.first_frame(kRoutine, entry::sub_063799);
    EXPECT_EQ(out.first_frame(kRoutine, entry::sub_08A3D6) - countdown, 1260u);
}

// A blow that lands on the stalker puts it in its hit state (6), which only
// reacts, leaving it in the stun state (19) at the frame's end: the game
// does not draw it in that frame. The spark's flash stands
// where it was struck, over most of its figure's place (its 24 x 40 box
// shows the flash's warm white, or the skeleton's grey bones, in 200
// pixels or more), so that it does not blink out; in the frames before and
// after, the skeleton itself shows.
TEST(PlayRun, AStruckStalkerFlashesAndDoesNotVanish) {
    const auto& out = play_run();
    int hits = 0;
    for (const auto& c : out.changes) {
        if (c.value != ai_state::stun || c.frame < 480 || c.frame > 960) continue;
        const uint32_t object = c.address - ob::state;
        if (c.address < kPool128.base || c.address >= kPool128.base + kPool128.size * kPool128.count ||
            (c.address - kPool128.base) % kPool128.size != ob::state ||
            out.value_at(object + ob::type, c.frame) != 3)
            continue;
        const uint64_t frame = c.frame + 2;  // the picture shows the record two frames before
        if (!out.pictures.count(frame)) continue;
        const auto& p = out.pictures.at(frame);
        const int x = int16_t(out.value_at(object + ob::screen_x, c.frame));
        const int y = int16_t(out.value_at(object + ob::screen_y, c.frame));
        // The skeleton's grey, or the flash's white over it.
        const int seen = picture_text::grey_pixels(p, x - 12, y - 40, x + 12, y) +
                         figure_depth::burst_pixels(p, x - 12, y - 40, x + 12, y);
        EXPECT_GE(seen, 200) << "the stalker struck at frame " << c.frame << ", at (" << x << ", " << y
                             << ")";
        for (const uint64_t around : {frame - 1, frame + 1}) {
            if (!out.pictures.count(around)) continue;
            EXPECT_GE(picture_text::grey_pixels(out.pictures.at(around), x - 12, y - 40, x + 12, y), 150)
                << "the skeleton beside the blow of frame " << c.frame << ", picture " << around;
        }
        ++hits;
    }
    EXPECT_GE(hits, 10) << "blows pictured as they land";
}

// Both enemies are hit and defeated: each blow scores 10, each defeat the
// enemy's own points instead; the live count falls from 2 to 0 as they go
// (a later enemy sent by the progress watcher comes and goes on its own).
TEST(PlayRun, BlowsScoreAndBothEnemiesAreDefeated) {
    const auto& out = play_run();
    const auto scores = sequence(out, kScore);
    ASSERT_GE(scores.size(), 3u);
    EXPECT_TRUE(std::is_sorted(scores.begin(), scores.end()));
    int blows = 0, defeats = 0;
    for (size_t i = 1; i < scores.size(); ++i) (scores[i] - scores[i - 1] == 10 ? blows : defeats) += 1;
    EXPECT_EQ(defeats, 2);
    EXPECT_GE(blows, 20);
    EXPECT_EQ(scores.back(), 5600u);
    const auto live = sequence(out, var::live_enemy_count);
    ASSERT_GE(live.size(), 4u);
    EXPECT_EQ(std::vector<uint64_t>(live.begin(), live.begin() + 4), (std::vector<uint64_t>{0, 2, 1, 0}));
    EXPECT_GT(out.value_at(kCameraX, play_script::kStand), 0u) << "the walk right scrolled the camera";
}

// Energy: the start energy at the join, one point less every 180 frames of
// controller time; once the player stands, each landed swing of the
// watcher's enemy takes its strength of 100 and marks the player hit, and
// the last one takes the rest and marks it defeated too. No swing lands
// while the player walks.
TEST(PlayRun, EnemySwingsTakeTheEnergyUntilItIsGone) {
    const auto& out = play_run();
    const auto frames = out.frames_of(kEnergy);
    const auto energy = out.values_of(kEnergy);
    ASSERT_GE(energy.size(), 3u);
    EXPECT_EQ(energy[0], 0u);
    EXPECT_EQ(energy[1], 400u);
    std::vector<uint64_t> hits;
    for (size_t i = 2; i < energy.size(); ++i) {
        const uint64_t bits = out.value_at(kHitBits, frames[i]);
        if (energy[i] == energy[i - 1] - 1) {
            EXPECT_EQ(bits, 0u) << "a drain step at frame " << frames[i];
            continue;
        }
        hits.push_back(frames[i]);
        if (energy[i - 1] > 100) {
            EXPECT_EQ(energy[i], energy[i - 1] - 100) << frames[i];
            EXPECT_EQ(bits, 0x01u) << "hit, not defeated, at frame " << frames[i];
        } else {
            EXPECT_EQ(energy[i], 0u) << frames[i];
            EXPECT_EQ(bits, 0x03u) << "hit and defeated at frame " << frames[i];
            EXPECT_EQ(i + 1, energy.size()) << "the energy stays gone";
        }
    }
    ASSERT_EQ(hits.size(), 4u)
        << "380 energy left: three swings of 100, the fourth takes the last 80 or less";
    EXPECT_GT(hits.front(), play_script::kStand);
    EXPECT_EQ(hits.back(), defeat_frame(out));
    // The defeat leads to the continue countdown.
    EXPECT_GT(out.first_frame(kRoutine, entry::sub_063799), defeat_frame(out));
}

// The watcher's enemy has two attack patterns, alike but for the form of
// their boxes (inline bytes, or 16-bit words the pattern entry names): the
// swings that take the energy land under both.
TEST(PlayRun, SwingsOfBothAttackPatternsLand) {
    const auto& out = play_run();
    uint32_t enemy = 0;
    for (const auto& c : out.pool_changes(kPool128, ob::type))
        if (c.value == kWatchersKind) {
            enemy = c.address - ob::type;
            break;
        }
    ASSERT_NE(enemy, 0u) << "the watcher's enemy came";
    const auto frames = out.frames_of(kEnergy);
    const auto energy = out.values_of(kEnergy);
    ASSERT_EQ(frames.size(), energy.size());
    std::vector<uint64_t> patterns;
    for (size_t i = 2; i < energy.size(); ++i)
        if (energy[i] + 1 < energy[i - 1] || energy[i] == 0)
            patterns.push_back(out.value_at(enemy + ob::attack_pattern, frames[i]));
    ASSERT_EQ(patterns.size(), 4u);
    EXPECT_NE(std::find(patterns.begin(), patterns.end(), 0u), patterns.end())
        << "a swing with its box inline";
    EXPECT_NE(std::find(patterns.begin(), patterns.end(), 1u), patterns.end())
        << "a swing with its box in words";
}

// The watcher's enemy comes while the camera stands at the area's right
// end, far from where the enemy starts (the area's left end): it walks in
// across the screen's left edge and, from then until the player's energy is
// gone, has its feet on the floor (figure_depth::walks_in_on_the_floor).
TEST(PlayRun, TheWatchersEnemyWalksInAcrossTheLeftEdgeOnTheFloor) {
    const auto& out = play_run();
    uint32_t enemy = 0;
    uint64_t came = 0;
    for (const auto& c : out.pool_changes(kPool128, ob::type))
        if (c.value == kWatchersKind) {
            enemy = c.address - ob::type, came = c.frame;
            break;
        }
    ASSERT_NE(enemy, 0u) << "the watcher's enemy came";
    EXPECT_GT(out.value_at(kCameraX, came), 0u) << "the camera had moved on";
    EXPECT_EQ(figure_depth::walks_in_on_the_floor(out, enemy, came, defeat_frame(out)), "");
}

// The panel shows the character's name and the rolling energy; once the
// energy is gone, the slot's message, the continue heading and the seconds
// left in big digits from 20 down to 0, which go when the countdown ends.
TEST(PlayRun, ThePanelAndTheContinueCountdownAreShown) {
    const auto& out = play_run();
    EXPECT_EQ(out.value_at(kNameCell, 1000), 0x0200u | 'R');
    EXPECT_EQ(out.value_at(kEnergyUnits, 1000), 0x0300u | ('0' + out.value_at(kEnergy, 1000) % 10));
    const uint64_t countdown = out.first_frame(kRoutine, entry::sub_063799);
    EXPECT_EQ(out.value_at(kNameCell, countdown), 0x0400u | 'O');
    EXPECT_EQ(out.value_at(kHeadingCell, countdown), 0x0500u | 'C');
    std::vector<uint64_t> shown;
    for (const auto& c : out.changes) {
        if (c.address != kBigUnits || c.frame <= countdown || c.value == 0) continue;
        // The top-left cell of a big digit holds the first of its pieces.
        auto digit = [](uint64_t cells) { return ((cells & 0xFF) - synthetic::font::kBigDigits) / 6; };
        const uint64_t tens = out.value_at(kBigTens, c.frame) & 0xFF;
        shown.push_back((tens ? digit(tens) : 0) * 10 + digit(c.value));
    }
    std::vector<uint64_t> seconds;
    for (int n = 20; n >= 0; --n) seconds.push_back(uint64_t(n));
    EXPECT_EQ(shown, seconds);
    EXPECT_EQ(out.value_at(kBigUnits, out.first_frame(kRoutine, entry::sub_08A3D6)), 0u);
}

// The same in the picture: the panel's name and energy (six digits after
// the label, leading zeros blank) over the stage's tiles, and at the idle
// second slot's place its credit line and, in its turn of the blink, the
// prompt to add a coin; the slot's message with the continue headings, and
// the ranking row with the initials entered.
TEST(PlayRun, TextsShowInThePicture) {
    const auto& out = play_run();
    whole_run::keep_pictures(out, "play", IRONBELL_ARTEFACTS);
    ASSERT_EQ(out.value_at(kRoutine, kPanelPicture), entry::sub_063EB6) << "slot 0 plays";
    char energy[16];
    std::snprintf(energy, sizeof energy, "E%6u", unsigned(out.value_at(kEnergy, kPanelPicture)));
    EXPECT_EQ(whole_run::shown_text(out, kPanelPicture, 0, 2, 3), "RED");
    EXPECT_EQ(whole_run::shown_text(out, kPanelPicture, 1, 2, 7), energy);
    EXPECT_EQ(whole_run::shown_text(out, kPanelPicture, 0, 22, 9), "ADD COIN ");
    EXPECT_EQ(whole_run::shown_text(out, kPanelPicture, 1, 22, 9), "CREDIT 0 ");

    // Behind the panel, the stage's tiles: a row of the wall and one of the
    // floor, each not one colour and the same again one 16-pixel tile further
    // on (no figure stands that high or that low: one on the far edge of the
    // floor reaches up to row 40).
    ASSERT_EQ(out.pictures.count(kPanelPicture), 1u);
    const auto& panel = out.pictures.at(kPanelPicture);
    for (int y : {30, 223}) {
        int repeats = 0, changes = 0;
        for (int x = 0; x + 16 < panel.width; ++x) {
            repeats += panel.at(x, y) == panel.at(x + 16, y);
            changes += panel.at(x, y) != panel.at(x + 1, y);
        }
        EXPECT_EQ(repeats, panel.width - 16) << "row " << y;
        EXPECT_GE(changes, panel.width / 16) << "row " << y << " is not one colour";
    }

    ASSERT_EQ(out.value_at(kRoutine, kContinuePicture), entry::sub_063799) << "slot 0 counts down";
    // The message alone over every cell of the name's place (the longest
    // name's five; the set's own check covers each character's name).
    EXPECT_EQ(whole_run::shown_text(out, kContinuePicture, 0, 2, 6), "OUT   ");
    EXPECT_EQ(whole_run::shown_text(out, kContinuePicture, 12, 16, 8), "CONTINUE");
    EXPECT_EQ(whole_run::shown_text(out, kContinuePicture, 13, 14, 12), "PRESS BUTTON");

    // The seconds left in big digits (big_digit).
    ASSERT_EQ(out.pictures.count(kContinuePicture), 1u);
    const auto& count = out.pictures.at(kContinuePicture);
    const uint64_t second = out.value_at(kShownSecond, kContinuePicture);
    ASSERT_GE(second, 10u);
    const std::string shown = {big_digit(count, 18), big_digit(count, 20)};
    EXPECT_EQ(shown, std::to_string(second));

    // The initials entry starts on the end choice, drawn as "ED" after the
    // rank label.
    ASSERT_EQ(out.pictures.count(kEntryPicture), 1u);
    EXPECT_EQ(whole_run::shown_text(out, kEntryPicture, 0, 2, 4), "4TH ");
    EXPECT_TRUE(picture_text::shows(out.pictures.at(kEntryPicture), 8 * 6, 0, 1,
                                    synthetic::font::glyph(synthetic::font::kEndChoice)))
        << "the end choice at row 0, column 6";
    ASSERT_EQ(out.value_at(kRankingInitials3, kInitialsPicture), uint64_t('A' | 'C' << 8 | 'E' << 16));
    EXPECT_EQ(whole_run::shown_text(out, kInitialsPicture, 0, 2, 7), "4TH ACE");
}

// The countdown's big digits stand in the middle of the playfield, where
// the player fell and where the enemies round it stand. Each reads alone:
// in every picture from the first that shows them, the cells of every
// digit shown hold its ink and one colour besides, the plate it stands on,
// so that nothing of the figures or the wall shows between its strokes.
TEST(PlayRun, TheContinueCountReadsOverTheFigureThatFell) {
    const auto& out = play_run();
    int shown = 0;
    for (uint64_t f = kCountFirst; f <= kCountLast; ++f) {
        if (!count_picture(f)) continue;
        ASSERT_EQ(out.pictures.count(f), 1u) << "frame " << f;
        const auto& p = out.pictures.at(f);
        for (int column : {18, 20}) {
            const char d = big_digit(p, column);
            if (d == ' ') continue;
            ++shown;
            std::set<uint32_t> colours;
            for (int y = 8 * kCountRow; y < 8 * (kCountRow + 3); ++y)
                for (int x = 8 * column; x < 8 * (column + 2); ++x) colours.insert(p.at(x, y));
            EXPECT_EQ(colours.size(), 2u) << "frame " << f << ": the " << d << " at column " << column
                                          << " shows " << colours.size() << " colours in its cells";
        }
    }
    EXPECT_GE(shown, 2 * 15) << "both digits in most of the stretch's pictures";
}

// The second area's two touch objects, which wait for a player's touch,
// stand in sight on the floor near the area's start: in each picture once
// the drifting object has gone, two whole squares (16 x 16, a band of one
// colour over the rest in another), the same two in every picture, apart,
// at least 8 pixels in from the screen's edges, their bottom rows on the
// touch objects' ground line.
TEST(PlayRun, TheSecondAreasTouchObjectsStandWholeOnTheFloor) {
    const auto& out = play_run();
    const uint64_t area2 = out.first_frame(var::stage, 0x0201);
    ASSERT_GT(area2, 0u);
    std::vector<int> ground;
    for (uint32_t routine : {entry::sub_0770E0, entry::sub_0771A2}) {
        const auto touch = out.objects_with(kPool128, ob::routine, routine, area2);
        ASSERT_EQ(touch.size(), 1u);
        ground.push_back(int16_t(out.value_at(touch[0] + ob::screen_y, kSecondAreaPictures[0])));
    }
    std::vector<std::pair<int, int>> first;  // the squares' top-left corners in the first picture
    for (uint64_t f : kSecondAreaPictures) {
        ASSERT_EQ(out.pictures.count(f), 1u) << "frame " << f;
        const auto& p = out.pictures.at(f);
        std::vector<std::pair<int, int>> squares;
        for (int y = 0; y + 16 <= p.height; ++y)
            for (int x = 0; x + 16 <= p.width; ++x) {
                const uint32_t band = p.at(x, y), body = p.at(x, y + 4);
                bool square = band != body;
                for (int yy = 0; yy < 16 && square; ++yy)
                    for (int xx = 0; xx < 16 && square; ++xx)
                        square = p.at(x + xx, y + yy) == (yy < 4 ? band : body);
                if (square) squares.push_back({x, y});
            }
        ASSERT_EQ(squares.size(), 2u) << "frame " << f << ": whole squares";
        if (first.empty()) first = squares;
        EXPECT_EQ(squares, first) << "frame " << f << ": the squares stand still";
        for (const auto& [x, y] : squares) {
            EXPECT_GE(x, 8) << "frame " << f;
            EXPECT_LE(x + 16, p.width - 8) << "frame " << f;
            EXPECT_TRUE(y + 15 == ground[0] || y + 15 == ground[1])
                << "frame " << f << ": a square's bottom row " << y + 15 << ", the ground lines " << ground[0]
                << " and " << ground[1];
            EXPECT_GE(y, figure_depth::kFloorTop) << "frame " << f << ": on the floor";
        }
        EXPECT_GE(squares[1].first - squares[0].first, 16 + 8) << "frame " << f << ": apart";
    }
}

// The columns of a picture that keep one colour from the skirting to the
// bottom of the floor (80 to 207): a pillar's shaft.
std::vector<int> pillar_columns(const picture_text::picture& p) {
    std::vector<int> v;
    for (int x = 0; x < p.width; ++x) {
        bool one = true;
        for (int y = 80; y < 208 && one; ++y) one = p.at(x, y) == p.at(x, 80);
        if (one) v.push_back(x);
    }
    return v;
}

// The raised foreground's pillars come into sight only across the screen's
// right edge as the camera walks on, frame by frame: none while the layer
// first stands raised, then a pillar's first columns at the edge, and from
// then on its left edge moves left by no more than the camera's step.
TEST(PlayRun, ThePillarsComeInAcrossTheRightEdge) {
    const auto& out = play_run();
    const uint64_t raised = out.first_frame(kForegroundLayer, 8);
    ASSERT_GT(raised, kRaisingFirst);
    ASSERT_LT(raised + 10, kRaisingLast);
    int left = -1;  // the leftmost pillar column of the picture before
    for (uint64_t f = kRaisingFirst; f <= kRaisingLast; ++f) {
        ASSERT_EQ(out.pictures.count(f), 1u) << "frame " << f;
        const auto& p = out.pictures.at(f);
        const auto columns = pillar_columns(p);
        if (columns.empty()) {
            EXPECT_EQ(left, -1) << "frame " << f << ": the pillar went away again";
            continue;
        }
        if (left < 0)
            EXPECT_GE(columns.front(), p.width - 3)
                << "frame " << f << ": the first pillar columns show at x " << columns.front()
                << ", not at the right edge";
        else
            EXPECT_GE(columns.front(), left - 2) << "frame " << f << ": the pillar jumped";
        left = columns.front();
    }
    EXPECT_LT(left, 320 - 16) << "a pillar came in";
}

// Past camera X 1024 the stage event raises a layer in front of the figures
// (priority 8, over the sprites' 4): the set's foreground, pillars the
// screen's height with clear air between them. Where the walk has taken the
// camera furthest right, the picture shows a pillar's shaft (one colour from
// the skirting down to the bottom of the floor), the panel's name and energy
// over it all, and the player's own red figure where it stands.
TEST(PlayRun, TheRaisedForegroundLeavesThePanelAndTheFigureInSight) {
    const auto& out = play_run();
    const auto cameras = out.values_of(kCameraX);
    ASSERT_FALSE(cameras.empty());
    ASSERT_EQ(out.value_at(kCameraX, kForegroundPicture), *std::max_element(cameras.begin(), cameras.end()))
        << "the camera's furthest right";
    ASSERT_EQ(out.value_at(kForegroundLayer, kForegroundPicture) & 15, 8u) << "the layer is raised";
    ASSERT_EQ(out.pictures.count(kForegroundPicture), 1u);
    const auto& p = out.pictures.at(kForegroundPicture);

    EXPECT_GE(picture_text::one_colour_columns(p, 80, 208), 6)
        << "a pillar stands in front of the floor, over its slabs and seams";

    char energy[16];
    std::snprintf(energy, sizeof energy, "E%6u", unsigned(out.value_at(kEnergy, kForegroundPicture)));
    EXPECT_EQ(whole_run::shown_text(out, kForegroundPicture, 0, 2, 3), "RED");
    EXPECT_EQ(whole_run::shown_text(out, kForegroundPicture, 1, 2, 7), energy);

    const uint32_t red = picture_text::colour_of(synthetic::kPlayerPalette[synthetic::body_pen(0)]);
    EXPECT_GE(whole_run::figure_pixels(out, kForegroundPicture, var::player_records, red), 100)
        << "the player's figure at (" << int16_t(out.value_at(kScreenX, kForegroundPicture)) << ", "
        << int16_t(out.value_at(kScreenY, kForegroundPicture)) << ") shows";
}

// A player who walks right until the camera stops, and stands there, stops
// behind the raised foreground's second pillar, which stands in front of
// it. The pillar's shaft is well under half as wide as the figure's body:
// in every picture while the player stands there, at least two fifths as
// much of its red shows beside the shaft, in the box where it stands, as
// when it stood in the open before its walk.
constexpr uint64_t kInTheOpen = 400, kPillarStop = 900, kPillarFrames = 1000;
whole_run::options pillar_options() {
    whole_run::options o =
        whole_run::run_options("60 press coin1\n+30 press button1 2\n150 press button1\n420 hold right1\n" +
                                   std::to_string(kPillarStop) + " release right1\n",
                               kPillarFrames, 500, 1, 120);
    o.pictures.push_back(kInTheOpen);
    for (uint64_t f = kPillarStop; f <= kPillarFrames; f += 5) o.pictures.push_back(f);
    o.watch = {{kScreenX, 2}, {kScreenY, 2}, {kForegroundLayer, 2}};
    return o;
}

TEST(PlayRun, APlayerStandingBehindAPillarStaysInSight) {
    const auto& out = whole_run::run_once(IRONBELL_PROBE_EXE, "behind_a_pillar", pillar_options());
    ASSERT_EQ(out.status, 0) << out.err;
    ASSERT_EQ(out.pictures.size(), size_t((kPillarFrames - kPillarStop) / 5 + 2));
    const uint32_t red = picture_text::colour_of(synthetic::kPlayerPalette[synthetic::body_pen(0)]);
    const int open = whole_run::figure_pixels(out, kInTheOpen, var::player_records, red);
    ASSERT_GE(open, 100) << "the player stands in the open before its walk";
    for (const auto& [frame, p] : out.pictures) {
        if (frame == kInTheOpen) continue;
        ASSERT_EQ(out.value_at(kForegroundLayer, frame) & 15, 8u) << "the layer is raised, frame " << frame;
        const int x = int16_t(out.value_at(kScreenX, frame));
        int shaft = 0;  // columns of the player's box that a pillar's shaft fills from the skirting down
        for (int c = x - 12; c < x + 12; ++c) {
            bool one = true;
            for (int y = 80; y < 208 && one; ++y) one = p.at(c, y) == p.at(c, 80);
            shaft += one;
        }
        EXPECT_GE(shaft, 6) << "a pillar stands over the player at x " << x << ", frame " << frame;
        const int shown = whole_run::figure_pixels(out, frame, var::player_records, red);
        EXPECT_GE(5 * shown, 2 * open) << "the player at x " << x << " shows " << shown << " of its " << open
                                       << " pixels of red beside the pillar, frame " << frame;
    }
}

// Wherever two figures overlap in play, the one whose feet stand lower on
// the screen is in front.
TEST(PlayRun, TheLowerOfTwoFiguresIsInFront) {
    const auto& out = play_run();
    ASSERT_GE(out.pictures.size(), 380u);
    EXPECT_EQ(figure_depth::lower_in_front(out, 80, true), "");
}

// Every figure of the play shows, once, on the floor; every blow lands
// where the two figures meet and its burst shows on the figure struck
// (figure_depth::figures_hold).
TEST(PlayRun, FiguresShowOnceOnTheFloorAndBlowsLandWhereTheyMeet) {
    const auto& out = play_run();
    ASSERT_GE(out.pictures.size(), 380u);
    figure_depth::figure_rules rules;
    // From the player's appearance to the area change (not character
    // select, shown in its own colours), but for the skeletons' leave: as
    // the player falls with no slot left in play, the game sends each of
    // them away (sub_06AF40), shrinking its picture, 4 pixels narrower and
    // 10 taller a frame, to nothing (a picture the figure check cannot
    // place), while the afterimages of its last steps, each living 12
    // frames, blink on beside it. From the first leave to the last
    // afterimage's end, as the pictures show them, nothing is judged.
    uint64_t leave = 0;
    for (const auto& c : out.changes)
        if (c.address >= kPool128.base && c.address < kPool128.base + kPool128.size * kPool128.count &&
            (c.address - kPool128.base) % kPool128.size == ob::routine && c.value == entry::sub_06AF40) {
            leave = c.frame;
            break;
        }
    ASSERT_GT(leave, 400u) << "the skeletons leave as the player falls";
    rules.judged = {{400, leave - 1}, {leave + 6 + 12 + 2, play_script::kAreaRequest}};
    rules.must_strike = true;
    // Once the energy is gone, the continue heading and the seconds left in
    // big digits stand over the playfield, over the figure that fell.
    using rule = figure_depth::figure_rules;
    const uint64_t to = play_script::kAreaRequest;
    rules.text_over = {rule::text_line(kCountFirst, to, 12, 16, 8, "CONTINUE"),
                       rule::text_line(kCountFirst, to, 13, 14, 12, "PRESS BUTTON")};
    for (int row = kCountRow; row < kCountRow + 3; ++row)
        rules.text_over.push_back(rule::text_line(kCountFirst, to, row, 18, 4, "the seconds left"));
    EXPECT_EQ(figure_depth::figures_hold(out, rules), "");
}

// Character select as a person sees it: five portraits, each framed in its
// character's colour (places 0-3 the four characters, place 4 the first
// again); once player 1 has taken place 0, its portrait turns into the same
// picture in grey while the others keep their colours, and player 1's cursor, an arrow of its own
// colour, stands under place 0 and nowhere else.
TEST(PlayRun, CharacterSelectShowsThePortraitsAndTheCursor) {
    const auto& out = play_run();
    ASSERT_EQ(out.pictures.count(kSelectPicture), 1u);
    ASSERT_EQ(out.pictures.count(kTakenPicture), 1u);
    const auto& open = out.pictures.at(kSelectPicture);
    const auto& taken = out.pictures.at(kTakenPicture);
    auto colour = [](uint8_t pen) { return picture_text::colour_of(synthetic::kPlayerPalette[pen]); };
    // Portrait p: 32 x 48 pixels standing on (40 + 60p, 120).
    auto in_portrait = [](const picture_text::picture& p, uint32_t c, int place) {
        const int x = 40 + 60 * place;
        return picture_text::pixels_of(p, c, x - 16, 72, x + 16, 120);
    };
    for (int place = 0; place < 5; ++place)
        for (uint32_t character = 0; character < 4; ++character) {
            const uint32_t c = colour(synthetic::body_pen(character));
            if (character == uint32_t(place % 4)) {
                EXPECT_GE(in_portrait(open, c, place), 200) << "place " << place;
                EXPECT_EQ(in_portrait(taken, c, place) >= 200, place != 0) << "place " << place << " taken";
            } else {
                EXPECT_EQ(in_portrait(open, c, place), 0) << "place " << place << ", character " << character;
            }
        }
    // The taken portrait is the same picture in grey: each of its colours
    // turns into one grey, a brighter colour into a grey no darker, and what
    // lies around the figure stays as it was.
    std::map<uint32_t, uint32_t> grey_of;
    int portrait_pixels = 0, not_grey = 0, changed_around = 0, second_colours = 0;
    for (int y = 72; y < 120; ++y)
        for (int x = 40 - 16; x < 40 + 16; ++x) {
            const uint32_t o = open.at(x, y), t = taken.at(x, y);
            bool in_figure = false;
            for (uint32_t pen = 1; pen < 16; ++pen) in_figure |= o == colour(uint8_t(pen));
            if (!in_figure) {
                changed_around += t != o;
                continue;
            }
            ++portrait_pixels;
            not_grey += !((t >> 16) == (t >> 8 & 0xFF) && (t >> 8 & 0xFF) == (t & 0xFF));
            second_colours += grey_of.emplace(o, t).first->second != t;
        }
    EXPECT_EQ(not_grey, 0) << "of " << portrait_pixels << " pixels of the taken portrait";
    EXPECT_EQ(second_colours, 0) << "pixels of one colour turned into another colour than the first";
    EXPECT_EQ(changed_around, 0) << "pixels around the figure changed";
    ASSERT_GT(portrait_pixels, 0);
    auto brightness = [](uint32_t c) { return 30 * (c >> 16) + 59 * (c >> 8 & 0xFF) + 11 * (c & 0xFF); };
    for (const auto& [a, ga] : grey_of)
        for (const auto& [b, gb] : grey_of)
            if (brightness(a) < brightness(b)) {
                EXPECT_LE(ga & 0xFF, gb & 0xFF)
                    << std::hex << a << " is darker than " << b << ", but greys to " << ga << " over " << gb;
            }

    const uint32_t cursor = colour(synthetic::cursor_pen(0));
    const int under_place0 = picture_text::pixels_of(taken, cursor, 40 - 12, 140, 40 + 12, 164);
    EXPECT_GE(under_place0, 40) << "the cursor under place 0";
    EXPECT_EQ(picture_text::pixels_of(taken, cursor, 0, 0, taken.width, taken.height), under_place0)
        << "and nowhere else";
}

// The in-game flow: the area change with fade runs its states 26-31 and
// returns to play while nobody plays; the game ends through the game-over
// states 50-57.
TEST(PlayRun, TheAreaChangesWithNoSlotInPlayAndTheGameEnds) {
    const auto& out = play_run();
    const auto states = sequence(out, var::ingame_state);
    auto find = [&](std::vector<uint64_t> run) {
        return std::search(states.begin(), states.end(), run.begin(), run.end()) != states.end();
    };
    EXPECT_TRUE(find({0, 1, 2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}))
        << "select, stage set-up, intro, area start, play";
    EXPECT_TRUE(find({20, 27, 28, 29, 30, 31, 20})) << "the area change with fade";
    EXPECT_TRUE(find({20, 50, 51, 52, 53, 54, 55, 56, 57, 0})) << "game over";
    EXPECT_EQ(out.value_at(kGameOverCell, out.first_frame(var::ingame_state, flow_state::game_over_wait_in)),
              0x0500u | 'G')
        << "the game-over screen's first line";
    EXPECT_GT(out.first_frame(var::stage, 0x0201), out.first_frame(kRoutine, entry::sub_063799));
    EXPECT_LT(out.first_frame(var::stage, 0x0201), out.first_frame(kRoutine, entry::sub_08A3D6));
}

// The play's score takes the lowest default entry's place in its character's table
// with the initials entered.
TEST(PlayRun, TheRankingEntryHoldsTheScoreAndTheInitials) {
    const auto& out = play_run();
    EXPECT_EQ(out.value_at(kRankingEntry3, defeat_frame(out)), 4000u) << "the lowest default entry";
    EXPECT_EQ(out.value_at(kRankingEntry3, play_script::kFrames), 5600u);
    EXPECT_EQ(out.value_at(kRankingInitials3, play_script::kFrames), uint64_t('A' | 'C' << 8 | 'E' << 16));
    // The score-ranking screen that follows draws them on its page.
    const uint64_t page = out.value_at(kPageInitials3, out.first_frame(var::game_mode, 0x0C0C));
    EXPECT_EQ(page & 0xFF, uint64_t('A'));
    EXPECT_EQ(page >> 16 & 0xFF, uint64_t('C'));
}

// The checkpoints are the same with the sound board's time cut into 1, 7 and
// 1,000 slices per stretch, and match the recorded table.
constexpr const char* kExpected = R"(
600 58D5538126833B8D 68686435D5C06B2A 2E3E79096E30623B 51D2D1B5890091B1 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 A03181FF56ACA640 B93A0C83CE3B6325 B93A0C83CE3B6325 48B7B0658721D3F9 D34D5048BE44DBA1 603E746F789F99B2 CBC9183153076D74 B93A0C83CE3B6325 9520A2D90E48E29C B93A0C83CE3B6325 B93A0C83CE3B6325 8831452F5CBB9F08
1200 BDC26CE8885F6B45 7777A7530DAA03F3 D0717C569C91EBBD 96A5703C8BDB4C38 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 286F5481EAA914D7 B93A0C83CE3B6325 B93A0C83CE3B6325 2E89AC438A9278E4 686318DC3F75BF2B AA402E733A55AC7B 1DA1740E937C8CE4 B93A0C83CE3B6325 144697E4B92D9CBC B93A0C83CE3B6325 B93A0C83CE3B6325 098B97F8D455D209
1800 FD348293C48419AD 0E4555E5AC23D814 A6299BD3A0808C2D 59496A94E1AEDDA2 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 B68528C964E8D7E7 B93A0C83CE3B6325 B93A0C83CE3B6325 E3CA0E57DACC621B 46BFA0E6F86071B9 4B6CF559F853F3E5 B9DB9404038BE90F B93A0C83CE3B6325 0CFB3CF488BD5A1C B93A0C83CE3B6325 B93A0C83CE3B6325 628CFA22BFE0BD48
2400 DEF29990D4834875 345EAEEA1DAB6BF6 A3EADE0EFB33796A 820E6F01C19FB964 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 F5957038EDA2D909 B93A0C83CE3B6325 B93A0C83CE3B6325 E51EA7214396C0F6 74E4BD811E8898DD 4B6CF559F853F3E5 66A1B1665B08557F B93A0C83CE3B6325 A29539D5120DCC99 B93A0C83CE3B6325 B93A0C83CE3B6325 0FEAC01D6DD5CADE
3000 4DF849B364205D8D 064BEF9CD267D166 931190E591AC13BB 1B7104C7627346E5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 0A6DEDAF94BD136D B93A0C83CE3B6325 B93A0C83CE3B6325 A5951E5DD4697CED 28F4C671DC268207 4B6CF559F853F3E5 3ABC7B5CF2E35587 B93A0C83CE3B6325 174787B5CE347072 B93A0C83CE3B6325 B93A0C83CE3B6325 A31A177001458DA5
3600 35BC0A5392911F9D 8DC03144C48BC824 D2487A2F5A6D950F 1B7104C7627346E5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 F4FE1F04758CE81D B93A0C83CE3B6325 B93A0C83CE3B6325 A5951E5DD4697CED 6A2B3EB0BDAF8395 4B6CF559F853F3E5 4CD9547C797AD3D3 B93A0C83CE3B6325 174787B5CE347072 B93A0C83CE3B6325 B93A0C83CE3B6325 A31A177001458DA5
4200 FFBADDEC635C2375 7718A5A44210BDAA C86775ADA1A66D8B 6761FB25BB4812C1 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 41987192FC9CEFE1 B93A0C83CE3B6325 B93A0C83CE3B6325 0464AC9ABCCE3270 8D66956C867674C1 D1979F53056B8EBE FE260A6C6894FE1C B93A0C83CE3B6325 0D27FA3869625396 B93A0C83CE3B6325 B93A0C83CE3B6325 4194D1D03976F3D6
4800 EE4D69EE8095A4E5 D29BD7245FEC9761 0A4138B0366ACF2D 723157E6CBC741E5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 819530710F965FAC B93A0C83CE3B6325 B93A0C83CE3B6325 FB8C393F3201367C 174FEB41B77C02AA C7D9A5800EDD8B47 443CB6BC6AF68E65 B93A0C83CE3B6325 501E9840D37D129B B93A0C83CE3B6325 B93A0C83CE3B6325 BADB53FFD35FBE62
5400 353EB3862C02CA85 87AA0C39844E6EE7 0AA66DE1289F054A 723157E6CBC741E5 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 E39A59CF2C865AA4 B93A0C83CE3B6325 B93A0C83CE3B6325 FB8C393F3201367C 9274369E600D9760 320D89006F7D8D63 A822EDFC65445959 B93A0C83CE3B6325 501E9840D37D129B B93A0C83CE3B6325 B93A0C83CE3B6325 BADB53FFD35FBE62
6000 03C7881C8D9FC5E5 A3B7FC111E4CB5DB 6C16D4BD37289288 84A2330283D0F5E7 B93A0C83CE3B6325 B93A0C83CE3B6325 B93A0C83CE3B6325 FD9D5D5DA83B5BD6 B93A0C83CE3B6325 B93A0C83CE3B6325 FB8C393F3201367C 5CAACC8779D2F502 F47A2B5A916EADBE D02B6286D0B7E37C B93A0C83CE3B6325 501E9840D37D129B B93A0C83CE3B6325 B93A0C83CE3B6325 45B8E6F33FF248AC
)";
constexpr whole_run::scenery kScenery{.cuts = 1, .layers = whole_run::kNbg0 | whole_run::kNbg3};

// After the area change with fade, area 2's objects: the indicators of both
// slots, of which slot 0's lights in the countdown's colour every frame it
// counts down and slot 1's (not in play) never; the two touch objects
// waiting with no player to touch them; and the drifting object, which comes
// in from the left at its random speed, is shown, and removes itself once it
// has left the screen on the right.
TEST(PlayRun, TheSecondAreaLightsTheCountdownIndicatorAndADrifterCrossesTheScreen) {
    const auto& out = play_run();
    const uint64_t area2 = out.first_frame(var::stage, 0x0201);
    ASSERT_GT(area2, 0u);
    auto with_routine = [&](uint32_t routine) {
        return out.objects_with(kPool128, ob::routine, routine, area2);
    };
    const auto indicators = with_routine(entry::sub_084FA6);
    ASSERT_EQ(indicators.size(), 2u);
    for (uint32_t a : indicators) {
        if (out.value_at(a + ob::type, area2) == 1) {
            for (uint64_t f : out.frames_of(a + kIndicatorBlink))
                EXPECT_LE(f, area2) << "slot 1 is not in play";
            continue;
        }
        EXPECT_EQ(out.value_at(a + kIndicatorColour, area2) & 0x7FF, 0x170u) << "the countdown's colour";
        // Counted every frame from the area's start while slot 0 counts down.
        const uint64_t ranking = out.first_frame(kRoutine, entry::sub_08A3D6);
        for (uint64_t f = area2; f < ranking; ++f)
            EXPECT_EQ(out.value_at(a + kIndicatorBlink, f), (f - area2 + 1) & 0xFF) << "frame " << f;
        EXPECT_EQ(out.value_at(a + kIndicatorBlink, ranking + 10), out.value_at(a + kIndicatorBlink, ranking))
            << "dark once the countdown is over";
    }
    for (uint32_t routine : {entry::sub_0770E0, entry::sub_0771A2}) {
        const auto touch = with_routine(routine);
        ASSERT_EQ(touch.size(), 1u);
        EXPECT_EQ(out.value_at(touch[0] + ob::type, area2), routine == entry::sub_0770E0 ? 55u : 56u);
        EXPECT_EQ(out.frames_of(touch[0] + ob::state).back(), area2) << "waiting from its first frame on";
    }
    const auto drifters = with_routine(entry::sub_077270);
    ASSERT_EQ(drifters.size(), 1u);
    const uint32_t d = drifters[0];
    const int16_t x0 = int16_t(out.value_at(d + ob::world_x, area2));
    const int v = int16_t(out.value_at(d + ob::world_x, area2 + 1)) - x0;
    EXPECT_GE(v, 13);
    EXPECT_LE(v, 16);
    EXPECT_EQ(x0, -79 * v) << "in from 80 steps left of its place";
    const auto states = out.values_of(d + ob::state);
    const auto flags = out.values_of(d + ob::flags);
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.back(), 2u) << "shown on screen";
    ASSERT_FALSE(flags.empty());
    EXPECT_EQ(flags.back() & 1, 0u) << "removed itself";
    const uint64_t gone = out.frames_of(d + ob::flags).back();
    const int16_t x_gone = int16_t(out.value_at(d + ob::world_x, gone));
    // The frame it was first not shown it left without a step.
    EXPECT_EQ(x_gone, x0 + int(gone - 1 - area2) * v) << "a step a frame to the end";
    EXPECT_GT(x_gone, int16_t(out.value_at(kCameraX, gone)) + 320 * 4) << "off the screen's right edge";
}

TEST(PlayRun, CheckpointsMatchTheirTableWithAnyTimeSlicing) {
    EXPECT_EQ(whole_run::slicing_mismatches(kExpected, kScenery, play_run(),
                                            [&](int slices) {
                                                return whole_run::run_once(IRONBELL_PROBE_EXE,
                                                                           "play_" + std::to_string(slices),
                                                                           play_options(slices));
                                            }),
              "");
}

// ---- faults planted in the pictures: the pop-in check sees them ----

// The play script to frame 1760 with the pop-in check on and four faults
// the probe plants in its draw (the registers set around the renderer's
// draw and put back after it, the map after the check read it): the field
// (NBG0) drawn 5 pixels off its scroll in frame 1690 and with the frame
// before's scroll in 1705, while the walk scrolls it; its map rewritten for
// 1720 alone (each page's rows moved 8 up: wall where the floor was, and
// floor where the wall was, over more than half of what the check compares,
// as a cut would); the field raised over the pillars (NBG3) in 1740; and
// the pillars drawn see-through, still in front, in 1760, the stretch's
// last frame. Each is found in its frame and in the next (the picture as it
// should be, against the planted one), of its layer and kind, the last in
// its own frame (the field that shows where the pillars stood, their map
// the same: no clear), and nothing else is: the rewrite is no cut, so the
// run keeps the cuts of the play run.
TEST(PlantedPopInRun, AFieldJoltedShownWithTheLastScrollRewrittenForAFrameOrRaisedIsFound) {
    whole_run::runner r(IRONBELL_PROBE_EXE);
    whole_run::options o = whole_run::run_options(play_script::text(), 1760, 600, 1, 120);
    o.pop_ins = true;
    o.env["IRONBELL_PROBE_FAULT"] = "jolt:1690:0,stale:1705:0,rewrite:1720:0,raise:1740:0,vanish:1760:3";
    o.watch = {{kCameraX, 2}, {kForegroundLayer, 2}};
    const whole_run::outcome out = r.run(o);
    ASSERT_EQ(out.status, 0) << out.err;
    // What the faults need: the walk scrolls the field in 1705, and the
    // pillars stand in front of it in 1740.
    ASSERT_NE(out.value_at(kCameraX, 1705), out.value_at(kCameraX, 1704)) << "the camera moves";
    ASSERT_EQ(out.value_at(kForegroundLayer, 1740) & 15, 8u) << "the foreground is raised";
    const std::string report = whole_run::scenery_pop_ins(out, kScenery);
    ASSERT_EQ(out.stretches.size(), 1u) << report;
    EXPECT_EQ(out.stretches[0].cuts, kScenery.cuts) << report;
    EXPECT_GT(out.stretches[0].compared[0], 0u) << "the field is judged";
    EXPECT_GT(out.stretches[0].compared[3], 0u) << "the pillars are judged";
    enum kind { off_scroll, raised, rewritten };
    // A jolt of the field moves a fifth or more of the screen and the
    // rewrite changes more than a quarter; a raise hides the pillars (and
    // shows them again in the next frame).
    const struct {
        uint64_t frame;
        kind what;
        unsigned layers;
        int least;
    } expected[] = {
        {1690, off_scroll, 1u, 320 * 224 / 5},
        {1691, off_scroll, 1u, 320 * 224 / 5},
        {1705, off_scroll, 1u, 320 * 224 / 5},
        {1706, off_scroll, 1u, 320 * 224 / 5},
        {1720, rewritten, 1u, 320 * 224 / 4},
        {1721, rewritten, 1u, 320 * 224 / 4},
        {1740, raised, 1u, 2000},
        {1741, raised, 8u, 2000},
        {1760, off_scroll, 8u, 2000},
    };
    ASSERT_EQ(out.pop_ins.size(), std::size(expected)) << report;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const auto& p = out.pop_ins[i];
        SCOPED_TRACE(e.frame);
        EXPECT_EQ(p.frame, e.frame) << report;
        EXPECT_EQ(p.layers, e.layers) << report;
        const int of_kind = e.what == off_scroll ? p.off_scroll : e.what == raised ? p.raised : p.rewritten;
        EXPECT_GT(of_kind, e.least) << report;
        EXPECT_EQ(p.count, of_kind) << report;
    }
}

}  // namespace
