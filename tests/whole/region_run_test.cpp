// No program region crashes the host: the real game, through the real host
// frame cycle, on program regions no game was written for (all zeros, all
// ones, noise, the synthetic set with bytes flipped). Each run of up to 600
// frames ends with status 0, or with status 3 and one of the runtime's fatal
// lines; never a signal, a sanitizer report or a hang. Past that, each case
// expects the one end its region leads to, whatever the speed of the machine:
//
// - zeros: the hang line of the first frame, which the game never ends. The
//   routine it names is left open: the game starts over and over, and which
//   routine the limit catches is a matter of speed.
// - ones, noise: start-up's sprite-block copy runs for seconds. The region as
//   it is may end in the hang line from inside start-up or in the line the
//   game reaches after the copy, by speed; the hang line must name a routine
//   the runtime can really name there. The same region with the copy cut
//   short, to a count that leaves the same memory, ends in the line after the
//   copy on any machine, so that line is checked everywhere.
// - flipped: the synthetic set with a few bytes changed plays all 600 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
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
// The hang limit of the runs that may end in the hang line (processor
// seconds): short, so that a region the game loops on costs little.
constexpr int kHungSeconds = 2;
// The hang limit of the runs that must end on their own: a cut copy's whole
// run takes well under a second of processor time, a frame of play a few
// milliseconds (both three or four times that under the sanitizers), so this
// limit stops only a run that loops.
constexpr int kRoomySeconds = 60;

