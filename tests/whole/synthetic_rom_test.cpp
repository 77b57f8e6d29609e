// The synthetic ROM set's builder: what it plants is what the board reads
// after the product's own loader has assembled the members.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/actors/tables.h"
#include "game/engine/tables.h"
#include "game/flow/tables.h"
#include "tests/support/figure_depth.h"
#include "tests/support/picture_text.h"
#include "tests/support/romset_fixture.h"
#include "tests/support/synthetic/figures.h"
#include "tests/support/synthetic/font.h"
#include "tests/support/synthetic_rom.h"

namespace {

using synthetic::rom_builder;

TEST(SyntheticRom, PlantedBytesReadBackThroughTheProductsLoader) {
    rom_builder rom;
    rom.put32(0x060098, 0x12345678, "low mirror");
    rom.put16(0x09F100, 0xBEEF, "part02");
    rom.put8(0x100001, 0xA5, "odd interleave");
    rom.put8(0x100002, 0x5A, "even interleave");
    rom.put_text(0x120000, "HI", "text");
    rom.tile8(5, 0x11);
    rom.sprite8(9, 0x22);
    rom.sound8(0x100003, 0x33);
    romset_fixture::temp_dir dir;
    rom.write_folder(dir / "set");
    ASSERT_EQ(game_rom_set_load((dir / "set").c_str(), game_rom_members), nullptr);
    for (uint32_t a : {0x000098u, 0x020098u, 0x040098u, 0x060098u})
        EXPECT_EQ(std::memcmp(game_program + a, "\x78\x56\x34\x12", 4), 0) << std::hex << a;
    EXPECT_EQ(game_program[0x0DF100], 0xEF);
    for (uint32_t base : {0x100000u, 0x180000u}) {
        EXPECT_EQ(game_program[base + 1], 0xA5);
        EXPECT_EQ(game_program[base + 2], 0x5A);
        EXPECT_EQ(std::memcmp(game_program + base + 0x20000, "HI\0", 3), 0);
    }
    EXPECT_EQ(game_tiles[5], 0x11);
    EXPECT_EQ(game_sprites[9], 0x22);
    EXPECT_EQ(game_sound[0x100003], 0x33);
    EXPECT_EQ(game_sound[0x180003], 0x33);
    for (uint32_t a = 0; a < game_program_size; a += 0x1357)
        ASSERT_EQ(game_program[a], rom.program8(a)) << std::hex << a;
}

TEST(SyntheticRom, TablesThatClaimOneByteAreRefusedWithBothNames) {
    rom_builder rom;
    rom.put16(0x060100, 0x0102, "first table");
    rom.put8(0x060100, 0x02, "same value is fine");
    try {
        rom.put8(0x000101, 0x07, "mirror of it");
        FAIL() << "an overlap through the mirror was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("mirror of it at 0x000101 overlaps first table"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_THROW(rom.put8(0x140000, 1, "hole"), std::out_of_range);
    EXPECT_THROW(rom.put8(0x1C0000, 1, "hole"), std::out_of_range);
}

TEST(SyntheticRom, TheWholeSetBuildsWithoutOverlaps) { EXPECT_NO_THROW(synthetic::synthetic_set()); }

// A demo of several slots changes the program region only in its own block,
// in the three demo table entries of its player-count setting and in the
// signature words over them: every other setting's demo stays as it was.
TEST(SyntheticRom, ADemoOfSeveralSlotsReplacesOnlyItsSettingsDemo) {
    synthetic::demo_slots demo;
    demo.player_count = 2;
    demo.slots = 0x000F;
    demo.stream = std::vector<uint32_t>(16, 0x10080402);
    const rom_builder variant = synthetic::synthetic_set_with(demo);
    const rom_builder& plain = synthetic::synthetic_set();
    auto within = [](uint32_t a, uint32_t from, uint32_t size) { return a >= from && a < from + size; };
    std::vector<uint32_t> other;
    // Each byte once: the program halves from 0x060000 and 0x080000 (below
    // them their mirrors), the data from 0x100000.
    for (uint32_t a = 0x060000; a < 0x140000; ++a) {
        if (a == 0x0A0000) a = 0x100000;
        if (variant.program8(a) == plain.program8(a)) continue;
        if (within(a, synthetic::kSlotsDemoBlock,
                   synthetic::kSlotsDemoBlockEnd - synthetic::kSlotsDemoBlock) ||
            within(a, rom::demo_setups + 8, 4) || within(a, rom::demo_characters + 8, 4) ||
            within(a, rom::demo_streams + 8, 4) || within(a, 0x09FFF8, 8))
            continue;
        other.push_back(a);
    }
    EXPECT_TRUE(other.empty()) << std::hex << "first at " << other.front();
    EXPECT_EQ(variant.program32(synthetic::kSlotsDemoBlock), 0x10080402u) << "the stream opens the block";
    EXPECT_NE(variant.program32(rom::demo_setups + 8), plain.program32(rom::demo_setups + 8));
}

// A slot whose energy runs out has its message printed over its name (no
// erase comes first; the name is not printed again): for each character, the
// cells the name filled read as the message's word alone, with the name's
// letters gone.
TEST(SyntheticRom, TheEnergyOutMessageCoversEveryName) {
    const rom_builder& rom = synthetic::synthetic_set();
    // The text of a string record: its attribute byte, then the characters up
    // to a 0.
    auto text_of = [&](uint32_t record) {
        std::string t;
        for (uint32_t a = record + 1; rom.program8(a) != 0; ++a) t += char(rom.program8(a));
        return t;
    };
    const std::string message = text_of(rom.program32(rom::energy_out + 4));
    for (uint32_t c = 0; c < 4; ++c) {
        std::string cells = text_of(rom.program32(rom::character_names + 4 * c));
        ASSERT_FALSE(cells.empty()) << "character " << c;
        cells.resize(std::max(cells.size(), message.size()), ' ');
        cells.replace(0, message.size(), message);
        // A space has no glyph: the cell shows nothing.
        EXPECT_EQ(cells.substr(0, cells.find_last_not_of(' ') + 1), "OUT") << "character " << c;
    }
}

// A taken place's portrait is drawn in the background scene's colours (its
// colour word + 160): for every character's pens (outline, skin, white, its
// colour and dark shade) each is grey, and the brighter of two pens greys no
// darker, so each taken portrait is its own picture in grey, GOLD's too.
TEST(SyntheticRom, TheTakenPortraitsColoursAreTheirPensInGrey) {
    const rom_builder& rom = synthetic::synthetic_set();
    auto brightness = [](uint16_t c) { return 30 * (c & 31) + 59 * (c >> 5 & 31) + 11 * (c >> 10 & 31); };
    for (uint32_t c = 0; c < 4; ++c) {
        const uint8_t pens[] = {1, 2, 3, synthetic::body_pen(c), synthetic::dark_pen(c)};
        for (uint8_t a : pens) {
            const uint16_t ga = rom.program16(rom::scene_palette + 4 + 2 * a);
            EXPECT_TRUE((ga & 31) == (ga >> 5 & 31) && (ga & 31) == (ga >> 10 & 31))
                << "character " << c << ", pen " << int(a) << std::hex << ": " << ga;
            for (uint8_t b : pens) {
                const uint16_t gb = rom.program16(rom::scene_palette + 4 + 2 * b);
                if (brightness(synthetic::kPlayerPalette[a]) < brightness(synthetic::kPlayerPalette[b])) {
                    EXPECT_LE(ga & 31, gb & 31)
                        << "character " << c << ", pens " << int(a) << " and " << int(b);
                }
            }
        }
    }
}

// The signature step on halfwords worked by hand: 1 ^ 3 = 2 -> 1; 1 ^ 0 = 1
// -> 0 ^ 0x8810; and a planted set carries the words of its own ROM.
TEST(SyntheticRom, SignatureWordsCoverWhatIsPlanted) {
    const uint16_t two[] = {3, 0};
    EXPECT_EQ(synthetic::rom_signature(two), 0x8810);
    EXPECT_EQ(synthetic::rom_signature({}), 1);
    rom_builder rom;
    rom.put8(0x060010, 0x42, "a byte");
    synthetic::plant_signatures(rom);
    std::vector<uint16_t> program(0x10000);
    for (uint32_t i = 0; i < program.size(); ++i) program[i] = rom.program16(0x060000 + 2 * i);
    EXPECT_EQ(rom.program16(0x09FFF8), synthetic::rom_signature(program));
    EXPECT_NE(rom.program16(0x09FFF8), rom.program16(0x09FFFA));
    EXPECT_EQ(rom.program16(0x09FFFC), rom.program16(0x09FFFE)) << "both empty data lanes";
}

// The frames an animation script shows, in order: entry 0 read unsigned,
// the others signed, up to the first that is not a frame offset.
std::vector<uint32_t> script_frames(const rom_builder& rom, uint32_t script) {
    std::vector<uint32_t> frames;
    for (uint32_t k = 0; k < 16; ++k) {
        const uint32_t entry = script + 1 + 2 * k;
        const uint16_t e = rom.program16(entry);
        if (k > 0 && (e == 0 || e >= 0x8000)) break;
        frames.push_back(entry + e);
    }
    return frames;
}

// A figure on the ground stands with its feet on its ground point: the
// lowest solid row of the picture each frame definition places is the row of
// the object's screen place, which is also the ground line the figure is
// listed by; a figure drawn lower or higher would be listed in front of or
// behind its neighbours at the wrong depth. Every frame of the players'
// figures but those in the air (the jump and the fall), and of every
// platform enemy kind the set plants (the pacer, the stalker's borrowed
// entry, the other stages' kinds): standing, walking, stunned and beaten.
TEST(SyntheticRom, EveryFigureStandsOnItsGroundPoint) {
    rom_builder players;
    const synthetic::figure_scripts f = synthetic::plant_figures(players);
    struct named {
        const rom_builder* rom;
        uint32_t script;
        std::string what;
    };
    std::vector<named> scripts;
    for (uint32_t c = 0; c < 4; ++c) {
        const std::string who = "character " + std::to_string(c) + " ";
        scripts.push_back({&players, f.stand[c], who + "standing"});
        scripts.push_back({&players, f.walk[c], who + "walking"});
        scripts.push_back({&players, f.hurt[c], who + "hurt"});
        scripts.push_back({&players, f.land[c], who + "landing"});
        scripts.push_back({&players, f.attack[c], who + "attack"});
        scripts.push_back({&players, f.special[c], who + "special"});
        scripts.push_back({&players, f.defeat[c], who + "defeat"});
        scripts.push_back({&players, f.grab[c], who + "grab"});
    }
    const rom_builder& set = synthetic::synthetic_set();
    const std::pair<uint32_t, const char*> tables[] = {{rom::ai_start_animations, "standing"},
                                                       {rom::ai_walk_animations, "walking"},
                                                       {rom::ai_stun_animations, "stunned"},
                                                       {rom::ai_defeat_animations, "beaten"}};
    for (uint32_t type = 0; type < 9; ++type)
        for (const auto& [table, what] : tables)
            if (const uint32_t s = set.program32(table + 4 * type); s && s < 0x140000)
                scripts.push_back({&set, s, "enemy type " + std::to_string(type) + " " + what});
    int frames = 0;
    for (const named& n : scripts) {
        const auto shown = script_frames(*n.rom, n.script);
        EXPECT_FALSE(shown.empty()) << n.what;
        for (size_t i = 0; i < shown.size(); ++i) {
            figure_depth::outline o;
            ASSERT_TRUE(figure_depth::decode_frame(*n.rom, shown[i], o)) << n.what << " step " << i;
            ++frames;
            EXPECT_EQ(o.lift(), 0) << n.what << " step " << i << ": its lowest solid row stands " << o.lift()
                                   << " rows above its ground point (frame " << std::hex << shown[i] << ")";
        }
    }
    EXPECT_GE(frames, 100) << "the players' frames and the enemies'";
}

// Every animation the player controller can start, for every character,
// is a planted script whose every step shows a figure of the player colour
// group: the tables by character (standing, weak, idle, walking, jump,
// fall, landing, special, grab, defeat, the two held ones), the hurt
// animations of the three reaction pairs, and the attack animations by
// action. Actions 0 to 3 are the chain's blows, 4 the blow turned about, 5
// the jump attack, 6 the air special (also what button 1 at the top of a
// jump starts as a jump attack); a connect from the turned blow raises the
// action on, up to 11 before 48 frames without a connect end the chain, and
// actions 7 to 11 read the special, grab and hurt tables that follow. The
// air attacks hold their strike step to the landing and after it: it
// stands on its back leg (its lowest pixels on the ground point) and its
// kicking shoe reaches 28 pixels ahead, where the air attacks' box ends.
TEST(SyntheticRom, EveryAnimationAPlayerStateSelectsIsPlanted) {
    const rom_builder& set = synthetic::synthetic_set();
    auto check = [&](uint32_t script, const std::string& what) {
        ASSERT_NE(script, 0u) << what << ": no script";
        const auto shown = script_frames(set, script);
        ASSERT_FALSE(shown.empty()) << what;
        for (size_t i = 0; i < shown.size(); ++i) {
            figure_depth::outline o;
            ASSERT_TRUE(figure_depth::decode_frame(set, shown[i], o)) << what << " step " << i;
            EXPECT_GE(o.lift(), 0) << what << " step " << i << ": no pixel of a figure";
            EXPECT_EQ(o.colour & 0xFFF0, synthetic::kPlayerColour) << what << " step " << i;
        }
    };
    const std::pair<uint32_t, const char*> by_character[] = {
        {rom::standing_anim, "standing"}, {rom::weak_standing_anim, "weak standing"},
        {rom::idle_anim, "idle"},         {rom::walking_anim, "walking"},
        {rom::jump_anim, "jump"},         {rom::fall_anim, "fall"},
        {rom::land_anim, "landing"},      {rom::special_anim, "special"},
        {rom::grab_anim, "grab"},         {rom::defeat_anim, "defeat"},
        {rom::held_anim, "held"},         {rom::held_anim_b, "second held"}};
    for (uint32_t c = 0; c < 4; ++c) {
        const std::string who = "character " + std::to_string(c) + " ";
        for (const auto& [table, what] : by_character) check(set.program32(table + 4 * c), who + what);
        for (uint32_t pair = 0; pair < 3; ++pair)
            check(set.program32(rom::hurt_anim + 16 * pair + 4 * c),
                  who + "hurt, pair " + std::to_string(pair));
        for (uint32_t action = 0; action < 12; ++action)
            check(set.program32(rom::attack_anim + 4 * (4 * action + c)),
                  who + "action " + std::to_string(action));
        for (uint32_t action : {5u, 6u}) {
            const auto shown = script_frames(set, set.program32(rom::attack_anim + 4 * (4 * action + c)));
            ASSERT_GT(shown.size(), 1u);
            figure_depth::outline o;
            ASSERT_TRUE(figure_depth::decode_frame(set, shown[1], o));
            EXPECT_EQ(o.lift(), 0) << who << "action " << action << ": standing on its back leg";
            int ahead = 0;  // the front of the shoe: the first solid column, left of the middle
            for (int x = 0; x < o.width && !ahead; ++x)
                for (int y = 0; y < o.height; ++y)
                    if (o.at(x, y)) ahead = -(o.left + x);
            EXPECT_EQ(ahead, 28) << who << "action " << action << ": the shoe's reach";
        }
    }
}

// The font planted as the text layer's characters is the one the runs read
// pictures with: each pattern holds its glyph's ink and shadow pens, with
// character 0 (the empty cell) blank.
TEST(SyntheticFont, PlantedPatternsHoldTheGlyphs) {
    const rom_builder& rom = synthetic::synthetic_set();
    namespace font = synthetic::font;
    auto planted = [&](int n, int x, int y) {
        const uint8_t b = rom.program8(rom::text_patterns + uint32_t(32 * n + 4 * y + x / 2));
        return x % 2 ? b & 15 : b >> 4;
    };
    for (int n : {0, int('A'), int('z'), int('0'), int(':'), 0x100 | 'E', 0x17F})
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(planted(n, x, y), font::pen(n, x, y)) << n << " " << x << "," << y;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(planted(0, x, y), 0);
    EXPECT_EQ(planted('E', 1, 0), font::kInk);
    EXPECT_EQ(planted('E', 2, 1), font::kShadow);
    EXPECT_EQ(planted(0x100 | 'E', 1, 0), font::kInk) << "an odd attribute prints the same letter";
}

// Every glyph drawn into a picture (ink, a shadow of another colour, a third
// colour around them) reads back as itself, scaled or not, so no two glyphs
// can be taken for each other; a glyph in two colours, or one colour
// everywhere, reads as a space.
TEST(SyntheticFont, EveryGlyphReadsBackFromAPicture) {
    namespace font = synthetic::font;
    std::string text;
    for (int c = 0x21; c < 0x7F; ++c)
        if (!(c >= 'a' && c <= 'z') && font::glyph(uint8_t(c)) != font::rows{}) text += char(c);
    ASSERT_GE(text.size(), 36u) << "letters and digits at least";
    for (int scale : {1, 2}) {
        picture_text::picture p;
        p.width = scale * 8 * int(text.size() + 2);
        p.height = scale * 8;
        p.rgb.assign(3 * size_t(p.width) * size_t(p.height), 0x20);
        auto put = [&](int x, int y, uint32_t rgb) {
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    const size_t i = 3 * (size_t(scale * y + dy) * size_t(p.width) + size_t(scale * x + dx));
                    p.rgb[i] = uint8_t(rgb >> 16);
                    p.rgb[i + 1] = uint8_t(rgb >> 8);
                    p.rgb[i + 2] = uint8_t(rgb);
                }
        };
        for (size_t k = 0; k < text.size(); ++k)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const uint8_t pen = font::pen(uint8_t(text[k]), x, y);
                    if (pen) put(int(8 * k) + x, y, pen == font::kInk ? 0xF8F8F8 : 0x080818);
                }
        // Cell n: 'H' with its first row in another colour.
        const int n = int(text.size());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (font::pen('H', x, y) == font::kInk) put(8 * n + x, y, y == 0 ? 0xF80000 : 0xF8F8F8);
        EXPECT_EQ(picture_text::text_at(p, 0, 0, n + 2, scale), text + "  ") << "scale " << scale;
    }
}

