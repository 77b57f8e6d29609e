// No program region crashes the host: the real game, through the real host
// frame cycle, on program regions no game was written for (all zeros, all
// ones, noise, the synthetic set with bytes flipped). Each run of up to 600
// frames ends with status 0, or with status 3 and one of the runtime's fatal
// lines; never a signal, a sanitizer report or a hang. A region on which the
// game loops inside one frame is named with the routine it loops in.
//
// How far a run gets before the hang limit cuts it depends on how fast the
// machine runs the game, so no case's verdict rests on that: a case expects
// the hang line only where the game never ends its first frame, and where
// start-up's copy is long but finite it accepts either end, the hang line
// from inside start-up or the line the run reaches once the copy is done.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "game/engine/tables.h"
#include "game/routines.h"
#include "tests/support/region_kinds.h"
#include "tests/support/whole_run.h"

namespace {

using region_kinds::members;

// Every way the runtime ends a run that cannot go on, as its first line says.
const std::regex kFatalLine(
    "(No translated code starts at [0-9A-F]{6} \\(frame \\d+\\)"
    "|Jump from [0-9A-F]{6} to [0-9A-F]{6} has no translated target \\(frame \\d+\\)"
    "|The task started at [0-9A-F]{6} came to its end at [0-9A-F]{6} \\(frame \\d+\\)"
    "|V60 division by zero \\(frame \\d+\\)"
    "|(LDPR to|STPR from) privileged register \\d+ \\(frame \\d+\\)"
    "|More than 8 tasks wait \\(frame \\d+\\)"
    "|Frame \\d+ has not ended after \\d+ s: the guest loops in the routine at [0-9A-F]{6} "
    "\\(last seen at [0-9A-F]{6}\\)"
    "|The guest's calls nest deeper than the native stack holds, in the routine at [0-9A-F]{6} "
    "\\(last seen at [0-9A-F]{6}, frame \\d+\\))\n");

constexpr uint64_t kFrames = 600;
constexpr int kHungSeconds = 2;  // processor seconds; a real frame takes milliseconds

// How a region's run ends, by what the region gives start-up.
enum class ending {
    // The game never ends its first frame: the hang line, whatever the speed.
    hangs,
    // Start-up's sprite-block copy is finite but takes seconds: the hang limit
    // cuts it on a slow machine, a fast one gets through it to `after_copy`.
    copies,
    // Anything clean: status 0 or any fatal line (the hang line included).
    any,
};

struct region_case {
    const char* name;
    region_kinds::kind kind;
    uint32_t seed;
    // The halfword count start-up's sprite-block copy reads from this region.
    uint32_t copy_count;
    ending end;
    // For `copies`: the fatal line the run ends with once the copy is done.
    const char* after_copy;
};

void PrintTo(const region_case& c, std::ostream* os) { *os << c.name; }

// The halfword count start-up's sprite-block copy takes from a program region.
uint32_t copy_count_of(region_kinds::kind kind, uint32_t seed) {
    std::vector<uint8_t> region(region_kinds::kRegionBytes);
    region_kinds::assemble_program(region_kinds::region(kind, seed), region);
    const uint32_t a = rom::sprite_block_defaults;
    return region[a] | region[a + 1] << 8 | region[a + 2] << 16 | uint32_t{region[a + 3]} << 24;
}

// The hang line of the first frame, and the routine it names.
const std::regex kHangLine("^Frame 1 has not ended after " + std::to_string(kHungSeconds) +
                           " s: the guest loops in the routine at ([0-9A-F]{6}) ");

std::string hex6(uint32_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", address);
    return text;
}

class Region : public ::testing::TestWithParam<region_case> {};

TEST_P(Region, RunEndsCleanly) {
    const region_case& c = GetParam();
    ASSERT_EQ(copy_count_of(c.kind, c.seed), c.copy_count) << "the region is not the one this case describes";
    whole_run::runner runner(IRONBELL_PROBE_EXE, members(c.kind, c.seed));
    whole_run::options o = whole_run::run_options("", kFrames, kFrames, 1, 240);
    o.env["IRONBELL_PROBE_HUNG"] = std::to_string(kHungSeconds);
    const whole_run::outcome r = runner.run(o);

    // What each region did, for the record of which regions hang and where.
    std::printf("region %s: status %d%s%s", c.name, r.status, r.err.empty() ? "\n" : ": ", r.err.c_str());
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    // The runtime's fatal line, wherever it stands (a sanitizer build may
    // print notes before it); empty after a run that reached its last frame.
    std::string fatal;
    if (r.status == 0) {
        ASSERT_EQ(r.checkpoints.size(), 1u) << "the run reached its last frame";
        EXPECT_EQ(r.checkpoints[0].frame, kFrames);
    } else {
        ASSERT_EQ(r.status, 3) << r.err;
        std::smatch line;
        EXPECT_TRUE(std::regex_search(r.err, line, kFatalLine)) << r.err;
        if (!line.empty()) fatal = line.str(1);
    }
    std::smatch hang;
    const bool hung = std::regex_search(fatal, hang, kHangLine);
    switch (c.end) {
    case ending::hangs: EXPECT_TRUE(hung) << r.err; break;
    case ending::copies:
        EXPECT_EQ(r.status, 3);
        if (hung) {
            // The line names the routine of the last call that came back:
            // start-up itself all through the copy, and in the moments between
            // the copy and `after_copy` start-up or one of the routines it
            // calls then that make calls of their own.
            const std::string in = hang[1];
            EXPECT_TRUE(in == hex6(entry::sub_0603F7) || in == hex6(entry::sub_0608A8) ||
                        in == hex6(entry::sub_061077) || in == hex6(entry::sub_0604CF))
                << r.err;
        } else {
            EXPECT_EQ(fatal, c.after_copy) << r.err;
        }
        break;
    case ending::any: break;
    }
}

// The fixed seeds keep every run repeatable; the fuzz target explores beyond.
// The lines after a copy were read off runs with no hang limit.
INSTANTIATE_TEST_SUITE_P(Kinds, Region,
                         ::testing::Values(
                             // Every vector is 0: each interrupt enters the bottom-of-ROM reset entry,
                             // which starts the game over, so no vblank handler ever ends a frame; the
                             // loop runs through the whole start-up, for ever.
                             region_case{"zeros", region_kinds::zeros, 0, 0, ending::hangs, nullptr},
                             // Counts of hundreds or thousands of millions: seconds of copying inside the
                             // first frame, writing all over the address space. What the copy leaves in work
                             // RAM (the coin setting, start-up's return address) decides the line after.
                             region_case{"ones", region_kinds::ones, 0, 0xFFFFFFFF, ending::copies,
                                         "The task started at FFFFF0 came to its end at FFFFFF (frame 0)"},
                             region_case{"noise1", region_kinds::noise, 1, 3'029'378'384, ending::copies,
                                         "Jump from 06343D to 06354E has no translated target (frame 0)"},
                             region_case{"noise2", region_kinds::noise, 2, 559'349'060, ending::copies,
                                         "Jump from 06343D to 0636BC has no translated target (frame 0)"},
                             region_case{"noise3", region_kinds::noise, 3, 3'959'636'547, ending::copies,
                                         "Jump from 06343D to 06356F has no translated target (frame 0)"},
                             // The synthetic set with a few bytes changed: whatever the change reaches.
                             region_case{"flipped1", region_kinds::flipped, 1, 0, ending::any, nullptr},
                             region_case{"flipped2", region_kinds::flipped, 2, 0, ending::any, nullptr},
                             region_case{"flipped3", region_kinds::flipped, 3, 0, ending::any, nullptr},
                             region_case{"flipped4", region_kinds::flipped, 4, 0, ending::any, nullptr},
                             region_case{"flipped5", region_kinds::flipped, 5, 0, ending::any, nullptr},
                             region_case{"flipped6", region_kinds::flipped, 6, 0, ending::any, nullptr},
                             region_case{"flipped7", region_kinds::flipped, 7, 0, ending::any, nullptr},
                             region_case{"flipped8", region_kinds::flipped, 8, 0, ending::any, nullptr}),
                         [](const ::testing::TestParamInfo<region_case>& info) {
                             return std::string(info.param.name);
                         });

// The kinds themselves: each seed gives its own region, the same one every time.
TEST(RegionKinds, EachSeedGivesItsOwnRepeatableRegion) {
    for (auto kind : {region_kinds::noise, region_kinds::flipped}) {
        const auto a = members(kind, 1), b = members(kind, 1), c = members(kind, 2);
        EXPECT_EQ(a, b);
        EXPECT_NE(a, c);
    }
    const auto& set = synthetic::synthetic_set().members();
    const auto flipped = members(region_kinds::flipped, 1);
    size_t differ = 0;
    for (size_t m = 0; m < 4; ++m)
        for (size_t i = 0; i < set[m].size(); ++i) differ += set[m][i] != flipped[m][i];
    EXPECT_GT(differ, 0u);
    EXPECT_LE(differ, size_t(region_kinds::kFlips));
    for (size_t m = 4; m < set.size(); ++m) EXPECT_EQ(set[m], flipped[m]) << "member " << m;
}

// The fuzz target's way to its region, straight on the assembled bytes, gives
// the region the ROM set gives, mirrors included: every kind, flips in each
// program ROM and an index past the end (which wraps), twice over (the kinds
// no seed changes are made once and then kept).
TEST(RegionKinds, TheRegionMadeInPlaceIsTheOneTheRomSetGives) {
    const region_kinds::flip_at flips[] = {{0x00010, 0x81}, {0x1FFFF, 0xFF}, {0x20000, 0x01},
                                           {0x3FFFE, 0x40}, {0x40000, 0x10}, {0x40001, 0x22},
                                           {0x7FFFF, 0x08}, {0x80011, 0x04}, {0x00010, 0x01}};
    const region_kinds::kind kinds[] = {region_kinds::zeros, region_kinds::ones, region_kinds::noise,
                                        region_kinds::flipped};
    for (int pass = 0; pass < 2; ++pass)
        for (auto kind : kinds)
            for (uint32_t seed : {1u, 2u, 3u}) {
                synthetic::rom_builder rom = region_kinds::region(kind, seed);
                for (const auto& f : flips) region_kinds::flip(rom, f.index, f.mask);
                std::vector<uint8_t> want(region_kinds::kRegionBytes), got(want.size(), 0x5A);
                region_kinds::assemble_program(rom, want);
                region_kinds::assemble_region(kind, seed, flips, got);
                uint32_t first = 0;
                while (first < want.size() && want[first] == got[first]) ++first;
                EXPECT_EQ(first, want.size()) << "kind " << int(kind) << " seed " << seed
                                              << ": first difference at " << std::hex << first;
            }
}

}  // namespace
