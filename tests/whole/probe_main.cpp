// The game's executable with an observer: the real host frame cycle over the
// real game, writing what a whole-program test checks to a file.
//
//   IRONBELL_PROBE_OUT     the file that receives the lines below (required)
//   IRONBELL_PROBE_EVERY   checkpoint every N game frames (default 300)
//   IRONBELL_PROBE_SLICES  cut each stretch of board time the sound board is
//                          given into this many equal calls (default 1)
//   IRONBELL_PROBE_HUNG    processor seconds a frame may take before the run
//                          ends as hung (default: the game's own limit)
//   IRONBELL_PROBE_WATCH   guest addresses to follow every frame, as
//                          ADDRESS:BYTES pairs in hexadecimal:decimal, comma
//                          separated (e.g. 208000:2,208A40:4)
//   IRONBELL_PROBE_PICTURES game frames whose picture is written, comma
//                          separated, each as picture-FRAME.ppm (binary PPM,
//                          the shown width by 224 rows) in the folder of the
//                          IRONBELL_PROBE_OUT file
//   IRONBELL_PROBE_MIX     a file that receives each game frame's mix as the
//                          host's resampler gets it: its count of stereo
//                          frames (32 bits), then the frames (signed 16-bit,
//                          left first), host byte order
//   IRONBELL_PROBE_MOTION  stretches of game frames, as FROM-TO pairs (both
//                          included) comma separated, in which the pop-in
//                          check (tests/support/pop_in.h, where its rule is
//                          written) compares each frame's tile layers with
//                          the frame before's
//   IRONBELL_PROBE_FAULT   faults planted in the pictures of a stretch, for
//                          tests of the check itself (see `parse_faults`)
//
// Frames are not paced to 60 a second: they run as fast as they come.
//
// Lines, one per event, fields separated by spaces, numbers in hexadecimal
// except frame numbers:
//   C FRAME VIDEO RAM SOUND P0 ... P15   checkpoint: hash of the last picture,
//                                        of work RAM, of every sound block since
//                                        the previous checkpoint, then of each
//                                        4 KB page of work RAM
//   W FRAME ADDRESS VALUE                a watched value, at the first frame and
//                                        whenever it changes
//   M FRAME COUNT X0 Y0 X1 Y1 OFF RAISED NEW LAYERS
//                                        in a motion stretch, a frame in which
//                                        the pop-in check found pixels: COUNT
//                                        of them, in the box from (X0, Y0) to
//                                        (X1, Y1) of the picture as drawn;
//                                        OFF of them drawn off their layer's
//                                        scroll, RAISED of a layer raised, NEW
//                                        of a map rewritten in view; LAYERS a
//                                        bit for each tile layer found, NBG0
//                                        in bit 0 (all decimal). The rewrites
//                                        of a frame the check held (a cut or
//                                        a one-frame rewrite, pop_in.h) come
//                                        on a line of their own, written at
//                                        the next frame's end
//   S FROM TO PAIRS MOVED CUTS N0 N1 N2 N3 V0 V1 V2 V3
//                                        a motion stretch ended, at its last
//                                        frame or at the run's last frame done
//                                        when the run ends inside it: PAIRS
//                                        frames compared with the one before,
//                                        MOVED of them with a tile layer
//                                        scrolled, CUTS of them cuts, NK
//                                        pixels of tile layer K judged and VK
//                                        shown on top in them, over the
//                                        stretch (all decimal)
//   E ADDRESS ...                        the last line, as the run ends (normally
//                                        or through the runtime's fatal line):
//                                        the entry address of every routine
//                                        entered in the run, in list order
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/machine.h"
#include "game/routines.h"
#include "host/shell.h"
#include "runtime/v60.h"
#include "sound/sound_reference.h"
#include "tests/support/pop_in.h"
#include "video/record.h"
#include "video/video.h"