// How a region's run ends, by what the region gives start-up.
enum class ending {
    // The game never ends its first frame: the hang line, whatever the speed.
    hangs,
    // Start-up's sprite-block copy is finite but takes seconds: the hang limit
    // cuts it on a slow machine, a fast one gets through it to `after_copy`.
    copies,
    // All the frames, status 0.
    plays,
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

// The copy moves halfwords from the ROM table to the sprite block, each one
// read a fixed distance below where it is written, and the bus decodes 24
// address bits: every 8 Mi halfwords the copy has gone once round the whole
// address space. Each halfword it writes was read from memory the copy cannot
// change (ROM, unmapped space), or from RAM that took its own halfword from
// there; and the reads that step a state (the random port, the I/O ports)
// land in ROM, where the writes are dropped. So from the second pass round
// on, each pass leaves memory as the one before it, and what the copy leaves
// depends only on where in a pass it stops: two whole passes and the same
// remainder leave what the full count leaves, but for the copies of the
// count itself, which is ROM data like the rest (they land in video RAM, which
// start-up clears next, and in two palette entries). Checked with runs of the
// full counts (3 to 21 s each) with no limit: the same line, the same routines
// entered, and the same work, video, sprite and shared RAM, mixer and
// interrupt controller registers at the end.
constexpr uint32_t kPass = 0x800000;

// The halfword count start-up's sprite-block copy takes from a program region.
uint32_t copy_count_of(const synthetic::rom_builder& rom) {
    return rom.program32(rom::sprite_block_defaults);
}

// The same region with only the copy's count changed: two whole passes round
// the address space, then the same remainder.
synthetic::rom_builder cut_copy(synthetic::rom_builder rom) {
    const uint32_t count = copy_count_of(rom) % kPass + 2 * kPass;
    for (uint32_t i = 0; i < 4; ++i) rom.damage8(rom::sprite_block_defaults + i, uint8_t(count >> 8 * i));
    return rom;
}

// The hang line of the first frame, and the routine it names.
const std::regex kHangLine("^Frame 1 has not ended after " + std::to_string(kHungSeconds) +
                           " s: the guest loops in the routine at ([0-9A-F]{6}) ");

std::string hex6(uint32_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", address);
    return text;
}

whole_run::outcome run(const synthetic::rom_builder& rom, int hung_seconds) {
    whole_run::runner runner(IRONBELL_PROBE_EXE, rom.members());
    whole_run::options o = whole_run::run_options("", kFrames, kFrames, 1, 240);
    o.env["IRONBELL_PROBE_HUNG"] = std::to_string(hung_seconds);
    return runner.run(o);
}

// Checks that a run ended cleanly, and returns the runtime's fatal line,
// wherever it stands (a sanitizer build may print notes before it); empty
// after a run that reached its last frame.
std::string clean_end(const char* name, const whole_run::outcome& r) {
    // What each region did, for the record of which regions hang and where.
    std::printf("region %s: status %d%s%s", name, r.status, r.err.empty() ? "\n" : ": ", r.err.c_str());
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    if (r.status == 0) {
        EXPECT_EQ(r.checkpoints.size(), 1u) << "the run reached its last frame";
        if (!r.checkpoints.empty()) {
            EXPECT_EQ(r.checkpoints.back().frame, kFrames);
        }
        return "";
    }
    EXPECT_EQ(r.status, 3) << r.err;
    std::smatch line;
    EXPECT_TRUE(std::regex_search(r.err, line, kFatalLine)) << r.err;
    return line.empty() ? "" : line.str(1);
}

class Region : public ::testing::TestWithParam<region_case> {};

TEST_P(Region, RunEndsCleanly) {
    const region_case& c = GetParam();
    const synthetic::rom_builder rom = region_kinds::region(c.kind, c.seed);
    ASSERT_EQ(copy_count_of(rom), c.copy_count) << "the region is not the one this case describes";
    switch (c.end) {
    case ending::hangs:
        {
            const whole_run::outcome r = run(rom, kHungSeconds);
            EXPECT_EQ(r.status, 3);
            EXPECT_TRUE(std::regex_search(clean_end(c.name, r), kHangLine)) << r.err;
            break;
        }
    case ending::copies:
        {
            // The cut copy ends after the copy on any machine: its line, and
            // the routines entered up to it.
            const whole_run::outcome cut = run(cut_copy(rom), kRoomySeconds);
            EXPECT_EQ(cut.status, 3);
            EXPECT_EQ(clean_end((std::string(c.name) + " (copy cut short)").c_str(), cut), c.after_copy)
                << cut.err;
            ASSERT_FALSE(cut.entered.empty()) << "the probe wrote the routines the run entered";
            ASSERT_TRUE(std::binary_search(cut.entered.begin(), cut.entered.end(), entry::sub_0603F7))
                << "start-up, which makes the copy, is among them";

            // The region itself ends in the same line, or in the hang line
            // wherever the limit falls before it. That line names the routine
            // that holds the guest address the runtime noted last: a routine's
            // entry as it is entered, the call site when a call comes back (a
            // game test keeps each site inside its routine), the frame wait's
            // poll address after an interrupt. Each of these lies in a routine
            // entered by then; and up to the line the run enters what the cut
            // copy's run enters, since both run the same code on the same
            // memory (the count's own copies aside, which change neither the
            // line nor the routines entered, as the runs of the full counts
            // showed). So the routine named is one the cut copy's run entered:
            // start-up, a routine it ran before the copy, or one it ran after
            // the copy (video RAM's clear, the first of those that makes no
            // call, among them).
            const whole_run::outcome r = run(rom, kHungSeconds);
            EXPECT_EQ(r.status, 3);
            const std::string fatal = clean_end(c.name, r);
            std::smatch hang;
            if (std::regex_search(fatal, hang, kHangLine)) {
                const std::string in = hang[1];
                EXPECT_TRUE(std::any_of(cut.entered.begin(), cut.entered.end(), [&](uint32_t entry) {
                    return hex6(entry) == in;
                })) << r.err;
            } else {
                EXPECT_EQ(fatal, c.after_copy) << r.err;
            }
            break;
        }
    case ending::plays:
        {
            const whole_run::outcome r = run(rom, kRoomySeconds);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(clean_end(c.name, r), "");
            break;
        }
    }
}

// The fixed seeds keep every run repeatable; the fuzz target explores beyond.
// The lines after a copy were read off runs of the full counts with no hang
// limit; the cut copies reach the same lines.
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
                             // The synthetic set with a few bytes changed: none of these changes reaches
                             // anything that ends the run.
                             region_case{"flipped1", region_kinds::flipped, 1, 0, ending::plays, nullptr},
                             region_case{"flipped2", region_kinds::flipped, 2, 0, ending::plays, nullptr},
                             region_case{"flipped3", region_kinds::flipped, 3, 0, ending::plays, nullptr},
                             region_case{"flipped4", region_kinds::flipped, 4, 0, ending::plays, nullptr},
                             region_case{"flipped5", region_kinds::flipped, 5, 0, ending::plays, nullptr},
                             region_case{"flipped6", region_kinds::flipped, 6, 0, ending::plays, nullptr},
                             region_case{"flipped7", region_kinds::flipped, 7, 0, ending::plays, nullptr},
                             region_case{"flipped8", region_kinds::flipped, 8, 0, ending::plays, nullptr}),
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