// The shapes the service pages draw with (the input test's indicators
// 0x11-0x14, the colour test's lines 0x15-0x1F, the cursor mark 0x7F) and
// the credit line's fraction parts (0x80-0x8F) each have ink, differ from one
// another, and are not read as any character.
TEST(SyntheticFont, TheServiceShapesAndFractionPartsReadAsNoCharacter) {
    namespace font = synthetic::font;
    std::vector<int> codes;
    for (int code = 0x11; code <= 0x1F; ++code) codes.push_back(code);
    for (int code = font::kCursorMark; code < font::kFractionCoins + 8; ++code) codes.push_back(code);
    picture_text::picture p;
    p.width = 8 * int(codes.size());
    p.height = 8;
    p.rgb.assign(3 * size_t(p.width) * size_t(p.height), 0x20);
    for (size_t k = 0; k < codes.size(); ++k) {
        const int code = codes[k];
        EXPECT_NE(font::glyph(uint8_t(code)), font::rows{}) << std::hex << code;
        for (size_t j = 0; j < k; ++j)
            EXPECT_NE(font::glyph(uint8_t(code)), font::glyph(uint8_t(codes[j])))
                << std::hex << code << " " << codes[j];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint8_t pen = font::pen(code, x, y);
                if (!pen) continue;
                const size_t i = 3 * (size_t(y) * size_t(p.width) + 8 * k + size_t(x));
                p.rgb[i] = p.rgb[i + 1] = p.rgb[i + 2] = pen == font::kInk ? 0xF8 : 0x08;
            }
    }
    EXPECT_EQ(picture_text::text_at(p, 0, 0, int(codes.size())), std::string(codes.size(), ' '));
}

}  // namespace