namespace {

FILE* out = nullptr;
FILE* mix_out = nullptr;
uint64_t every = 300;
uint64_t slices = 1;
orb_time_passes_fn sound_time_passes = nullptr;
uint64_t sliced_until = 0;
uint64_t sound_hash = 0;

struct watch {
    uint32_t address;
    int size;
    uint64_t last;
    bool seen;
};
std::vector<watch> watches;

std::set<uint64_t> picture_frames;
std::string picture_folder;

// The picture last drawn, as 8-bit red, green and blue.
void write_picture(uint64_t frame) {
    int width = 0;
    const uint32_t* pixels = orb_video_frame(&width);
    const std::string path = picture_folder + "picture-" + std::to_string(frame) + ".ppm";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d 224\n255\n", width);
    std::vector<uint8_t> row(3 * size_t(width));
    for (int y = 0; y < 224; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[416 * y + x];
            row[3 * x] = uint8_t(p >> 16);
            row[3 * x + 1] = uint8_t(p >> 8);
            row[3 * x + 2] = uint8_t(p);
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
}

bool parse_frames(const char* text) {
    while (text && *text) {
        char* end = nullptr;
        const unsigned long long frame = std::strtoull(text, &end, 10);
        if (end == text) return false;
        picture_frames.insert(frame);
        if (*end == ',')
            ++end;
        else if (*end)
            return false;
        text = end;
    }
    return true;
}

// ---- the pop-in check (tests/support/pop_in.h) ----

// A motion stretch and what its comparisons saw.
struct stretch {
    uint64_t from, to, pairs = 0, moved = 0, cuts = 0;
    std::array<uint64_t, pop_in::kLayers> compared{}, shown{};
};
std::vector<stretch> stretches;
std::unique_ptr<pop_in::checker> checker;
pop_in::frame drawn;
uint64_t frames_done = 0;  // the frame being drawn is the one after
bool armed = false;        // the frame being drawn is in a stretch
bool judged = false;       // a draw was compared since the last frame's end
pop_in::finding found;
bool scrolled = false;
std::array<uint32_t, pop_in::kLayers> scroll_words{};
stretch* open_stretch = nullptr;  // the stretch of the frames done, until its last
orb_void_fn real_draw = nullptr;

stretch* stretch_of(uint64_t frame) {
    for (auto& s : stretches)
        if (frame >= s.from && frame <= s.to) return &s;
    return nullptr;
}

// Faults planted on purpose, to show that the check sees them:
// IRONBELL_PROBE_FAULT as KIND:FRAME:LAYER items, comma separated, each
// drawing that frame's picture with tile layer LAYER (0 to 3) moved 5
// pixels off its scroll ("jolt"), with the scroll of the frame before
// ("stale"), raised to the front of the mixer ("raise"), with its map
// rewritten: in each of its pages, row r shows the entries of row r + 8
// ("rewrite"), or drawn see-through all over while it stays mixed
// ("vanish"). The registers are set around the draw and put back after
// it, the map and the layer's drawn pixels after the check has read them;
// the game never sees them. Only frames of a motion stretch are planted.
enum class fault_kind { jolt, stale, raise, rewrite, vanish };
struct fault {
    fault_kind kind;
    uint64_t frame;
    int layer;
};
std::vector<fault> faults;

bool parse_faults(const char* text) {
    while (text && *text) {
        const char* end = std::strchr(text, ',');
        const std::string item(text, end ? size_t(end - text) : std::strlen(text));
        const size_t a = item.find(':'), b = a == std::string::npos ? a : item.find(':', a + 1);
        if (b == std::string::npos) return false;
        const std::string kind = item.substr(0, a);
        if (kind != "jolt" && kind != "stale" && kind != "raise" && kind != "rewrite" && kind != "vanish")
            return false;
        const int layer = std::atoi(item.c_str() + b + 1);
        if (layer < 0 || layer > 3) return false;
        faults.push_back({kind == "jolt"      ? fault_kind::jolt
                          : kind == "stale"   ? fault_kind::stale
                          : kind == "raise"   ? fault_kind::raise
                          : kind == "rewrite" ? fault_kind::rewrite
                                              : fault_kind::vanish,
                          std::strtoull(item.c_str() + a + 1, nullptr, 10), layer});
        text = end ? end + 1 : nullptr;
    }
    return true;
}

void set_video_reg(uint32_t offset, uint16_t v) {
    orb_board.video_ram[0x1FF00 + offset] = uint8_t(v);
    orb_board.video_ram[0x1FF00 + offset + 1] = uint8_t(v >> 8);
}

// The layers the renderer draws this frame (bit k: tile layer k; bit 4 the
// text, bit 5 the bitmap), as its frame driver decides.
unsigned drawn_layers() {
    if (!(orb_board.io.cnt & 2)) return 0;
    const uint16_t control = video_reg(0x00), off = video_reg(0x02), off2 = video_reg(0x8E);
    unsigned mask = 0;
    for (int k = 0; k < 4; ++k)
        if (!((off >> k) & 1) && !((off2 >> (k + 1)) & 1) && !(k >= 2 && (control >> (10 + k)) & 1))
            mask |= 1u << k;
    if (!((off >> 4) & 1) && !(off2 & 1)) mask |= 1u << 4;
    if (!((off >> 5) & 1) && !((off2 >> 5) & 1)) mask |= 1u << 5;
    return mask;
}

// The mixer's key of source i (0 the text, 1 to 4 the tile layers, 5 the
// bitmap): its priority above a tie-break; 0 when it is not mixed.
uint8_t layer_key(int i) {
    const uint16_t p = mixer_reg(0x10 + i) & 15;
    return p ? uint8_t(p << 3 | (6 - i)) : 0;
}

// How a sprite-frame pixel splits into group and colour (the mixer's table).
struct grouping {
    uint8_t shift, mask, base;
};
constexpr grouping groupings[16] = {
    {14, 0, 1}, {14, 1, 2}, {13, 3, 4}, {12, 7, 8},  {14, 1, 0}, {13, 3, 0}, {12, 7, 0}, {11, 15, 0},
    {14, 1, 0}, {13, 3, 0}, {12, 7, 0}, {11, 15, 0}, {13, 1, 0}, {12, 3, 0}, {11, 7, 0}, {10, 15, 0},
};

// Each picture pixel's key of the text, the bitmap or a sprite over it, the
// highest that shows there.
void find_cover(unsigned mask, int width) {
    drawn.cover.assign(size_t(width) * ORB_VIDEO_ROWS, 0);
    const uint8_t text = mask >> 4 & 1 ? layer_key(0) : 0, bitmap = mask >> 5 & 1 ? layer_key(5) : 0;
    const grouping split = groupings[mixer_reg(0x26) & 15];
    const uint32_t colour_bits = (1u << split.shift) - 1, shadow_pen = colour_bits & 0x3FFE;
    const uint8_t flips = orb_board.sprite_latched[2];
    const auto& sprites = video.sprite_frames[video.sprite_frame_index & 1];
    for (int y = 0; y < ORB_VIDEO_ROWS; ++y) {
        const uint16_t* sprite_row = sprites[(flips & 2) ? ORB_VIDEO_ROWS - 1 - y : y];
        for (int x = 0; x < width; ++x) {
            uint8_t key = 0;
            if (text && video.layers[LAYER_TEXT].pixels[y][x]) key = text;
            if (bitmap > key && video.layers[LAYER_BITMAP].pixels[y][x]) key = bitmap;
            const uint32_t p = sprite_row[(flips & 1) ? width - 1 - x : x];
            if (p != 0xFFFF && (p & 0x7FFF) != 0x7FFF && (p & colour_bits & 0x3FFE) != shadow_pen) {
                const int group = split.base | int((p >> split.shift) & split.mask);
                const uint8_t s = uint8_t((mixer_reg(group) & 15) << 3 | 7);
                if (mixer_reg(group) & 15 && s > key) key = s;
            }
            drawn.cover[size_t(y * width + x)] = key;
        }
    }
}

// The video RAM pages (1 KB each, 32 x 16 entries) of tile layer k's map:
// its top left, top right, bottom left and bottom right.
std::array<uint32_t, 4> map_pages(int k) {
    const uint16_t a = video_reg(0x40 + 4 * uint32_t(k)), b = video_reg(0x42 + 4 * uint32_t(k));
    return {a & 0x7Fu, a >> 8 & 0x7Fu, b & 0x7Fu, b >> 8 & 0x7Fu};
}

// A planted rewrite of layer k's map: each of its pages with row r showing
// the entries of row r + 8 (wrapping); `put_back` restores what it kept.
struct map_rewrite {
    std::vector<std::pair<uint32_t, std::array<uint8_t, 1024>>> kept;
    void plant(int k) {
        for (uint32_t page : map_pages(k)) {
            if (std::any_of(kept.begin(), kept.end(), [&](const auto& p) { return p.first == page; }))
                continue;
            uint8_t* at = &orb_board.video_ram[page * 1024];
            kept.push_back({page, {}});
            std::copy_n(at, 1024, kept.back().second.begin());
            for (uint32_t row = 0; row < 16; ++row)
                std::copy_n(kept.back().second.begin() + ((row + 8) & 15) * 64, 64, at + row * 64);
        }
    }
    void put_back() {
        for (const auto& [page, bytes] : kept)
            std::copy(bytes.begin(), bytes.end(), &orb_board.video_ram[page * 1024]);
        kept.clear();
    }
};

// Where each row of tile layer k reads its map, and the layer's map
// entries, from the registers as the game wrote them, worked out as the
// renderer does (NBG0 and NBG1 zoomed, NBG2 and NBG3 with line scroll).
void find_rows(int k, int width) {
    pop_in::layer_frame& l = drawn.layers[size_t(k)];
    const int x_max = width - 1, y_max = ORB_VIDEO_ROWS - 1;
    const uint16_t control = video_reg(0x00);
    const bool screen = control >> 9 & 1, own = control >> k & 1;
    const bool hflip = screen != own, vflip = screen != (own && !(control >> 8 & 1));
    l.rows.resize(ORB_VIDEO_ROWS);
    if (k < 2) {
        const uint32_t zx = video_reg(0x50 + 4 * k) & 0xFFF;
        const uint32_t zy = (control & 0x4000) ? video_reg(0x52 + 4 * k) & 0xFFF : zx;
        const uint32_t step_x = 0x20000000u / std::max(zx, 0x80u), step_y = 0x20000000u / std::max(zy, 0x80u);
        const uint32_t origin_x = (video_reg(0x12 + 8 * k) & 0x3FFu) << 20 | (video_reg(0x10 + 8 * k) >> 8)
                                                                                 << 12;
        const uint32_t origin_y =
            (video_reg(0x16 + 8 * k) & 0x1FFu) << 20 | (((video_reg(0x14 + 8 * k) >> 8) << 12) & 0xFE000u);
        const int32_t centre_x = sign_extend(video_reg(0x30 + 4 * k), zx == 0x200 ? 9 : 10);
        const int32_t centre_y = sign_extend(video_reg(0x32 + 4 * k), zy == 0x200 ? 9 : 10);
        const int32_t left = (hflip ? x_max : 0) - centre_x;
        for (int y = 0; y < ORB_VIDEO_ROWS; ++y) {
            const int32_t sy = (vflip ? y_max - y : y) - centre_y;
            l.rows[size_t(y)] = {((origin_y + uint32_t(sy) * step_y) >> 20) & 0x1FF,
                                 origin_x + uint32_t(left) * step_x, hflip ? 0u - step_x : step_x};
        }
    } else {
        const uint16_t line = video_reg(0x04);
        const bool cancel = (line >> (k + 2)) & 1;
        const bool line_x = !cancel && ((line >> (k - 2)) & 1), line_y = !cancel && ((line >> k) & 1);
        const uint32_t table = (line >> 10) * 1024u;
        const uint32_t x_table = table + (k == 2 ? 0 : 256), y_table = table + (k == 2 ? 512 : 768);
        const uint32_t scroll_x = video_reg(0x12 + 8 * k) & 0x3FF, scroll_y = video_reg(0x16 + 8 * k);
        const uint32_t centre_x = video_reg(0x30 + 4 * k) & 0x1FF;
        for (int y = 0; y < ORB_VIDEO_ROWS; ++y) {
            const uint32_t r = uint32_t(vflip ? y_max - y : y);
            const uint32_t my = line_y ? (vram_word(((y_table + r) & 0xFFFF) * 2) + scroll_y) & 0x1FF
                                       : (r + (scroll_y & 0x1FF)) & 0x1FF;
            uint32_t start = scroll_x - centre_x + uint32_t(hflip ? x_max : 0);
            if (line_x) start += vram_word(((x_table + r) & 0xFFFF) * 2) & 0x3FF;
            l.rows[size_t(y)] = {my, start << 20, hflip ? 0u - (1u << 20) : 1u << 20};
        }
    }
    const std::array<uint32_t, 4> pages = map_pages(k);
    const uint32_t bank = (orb_board.io.tile_bank & 1u) << 1 | (control >> 10 & 1u);
    for (uint32_t row = 0; row < 32; ++row)
        for (uint32_t column = 0; column < 64; ++column) {
            const uint32_t page = pages[(row >> 4 & 1) * 2 + (column >> 5 & 1)];
            l.entries[row * 64 + column] =
                vram_word(page * 1024 + ((row & 15) * 32 + (column & 31)) * 2) | bank << 16;
        }
}

// The board's frame callback while a stretch runs: the real draw (with the
// planted fault, on its frame), then what each layer drew compared with the
// draw before.
void draw_and_check() {
    const uint64_t frame = frames_done + 1;
    if (!armed) {
        real_draw();
        return;
    }
    const auto planted =
        std::find_if(faults.begin(), faults.end(), [&](const fault& f) { return f.frame == frame; });
    const bool is_planted = planted != faults.end();
    const int layer = is_planted ? planted->layer : 0;
    const uint32_t scroll_reg = 0x12 + 8 * uint32_t(layer);
    const uint16_t scroll_was = video_reg(scroll_reg), scroll_y_was = video_reg(scroll_reg + 4);
    const uint16_t priority_was = orb_board.mixer_regs[0x11 + layer];
    if (is_planted && planted->kind == fault_kind::jolt) set_video_reg(scroll_reg, uint16_t(scroll_was + 5));
    if (is_planted && planted->kind == fault_kind::stale) {
        set_video_reg(scroll_reg, uint16_t(scroll_words[size_t(layer)] >> 16));
        set_video_reg(scroll_reg + 4, uint16_t(scroll_words[size_t(layer)]));
    }
    if (is_planted && planted->kind == fault_kind::raise)
        orb_board.mixer_regs[0x11 + layer] = priority_was | 15;
    map_rewrite rewrite;
    if (is_planted && planted->kind == fault_kind::rewrite) rewrite.plant(layer);
    const unsigned mask = drawn_layers();
    std::array<uint8_t, pop_in::kLayers> keys{};
    for (int k = 0; k < 4; ++k) keys[size_t(k)] = layer_key(1 + k);
    real_draw();
    if (is_planted) {
        set_video_reg(scroll_reg, scroll_was);
        set_video_reg(scroll_reg + 4, scroll_y_was);
        orb_board.mixer_regs[0x11 + layer] = priority_was;
    }

    int width = 0;
    orb_video_frame(&width);
    drawn.width = width;
    drawn.height = ORB_VIDEO_ROWS;
    scrolled = false;
    for (int k = 0; k < 4; ++k) {
        pop_in::layer_frame& l = drawn.layers[size_t(k)];
        l.key = keys[size_t(k)];
        l.drawn = (mask >> k & 1) && l.key;
        const uint32_t words =
            uint32_t(video_reg(0x12 + 8 * k) & 0x3FF) << 16 | (video_reg(0x16 + 8 * k) & 0x1FF);
        scrolled |= l.drawn && words != scroll_words[size_t(k)];
        scroll_words[size_t(k)] = words;
        if (!l.drawn) continue;
        l.values = &video.layers[LAYER_NBG0 + k].pixels[0][0];
        l.pitch = ORB_VIDEO_COLUMNS;
        find_rows(k, width);
    }
    find_cover(mask, width);
    std::vector<uint16_t> vanished;
    if (is_planted && planted->kind == fault_kind::vanish) {
        auto& pixels = video.layers[LAYER_NBG0 + layer].pixels;
        vanished.assign(sizeof pixels / sizeof pixels[0][0], 0);  // swapped in: the drawn pixels kept
        std::swap_ranges(vanished.begin(), vanished.end(), &pixels[0][0]);
    }
    found = checker->next(drawn);
    if (!vanished.empty())
        std::copy(vanished.begin(), vanished.end(), &video.layers[LAYER_NBG0 + layer].pixels[0][0]);
    rewrite.put_back();
    judged = true;
}

// A stretch ends: a frame still held is a cut (pop_in.h).
void write_stretch_end(stretch& s, uint64_t to) {
    s.cuts += checker->settle().cut;
    std::fprintf(out, "S %llu %llu %llu %llu %llu", static_cast<unsigned long long>(s.from),
                 static_cast<unsigned long long>(to), static_cast<unsigned long long>(s.pairs),
                 static_cast<unsigned long long>(s.moved), static_cast<unsigned long long>(s.cuts));
    for (const auto* counts : {&s.compared, &s.shown})
        for (uint64_t n : *counts) std::fprintf(out, " %llu", static_cast<unsigned long long>(n));
    std::fputc('\n', out);
}

void write_found(uint64_t frame, const pop_in::pixels& p) {
    if (p.count)
        std::fprintf(out, "M %llu %d %d %d %d %d %d %d %d %u\n", static_cast<unsigned long long>(frame),
                     p.count, p.x0, p.y0, p.x1, p.y1, p.off_scroll, p.raised, p.rewritten, p.layers);
}

// At a frame's end: what its draw's comparison found, in a stretch.
void check_motion(uint64_t frame) {
    stretch* s = stretch_of(frame);
    if (s && judged && frame != s->from) {
        ++s->pairs;
        s->moved += scrolled;
        s->cuts += found.earlier.cut;
        for (size_t k = 0; k < 4; ++k) {
            s->compared[k] += uint64_t(found.compared[k]);
            s->shown[k] += uint64_t(found.shown[k]);
        }
        write_found(frame - 1, found.earlier.found);
        write_found(frame, found);
    }
    if (s && frame == s->to) write_stretch_end(*s, frame);
    open_stretch = s && frame != s->to ? s : nullptr;
    if (!open_stretch) checker->forget();
    judged = false;
    frames_done = frame;
    armed = stretch_of(frame + 1) != nullptr;
}

bool parse_stretches(const char* text) {
    while (text && *text) {
        char* end = nullptr;
        const unsigned long long from = std::strtoull(text, &end, 10);
        if (end == text || *end != '-') return false;
        const char* to_text = end + 1;
        const unsigned long long to = std::strtoull(to_text, &end, 10);
        if (end == to_text || to < from) return false;
        stretches.push_back({from, to});
        if (*end == ',')
            ++end;
        else if (*end)
            return false;
        text = end;
    }
    if (!stretches.empty()) {
        checker = std::make_unique<pop_in::checker>();
        armed = stretch_of(1) != nullptr;
    }
    return true;
}

uint64_t fnv(uint64_t hash, const uint8_t* data, size_t size) { return orb_fnv1a(hash, data, size); }
constexpr uint64_t kFnvStart = ORB_FNV_OFFSET;

void sliced_time_passes(uint64_t until) {
    if (until > sliced_until) {
        const uint64_t from = sliced_until;
        for (uint64_t k = 1; k < slices; ++k) sound_time_passes(from + (until - from) * k / slices);
        sliced_until = until;
    }
    sound_time_passes(until);
}

unsigned hung_seconds = 0;

void started() {
    if (hung_seconds) program_watchdog(hung_seconds);
    if (slices > 1 && orb_board.callbacks.time_passes) {
        sound_time_passes = orb_board.callbacks.time_passes;
        sliced_until = orb_board.now;
        orb_board.callbacks.time_passes = sliced_time_passes;
    }
    sound_hash = kFnvStart;
    if (checker) {
        real_draw = orb_board.callbacks.frame;
        orb_board.callbacks.frame = draw_and_check;
    }
}

void write_mix() {
    uint64_t frames = 0;
    const int16_t* mix = game_sound_frame_mix(&frames);
    const auto count = static_cast<uint32_t>(frames);
    std::fwrite(&count, sizeof count, 1, mix_out);
    if (count) std::fwrite(mix, 2 * sizeof(int16_t), count, mix_out);
}

void frame_done() {
    const uint64_t frame = program_frames();
    if (mix_out) write_mix();
    sound_hash = fnv(sound_hash, reinterpret_cast<const uint8_t*>(host.out), sizeof host.out);
    for (auto& w : watches) {
        uint64_t v = 0;
        for (int i = w.size - 1; i >= 0; --i) v = v << 8 | orb_read8(w.address + uint32_t(i));
        if (!w.seen || v != w.last)
            std::fprintf(out, "W %llu %06X %llX\n", static_cast<unsigned long long>(frame), w.address,
                         static_cast<unsigned long long>(v));
        w.seen = true;
        w.last = v;
    }
    if (picture_frames.count(frame)) write_picture(frame);
    if (checker) check_motion(frame);
    if (frame % every == 0) {
        const uint8_t* ram = orb_board.work_ram;
        std::fprintf(out, "C %llu %016llX %016llX %016llX", static_cast<unsigned long long>(frame),
                     static_cast<unsigned long long>(orb_video_frame_hash()),
                     static_cast<unsigned long long>(fnv(kFnvStart, ram, sizeof orb_board.work_ram)),
                     static_cast<unsigned long long>(sound_hash));
        for (size_t page = 0; page < sizeof orb_board.work_ram; page += 0x1000)
            std::fprintf(out, " %016llX",
                         static_cast<unsigned long long>(fnv(kFnvStart, ram + page, 0x1000)));
        std::fputc('\n', out);
        sound_hash = kFnvStart;
    }
    std::fflush(out);
    if (mix_out) std::fflush(mix_out);
}

void write_entered() {
    // A run that ends inside a stretch ends it at its last frame done.
    if (open_stretch) write_stretch_end(*open_stretch, frames_done);
    std::fputc('E', out);
    for (uint64_t row = 0; row < game_routine_count(); ++row)
        if (game_entered[row]) std::fprintf(out, " %06X", game_routine_address(row));
    std::fputc('\n', out);
    std::fflush(out);
}

bool parse_watches(const char* text) {
    while (text && *text) {
        char* end = nullptr;
        const unsigned long address = std::strtoul(text, &end, 16);
        if (*end != ':') return false;
        const long size = std::strtol(end + 1, &end, 10);
        if (size < 1 || size > 8) return false;
        watches.push_back({static_cast<uint32_t>(address), static_cast<int>(size), 0, false});
        if (*end == ',')
            ++end;
        else if (*end)
            return false;
        text = end;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = std::getenv("IRONBELL_PROBE_OUT");
    if (!path || !(out = std::fopen(path, "w"))) {
        std::fprintf(stderr, "probe: IRONBELL_PROBE_OUT must name a file that can be written\n");
        return 2;
    }
    if (const char* e = std::getenv("IRONBELL_PROBE_EVERY")) every = std::strtoull(e, nullptr, 10);
    if (const char* s = std::getenv("IRONBELL_PROBE_SLICES")) slices = std::strtoull(s, nullptr, 10);
    if (const char* h = std::getenv("IRONBELL_PROBE_HUNG"))
        hung_seconds = static_cast<unsigned>(std::strtoul(h, nullptr, 10));
    if (every == 0 || slices == 0 || !parse_watches(std::getenv("IRONBELL_PROBE_WATCH")) ||
        !parse_frames(std::getenv("IRONBELL_PROBE_PICTURES")) ||
        !parse_stretches(std::getenv("IRONBELL_PROBE_MOTION")) ||
        !parse_faults(std::getenv("IRONBELL_PROBE_FAULT"))) {
        std::fprintf(stderr,
                     "probe: bad IRONBELL_PROBE_EVERY, _SLICES, _WATCH, _PICTURES, _MOTION or _FAULT\n");
        return 2;
    }
    if (const char* m = std::getenv("IRONBELL_PROBE_MIX"); m && !(mix_out = std::fopen(m, "wb"))) {
        std::fprintf(stderr, "probe: IRONBELL_PROBE_MIX must name a file that can be written\n");
        return 2;
    }
    // exit() runs it on every way out that is not a signal: the end of
    // host_main and the runtime's fatal line alike.
    std::atexit(write_entered);
    const std::string out_path = path;
    picture_folder = out_path.substr(0, out_path.find_last_of('/') + 1);
    host_observers.started = started;
    host_observers.frame_done = frame_done;
    host_observers.unpaced = true;
    return host_main(argc, argv);
}
